#pragma once

#include <array>

#include "text/encoding.h"

namespace quillmark {

// The Unicode character of every byte of a single-byte Cyrillic encoding
// (windows-1251, KOI8-R, IBM866, ISO-8859-5, x-mac-cyrillic), built from ICU's
// tables. Bytes below 0x80 are ASCII in all of them. A byte that names no
// character maps to U+FFFD.
const std::array<char16_t, 256>& SingleByteTable(Encoding encoding);

bool IsSingleByte(Encoding encoding);

}  // namespace quillmark
