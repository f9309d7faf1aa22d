#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the spelling and mixed-alphabet checks read of a word as written.
namespace quillmark::semantics::detail {

struct WrittenWord {
    // The word without stress marks and soft hyphens, hyphens and apostrophes
    // in one spelling each ('-' and '\''); case and ё as written.
    std::u16string clean;
    std::size_t letters = 0;   // letters of any alphabet
    std::size_t cyrillic = 0;  // Cyrillic letters
    std::size_t latin = 0;     // Latin letters
    bool otherScript = false;  // a letter of another alphabet (Greek, ...)
    bool hasDigit = false;
    bool allCapitals = false;  // every letter a capital (an abbreviation)
    bool mixed = false;        // both Cyrillic and Latin letters
};
WrittenWord ReadWrittenWord(std::u16string_view word);

// The parts of a word between its hyphens.
std::vector<std::u16string_view> HyphenParts(std::u16string_view word);

// The word with its first letter a capital.
std::u16string Capitalised(std::u16string_view word);
// Whether the first letter is a capital and no other is.
bool IsCapitalised(std::u16string_view word);

// Whether the code point is a Cyrillic or a Latin letter.
bool IsCyrillicLetter(char32_t cp);
bool IsLatinLetter(char32_t cp);

}  // namespace quillmark::semantics::detail
