/*
 * Reads a word as written for the spelling and mixed-alphabet checks, using ICU's character
 * properties and script codes. ReadWrittenWord walks the UTF-16 word one code point at a time: it
 * drops stress marks and format characters, folds the other hyphen and apostrophe characters into
 * ASCII ones, and counts letters by script. HyphenParts then splits the cleaned word at its '-'
 * characters, which is why those characters are folded first.
 */
#include "semantics/spelling_words.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

namespace quillmark::semantics::detail {
namespace {

// Letters, digits and marks that a word keeps; marks and format characters
// that do not change its spelling are left out.
bool IsDropped(UChar32 cp) {
    return cp == 0x0301 || cp == 0x0300 || u_charType(cp) == U_FORMAT_CHAR;
}

// An ICU error gives USCRIPT_UNKNOWN, which matches neither the Cyrillic nor the Latin test.
UScriptCode ScriptOf(UChar32 cp) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(cp, &status);
    return U_SUCCESS(status) ? script : USCRIPT_UNKNOWN;
}

}  // namespace

bool IsCyrillicLetter(char32_t cp) {
    return u_isUAlphabetic(static_cast<UChar32>(cp)) &&
           ScriptOf(static_cast<UChar32>(cp)) == USCRIPT_CYRILLIC;
}

bool IsLatinLetter(char32_t cp) {
    return u_isUAlphabetic(static_cast<UChar32>(cp)) &&
           ScriptOf(static_cast<UChar32>(cp)) == USCRIPT_LATIN;
}

WrittenWord ReadWrittenWord(std::u16string_view word) {
    WrittenWord w;
    w.clean.reserve(word.size());
    bool lower = false;
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t start = i;
        UChar32 cp = 0;
        U16_NEXT(word.data(), i, word.size(), cp);
        if (IsDropped(cp)) continue;
        // The Unicode hyphen and non-breaking hyphen become '-', so HyphenParts splits them like
        // an ASCII hyphen.
        if (cp == 0x2010 || cp == 0x2011) {
            w.clean += u'-';
            continue;
        }
        // The right single quotation mark and the modifier letter apostrophe both become '\''.
        if (cp == 0x2019 || cp == 0x02BC) {
            w.clean += u'\'';
            continue;
        }
        w.clean.append(word.substr(start, i - start));
        if (u_isdigit(cp)) {
            w.hasDigit = true;
        } else if (u_isUAlphabetic(cp)) {
            const UScriptCode script = ScriptOf(cp);
            // Common and Inherited alphabetic characters stay in `clean` but count as no letter,
            // so they change neither the script counts nor allCapitals.
            if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
            ++w.letters;
            if (script == USCRIPT_CYRILLIC) {
                ++w.cyrillic;
            } else if (script == USCRIPT_LATIN) {
                ++w.latin;
            } else {
                w.otherScript = true;
            }
            // A single counted letter that is not a capital rules out allCapitals: "МГУ" gives
            // true, "Мгу" gives false.
            if (!u_isUUppercase(cp)) lower = true;
        }
    }
    // A word with no counted letters is never allCapitals, so "123" is not taken for an
    // abbreviation.
    w.allCapitals = w.letters > 0 && !lower;
    w.mixed = w.cyrillic > 0 && w.latin > 0;
    return w;
}

// The result always has at least one part: "" gives one empty part, "a--b" gives "a", "", "b".
std::vector<std::u16string_view> HyphenParts(std::u16string_view word) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t hyphen = word.find(u'-', start);
        parts.push_back(word.substr(start, hyphen - start));
        if (hyphen == std::u16string_view::npos) break;
        start = hyphen + 1;
    }
    return parts;
}

std::u16string Capitalised(std::u16string_view word) {
    std::u16string result(word);
    // Only a first unit outside the surrogate range is raised to a capital; a first character
    // outside the BMP stays as written.
    if (!result.empty() && !U16_IS_SURROGATE(result[0]))
        result[0] = static_cast<char16_t>(u_toupper(result[0]));
    return result;
}

// Characters that are not letters are skipped. The first letter must be a capital and every later
// one must not be, so "Ёлка" passes, while "ЁЛКА", "Санкт-Петербург" and a word with no letters do
// not.
bool IsCapitalised(std::u16string_view word) {
    bool first = true;
    for (std::size_t i = 0; i < word.size();) {
        UChar32 cp = 0;
        U16_NEXT(word.data(), i, word.size(), cp);
        if (!u_isUAlphabetic(cp)) continue;
        if (first != static_cast<bool>(u_isUUppercase(cp))) return false;
        first = false;
    }
    return !first;
}

}  // namespace quillmark::semantics::detail
