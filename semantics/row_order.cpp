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

// A row as the sort sees it, laid out together so that most comparisons read
// no more than the two items: the count, then the first four units of a plain
// headword, whose order is the order of the headwords while they differ.
struct SortItem {
    std::int64_t count;
    std::uint64_t prefix;
    std::uint32_t row;
    bool plain;
};

std::uint64_t PrefixOf(std::u16string_view word) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        prefix = (prefix << 16) | (i < word.size() ? word[i] : 0);
    }
    return prefix;
}

}  // namespace

void RowOrder::Sort(std::vector<std::uint32_t>& index, const std::vector<std::int64_t>& counts,
                    const std::vector<std::u16string_view>& headwords) const {
    auto* collator = static_cast<UCollator*>(collator_);
    std::vector<SortItem> items;
    items.reserve(index.size());
    for (const std::uint32_t i : index) {
        const bool plain = IsPlainRussian(headwords[i]);
        items.push_back({counts[i], plain ? PrefixOf(headwords[i]) : 0, i, plain});
    }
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
    std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        if (a.count != b.count) return a.count > b.count;
        if (a.plain && b.plain) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
        } else {
            const int order = key(a.row).compare(key(b.row));
            if (order != 0) return order < 0;
        }
        return headwords[a.row] < headwords[b.row];
    });
    for (std::size_t k = 0; k < items.size(); ++k) index[k] = items[k].row;
}

}  // namespace quillmark::semantics::detail
