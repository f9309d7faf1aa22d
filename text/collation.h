#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

enum class CaseMode {
    Sensitive,    // letters in different case differ (ICU strength TERTIARY)
    Insensitive,  // letter case is ignored (ICU strength SECONDARY)
};

// The locale whose collation the comparisons use: ICU's default locale, which
// ICU takes from LC_ALL, LC_COLLATE or LANG. The POSIX/C locale means the
// language-neutral root collation.
std::string DefaultCollationLocale();

// Locale comparison of windows-1251 texts. Texts that the collation finds
// equal compare equal even when their bytes differ.
class Collator {
public:
    explicit Collator(CaseMode mode, const std::string& locale = DefaultCollationLocale());
    ~Collator();
    Collator(Collator&&) noexcept;
    Collator& operator=(Collator&&) noexcept;

    // Negative, zero or positive, as a sorts before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;

    // Bytes whose plain comparison orders texts as Compare does.
    std::string SortKey(std::string_view text) const;
    // Appends the sort key of `text` to `keys`: many keys in one buffer cost
    // one allocation instead of one each.
    void AppendSortKey(std::string_view text, std::string& keys) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The two collators of the user's default locale, made once.
const Collator& CaseSensitiveCollator();
const Collator& CaseInsensitiveCollator();

}  // namespace quillmark
