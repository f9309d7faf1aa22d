/*
 * Wraps an ICU collator so that windows-1251 texts can be compared, or turned into sort keys, in a
 * locale's collation. The constructor opens the collator for the given locale, falls back to the
 * root collation when that fails, and sets its strength from the case mode. Compare and
 * AppendSortKey both convert the bytes to UTF-16 before handing them to ICU. The two shared
 * collators are function-local statics, built on first use.
 */
#include "text/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <iterator>
#include <stdexcept>

#include "text/codepage.h"

namespace quillmark {

struct Collator::Impl {
    UCollator* collator = nullptr;
    // The ICU collator belongs to this Impl and is closed here, only when one was opened.
    ~Impl() {
        if (collator != nullptr) ucol_close(collator);
    }
};

std::string DefaultCollationLocale() {
    std::string locale = uloc_getDefault();
    // An empty, C or POSIX default becomes the empty string, which ucol_open reads as the root
    // collation.
    if (locale.empty() || locale.starts_with("en_US_POSIX") || locale == "c" || locale == "posix") {
        return "";  // root
    }
    return locale;
}

Collator::Collator(CaseMode mode, const std::string& locale) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    impl_->collator = ucol_open(locale.c_str(), &status);
    // A locale ICU cannot open falls back to the root collation; only when that also fails does
    // construction throw.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        impl_->collator = ucol_open("", &status);
    }
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot open a collator");
    // Tertiary strength tells letter case apart, while secondary strength ignores case but still
    // tells accents apart.
    ucol_setStrength(impl_->collator, mode == CaseMode::Sensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
}

Collator::~Collator() = default;
Collator::Collator(Collator&&) noexcept = default;
Collator& Collator::operator=(Collator&&) noexcept = default;

// Both texts are converted anew on every call, so sorting many texts through SortKey costs one
// conversion per text instead of one per comparison.
int Collator::Compare(std::string_view a, std::string_view b) const {
    const std::u16string ua = Cp1251ToUtf16(a);
    const std::u16string ub = Cp1251ToUtf16(b);
    const UCollationResult result = ucol_strcoll(
        impl_->collator, reinterpret_cast<const UChar*>(ua.data()), static_cast<int32_t>(ua.size()),
        reinterpret_cast<const UChar*>(ub.data()), static_cast<int32_t>(ub.size()));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::string Collator::SortKey(std::string_view text) const {
    std::string key;
    AppendSortKey(text, key);
    return key;
}

void Collator::AppendSortKey(std::string_view text, std::string& keys) const {
    // Words are short: convert on the stack, without an allocation, when they fit.
    char16_t shortUnits[64];
    std::u16string longUnits;
    const char16_t* units = shortUnits;
    // Cp1251ToUnits writes exactly one code unit per byte, so a text of up to 64 bytes fits the
    // stack buffer, and the length passed to ICU is text.size() on either path.
    if (text.size() <= std::size(shortUnits)) {
        Cp1251ToUnits(text, shortUnits);
    } else {
        longUnits = Cp1251ToUtf16(text);
        units = longUnits.data();
    }
    const auto* source = reinterpret_cast<const UChar*>(units);
    const auto length = static_cast<int32_t>(text.size());
    const std::size_t start = keys.size();
    // This is a first guess at the key size: a 10-byte word gets 56 bytes of room after `start`.
    // Earlier keys in `keys` are left untouched.
    keys.resize(start + text.size() * 4 + 16);
    const auto fill = [&] {
        return ucol_getSortKey(impl_->collator, source, length,
                               reinterpret_cast<uint8_t*>(keys.data() + start),
                               static_cast<int32_t>(keys.size() - start));
    };
    int32_t needed = fill();
    // ucol_getSortKey returns the full size it needs, terminator included, even when the buffer
    // was too small. The buffer is then grown to that size and the key computed again.
    if (needed > static_cast<int32_t>(keys.size() - start)) {
        keys.resize(start + static_cast<std::size_t>(needed));
        needed = fill();
    }
    // The key ends in a NUL terminator that we do not need.
    keys.resize(start + (needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0));
}

// Each collator is built on the first call, with the default locale as it stands at that moment;
// C++ makes that first initialisation thread-safe.
const Collator& CaseSensitiveCollator() {
    static const Collator collator(CaseMode::Sensitive);
    return collator;
}

const Collator& CaseInsensitiveCollator() {
    static const Collator collator(CaseMode::Insensitive);
    return collator;
}

}  // namespace quillmark
