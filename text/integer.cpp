/*
 * Parses a threshold text into a 32-bit integer. StrToInt skips leading spaces, reads the base or
 * the sign from the prefix, and accumulates digits through DigitValue; any bad form or overflow
 * throws through NotAnInteger.
 */
#include "text/integer.h"

#include <limits>

#include "text/codepage.h"
#include "text/error.h"

namespace quillmark {
namespace {

[[noreturn]] void NotAnInteger(std::string_view text) {
    throw Error("'" + Cp1251ToUtf8(text) + "' is not a valid integer value");
}

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    std::string_view rest = text.substr(pos);

    bool negative = false;
    int base = 10;
    // A hex prefix allows no sign, so both "-$10" and "$-1" fail. A prefix with nothing after it,
    // such as "$" or "-", fails at the empty check.
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    } else if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) NotAnInteger(text);

    // Accumulate as a magnitude that may reach 2^31 (for the most negative value).
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (const char c : rest) {
        const int digit = DigitValue(c, base);
        if (digit < 0) NotAnInteger(text);
        magnitude = magnitude * base + digit;
        // Because the check runs after every digit, `magnitude` stays below 2^31 * 16 + 16, and
        // the 64-bit sum can never overflow.
        if (magnitude > limit) NotAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace quillmark
