#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// Conversions between windows-1251 and Unicode, built from ICU's windows-1251
// table. Every byte 0x00..0xFF maps to one UTF-16 code unit and back (the one
// byte the table leaves unassigned, 0x98, maps to U+0098). A character that
// windows-1251 cannot hold becomes a numeric character reference ("&#128512;"),
// which a browser shows as the character and the word analysis treats as
// delimiters; an invalid sequence becomes "&#65533;". Nothing is dropped.
std::u16string Cp1251ToUtf16(std::string_view text);
// The same into `units`, which has room for text.size() code units.
void Cp1251ToUnits(std::string_view text, char16_t* units);
// `replaced`, when given, grows by the number of references written.
Text Utf16ToCp1251(std::u16string_view text, std::size_t* replaced = nullptr);
std::string Cp1251ToUtf8(std::string_view text);

// The same conversions for showing a text to a person: a reference that the
// conversion to windows-1251 writes (`&#N;`, N in decimal without leading
// zeros, for a character windows-1251 lacks) becomes that character again.
// Converting the result back to windows-1251 gives the text byte for byte.
std::u16string Cp1251ToUtf16Resolved(std::string_view text);
std::string Cp1251ToUtf8Resolved(std::string_view text);
// The same appended to `out`, for output made of many small texts.
void AppendCp1251AsUtf8(std::string_view text, std::string& out);
Text Utf8ToCp1251(std::string_view utf8, std::size_t* replaced = nullptr);

// Appends one character: its windows-1251 byte, or its reference. Returns true
// when it had to be a reference.
bool AppendAsCp1251(char32_t codePoint, Text& out);

// Decodes UTF-8 onto `out`. Unless `final`, an incomplete sequence at the end
// is left undecoded; returns the number of bytes consumed. `replaced` grows by
// the references written.
std::size_t AppendUtf8AsCp1251(std::string_view utf8, bool final, Text& out, std::size_t& replaced);

// The length of the valid UTF-8 sequence that starts at `bytes` (1..4), 0 when
// it is invalid, or -1 when the bytes end inside a sequence that is valid so far.
int Utf8SequenceLength(std::string_view bytes);

// UTF-8 as it is, but each byte that starts no valid sequence written as the
// replacement character U+FFFD, as a decoder reads it.
std::string ValidUtf8(std::string_view bytes);

// The windows-1251 byte of one UTF-16 code unit, or 0 when it has none (U+0000 is 0 too).
unsigned char Cp1251ByteOf(char16_t unit);
char16_t Cp1251ToUnit(unsigned char byte);

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace quillmark
