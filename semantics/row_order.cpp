#include "semantics/row_order.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <deque>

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

namespace {

// Lower-case Russian letters, spaces and hyphens: among texts of these alone,
// the collation's order is the order of code points (space before hyphen
// before letters, а..я in code point order), so no sort key is needed.
bool IsPlainRussian(std::u16string_view text) {
    for (const char16_t unit : text) {
        if (!((unit >= u'а' && unit <= u'я') || unit == u' ' || unit == u'-')) return false;
    }
    return true;
}

}  // namespace

void RowOrder::Sort(std::vector<std::uint32_t>& index, const std::vector<std::int64_t>& counts,
                    const std::vector<std::u16string_view>& headwords) const {
    auto* collator = static_cast<UCollator*>(collator_);
    std::vector<std::uint8_t> plain(counts.size(), 0);
    for (const std::uint32_t i : index) plain[i] = IsPlainRussian(headwords[i]) ? 1 : 0;
    // Sort keys only where a comparison needs them, made once per row and
    // held apart from the many rows that never need one.
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::vector<std::uint32_t> keyOf(counts.size(), kNone);
    std::deque<std::string> keys;  // stays in place as it grows: comparisons hold two at once
    const auto key = [&](std::uint32_t i) -> const std::string& {
        if (keyOf[i] != kNone) return keys[keyOf[i]];
        keyOf[i] = static_cast<std::uint32_t>(keys.size());
        std::string& out = keys.emplace_back();
        if (collator == nullptr) return out;
        const std::u16string_view word = headwords[i];
        out.resize(word.size() * 4 + 16);
        const auto fill = [&] {
            return ucol_getSortKey(collator, reinterpret_cast<const UChar*>(word.data()),
                                   static_cast<int32_t>(word.size()),
                                   reinterpret_cast<uint8_t*>(out.data()),
                                   static_cast<int32_t>(out.size()));
        };
        auto length = static_cast<std::size_t>(fill());
        if (length > out.size()) {
            out.resize(length);
            length = static_cast<std::size_t>(fill());
        }
        out.resize(length);
        return out;
    };
    std::sort(index.begin(), index.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (counts[a] != counts[b]) return counts[a] > counts[b];
        if (plain[a] == 0 || plain[b] == 0) {
            const int order = key(a).compare(key(b));
            if (order != 0) return order < 0;
        }
        return headwords[a] < headwords[b];
    });
}

}  // namespace quillmark::semantics::detail
