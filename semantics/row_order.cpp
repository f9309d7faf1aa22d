#include "semantics/row_order.h"

#include <unicode/ucol.h>

#include <algorithm>

namespace quillmark::semantics::detail {

RowOrder::RowOrder() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("ru", &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    collator_ = collator;
}

RowOrder::~RowOrder() {
    if (collator_ != nullptr) ucol_close(static_cast<UCollator*>(collator_));
}

void RowOrder::Sort(std::vector<std::uint32_t>& index, const std::vector<std::int64_t>& counts,
                    const std::vector<std::u16string_view>& headwords) const {
    // Sort keys once per row rather than a collation per comparison.
    std::vector<std::string> keys(counts.size());
    auto* collator = static_cast<UCollator*>(collator_);
    for (const std::uint32_t i : index) {
        const std::u16string_view word = headwords[i];
        std::string& key = keys[i];
        key.resize(word.size() * 4 + 16);
        const auto fill = [&] {
            return ucol_getSortKey(collator, reinterpret_cast<const UChar*>(word.data()),
                                   static_cast<int32_t>(word.size()),
                                   reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
        };
        if (collator == nullptr) {
            key.clear();
            continue;
        }
        auto length = static_cast<std::size_t>(fill());
        if (length > key.size()) {
            key.resize(length);
            length = static_cast<std::size_t>(fill());
        }
        key.resize(length);
    }
    std::sort(index.begin(), index.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (counts[a] != counts[b]) return counts[a] > counts[b];
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        return headwords[a] < headwords[b];
    });
}

}  // namespace quillmark::semantics::detail
