#include "text/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <stdexcept>

#include "text/codepage.h"

namespace quillmark {

struct Collator::Impl {
    UCollator* collator = nullptr;
    ~Impl() {
        if (collator != nullptr) ucol_close(collator);
    }
};

std::string DefaultCollationLocale() {
    std::string locale = uloc_getDefault();
    if (locale.empty() || locale.starts_with("en_US_POSIX") || locale == "c" || locale == "posix") {
        return "";  // root
    }
    return locale;
}

Collator::Collator(CaseMode mode, const std::string& locale) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    impl_->collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        impl_->collator = ucol_open("", &status);
    }
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot open a collator");
    ucol_setStrength(impl_->collator, mode == CaseMode::Sensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
}

Collator::~Collator() = default;
Collator::Collator(Collator&&) noexcept = default;
Collator& Collator::operator=(Collator&&) noexcept = default;

int Collator::Compare(std::string_view a, std::string_view b) const {
    const std::u16string ua = Cp1251ToUtf16(a);
    const std::u16string ub = Cp1251ToUtf16(b);
    const UCollationResult result =
        ucol_strcoll(impl_->collator, reinterpret_cast<const UChar*>(ua.data()),
                     static_cast<int32_t>(ua.size()), reinterpret_cast<const UChar*>(ub.data()),
                     static_cast<int32_t>(ub.size()));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::string Collator::SortKey(std::string_view text) const {
    const std::u16string unicode = Cp1251ToUtf16(text);
    const auto* source = reinterpret_cast<const UChar*>(unicode.data());
    const auto length = static_cast<int32_t>(unicode.size());
    std::string key(unicode.size() * 4 + 16, '\0');
    int32_t needed = ucol_getSortKey(impl_->collator, source, length,
                                     reinterpret_cast<uint8_t*>(key.data()),
                                     static_cast<int32_t>(key.size()));
    if (needed > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(needed));
        needed = ucol_getSortKey(impl_->collator, source, length,
                                 reinterpret_cast<uint8_t*>(key.data()),
                                 static_cast<int32_t>(key.size()));
    }
    // The key ends in a NUL terminator that we do not need.
    key.resize(needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0);
    return key;
}

const Collator& CaseSensitiveCollator() {
    static const Collator collator(CaseMode::Sensitive);
    return collator;
}

const Collator& CaseInsensitiveCollator() {
    static const Collator collator(CaseMode::Insensitive);
    return collator;
}

}  // namespace quillmark
