#include <algorithm>
#include <optional>

#include "checks.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/integer.h"

namespace quillmark::fuzz {
namespace {

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

template <typename Predicate>
bool AllOf(std::string_view digits, Predicate isDigit) {
    if (digits.empty()) return false;
    for (const char c : digits) {
        if (!isDigit(c)) return false;
    }
    return true;
}

// The value of a digit string, or nothing when it exceeds `limit`. Leading
// zeros are dropped first, so a long string of zeros stays small.
std::optional<long long> Value(std::string_view digits, int base, long long limit) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > 10) return std::nullopt;  // 11 digits exceed 2^32 in either base
    long long value = 0;
    for (const char c : digits) {
        const int digit = IsDecimal(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + digit;
    }
    if (value > limit) return std::nullopt;
    return value;
}

// The accepted forms, read as written: spaces, then a signed decimal number or
// a hexadecimal prefix and digits, and nothing after.
std::optional<long long> Reference(std::string_view text) {
    const std::size_t firstNonSpace = text.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(firstNonSpace);

    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix) && AllOf(rest.substr(prefix.size()), IsHex)) {
            return Value(rest.substr(prefix.size()), 16, 0x7FFFFFFF);
        }
    }
    if (AllOf(rest, IsDecimal)) return Value(rest, 10, 2147483647LL);
    if ((rest.front() == '+' || rest.front() == '-') && AllOf(rest.substr(1), IsDecimal)) {
        const bool negative = rest.front() == '-';
        const auto magnitude = Value(rest.substr(1), 10, negative ? 2147483648LL : 2147483647LL);
        if (!magnitude) return std::nullopt;
        return negative ? -*magnitude : *magnitude;
    }
    return std::nullopt;
}

}  // namespace

std::string CheckInteger(std::string_view text) {
    const std::optional<long long> expected = Reference(text);
    try {
        const std::int32_t value = StrToInt(text);
        if (!expected)
            return Quoted(text) + " gives " + std::to_string(value) + "; expected a rejection";
        if (value != *expected) {
            return Quoted(text) + " gives " + std::to_string(value) + "; expected " +
                   std::to_string(*expected);
        }
    } catch (const Error& error) {
        if (expected) {
            return Quoted(text) + " is rejected; expected " + std::to_string(*expected);
        }
        std::string message = "'" + Cp1251ToUtf8(text) + "' is not a valid integer value";
        message.resize(std::min(message.size(), message.find('\0')));  // what() ends at a NUL
        if (error.what() != message)
            return Quoted(text) + " gives the message " + Quoted(error.what());
    }
    return {};
}

}  // namespace quillmark::fuzz
