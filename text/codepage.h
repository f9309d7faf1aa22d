#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// Conversions between windows-1251 and Unicode, built from ICU's windows-1251
// table. Every byte 0x00..0xFF maps to one UTF-16 code unit and back (the one
// byte the table leaves unassigned, 0x98, maps to U+0098). A character that
// windows-1251 cannot hold becomes '?': nothing is dropped.
std::u16string Cp1251ToUtf16(std::string_view text);
// The same into `units`, which has room for text.size() code units.
void Cp1251ToUnits(std::string_view text, char16_t* units);
Text Utf16ToCp1251(std::u16string_view text);
std::string Cp1251ToUtf8(std::string_view text);
// The same appended to `out`, for output made of many small texts.
void AppendCp1251AsUtf8(std::string_view text, std::string& out);
Text Utf8ToCp1251(std::string_view utf8);

// The windows-1251 byte of one UTF-16 code unit, or '?' when it has none.
char Cp1251FromUnit(char16_t unit);
char16_t Cp1251ToUnit(unsigned char byte);

}  // namespace quillmark
