#pragma once

#include <array>
#include <cstdint>

// What the tokeniser's fast path knows of each windows-1251 byte, taken from
// ICU's character properties so that both paths agree on every byte.
namespace quillmark::semantics::detail {

// ICU's sentence-break classes of the bytes the fast path handles.
enum class SentenceClass : std::uint8_t {
    Other,
    Upper,
    Lower,
    Numeric,
    ATerm,
    STerm,
    Close,
    SContinue,
    Sp
};

enum ByteKind : std::uint8_t {
    kLetter = 1,      // alphabetic (ICU word-break ALetter)
    kDigit = 2,       // 0..9
    kPlain = 4,       // the fast path gives what ICU's rules give for it
    kSpace = 8,       // white space (not a line break)
    kLineBreak = 16,  // CR or LF
    kHyphen = 32,     // '-'
};

struct ByteTable {
    std::array<std::uint8_t, 256> kind{};
    std::array<SentenceClass, 256> sentence{};
    // The byte's character in lower case with ё as е: a word's normalised form
    // unit by unit.
    std::array<char16_t, 256> normalised{};
};

const ByteTable& Bytes();

inline bool IsAlnum(const ByteTable& table, unsigned char byte) {
    return (table.kind[byte] & (kLetter | kDigit)) != 0;
}

}  // namespace quillmark::semantics::detail
