#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::semantics::detail {

// The order of rows: the higher count first, then the headword in Russian
// alphabetical order (ICU's collation for ru), then by code points so that
// the order never depends on the input order.
class RowOrder {
public:
    RowOrder();
    ~RowOrder();
    RowOrder(const RowOrder&) = delete;
    RowOrder& operator=(const RowOrder&) = delete;

    // Sorts `index` (positions into the rows) by count and headword.
    void Sort(std::vector<std::uint32_t>& index, const std::vector<std::int64_t>& counts,
              const std::vector<std::u16string_view>& headwords) const;

private:
    void* collator_;  // UCollator
};

}  // namespace quillmark::semantics::detail
