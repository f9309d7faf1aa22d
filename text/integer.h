#pragma once

#include <cstdint>
#include <string_view>

namespace quillmark {

// Converts a threshold text to an integer. Accepted: leading spaces, then
// either an optional sign and decimal digits, or one of the prefixes "$", "x",
// "X", "0x", "0X" and hexadecimal digits; nothing may follow. A text in any
// other form, or whose value does not fit 32 bits, throws
// Error("'<text>' is not a valid integer value").
std::int32_t StrToInt(std::string_view text);

}  // namespace quillmark
