/*
 * Decodes windows-1251 bytes into UTF-16 while resolving HTML character references, and can
 * record, for each output unit, the byte it came from. Named references are found by binary search
 * in a table sorted by name. Numeric references are parsed by ReadNumeric, which
 * NumericReferenceLength also exposes to other callers.
 */
#include "semantics/references.h"

#include <algorithm>
#include <iterator>

#include "text/codepage.h"

namespace quillmark::semantics::detail {
namespace {

struct Entity {
    std::string_view name;
    char32_t codePoint;
};

// NamedReference's lower_bound needs these entries sorted by name in std::string_view order.
constexpr Entity kEntities[] = {
#include "semantics/html_entities.inc"
};

constexpr std::size_t kLongestName = 8;  // "thetasym"

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (IsDecimal(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the numeric reference that starts at text[0] == '&'; returns its length
// in bytes and its character, or 0 when there is none.
std::size_t ReadNumeric(std::string_view text, char32_t& cp) {
    if (text.size() < 3 || text[1] != '#') return 0;
    std::size_t i = 2;
    const bool hex = text[i] == 'x' || text[i] == 'X';
    if (hex) ++i;
    const std::size_t digitsStart = i;
    std::uint32_t value = 0;
    // At most eight digits are read, which keeps value within 32 bits; a ninth digit makes the
    // next check reject the reference.
    while (i < text.size() && i - digitsStart < 8) {
        const int digit = hex ? HexValue(text[i]) : (IsDecimal(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) break;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        ++i;
    }
    if (i == digitsStart) return 0;
    if (i < text.size() && (hex ? HexValue(text[i]) >= 0 : IsDecimal(text[i]))) return 0;
    // Zero, values past U+10FFFF and surrogates are not characters, so the '&' stays as text.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    // The semicolon is optional for a numeric reference but is consumed when present.
    if (i < text.size() && text[i] == ';') ++i;
    cp = value;
    return i;
}

// Reads the reference that starts at text[0] == '&'; returns its length in
// bytes and its character, or 0 when there is none.
std::size_t ReadReference(std::string_view text, char32_t& cp) {
    if (text.size() < 3) return 0;
    if (text[1] == '#') return ReadNumeric(text, cp);
    std::size_t i = 1;
    // A name is scanned only as far as the longest known one, so a longer run of letters fails the
    // ';' test below.
    while (i < text.size() && i <= kLongestName && (IsAsciiLetter(text[i]) || IsDecimal(text[i]))) {
        ++i;
    }
    // A named reference needs its semicolon; an unknown name yields 0 and the '&' is kept.
    if (i == 1 || i >= text.size() || text[i] != ';') return 0;
    cp = NamedReference(text.substr(1, i - 1));
    return cp == 0 ? 0 : i + 1;
}

}  // namespace

char32_t NamedReference(std::string_view name) {
    const auto* found =
        std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                         [](const Entity& e, std::string_view n) { return e.name < n; });
    return found != std::end(kEntities) && found->name == name ? found->codePoint : 0;
}

void AppendCodePoint(char32_t cp, std::u16string& out) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Example: U+1F600 less 0x10000 is 0xF600, giving lead 0xD83D and trail 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

std::size_t NumericReferenceLength(std::string_view text, char32_t& codePoint) {
    return text.empty() || text[0] != '&' ? 0 : ReadNumeric(text, codePoint);
}

void DecodeWithReferences(std::string_view cp1251, std::u16string& out,
                          std::vector<std::uint32_t>* unitOffsets) {
    std::size_t i = 0;
    while (i < cp1251.size()) {
        const std::size_t amp = cp1251.find('&', i);
        const std::size_t plainEnd = amp == std::string_view::npos ? cp1251.size() : amp;
        const std::size_t at = out.size();
        // Output is appended to out, which is never cleared; each byte of the plain run becomes
        // one unit, so the run is converted in place after one resize.
        out.resize(at + (plainEnd - i));
        Cp1251ToUnits(cp1251.substr(i, plainEnd - i), out.data() + at);
        if (unitOffsets != nullptr) {
            for (std::size_t k = i; k < plainEnd; ++k)
                unitOffsets->push_back(static_cast<std::uint32_t>(k));
        }
        i = plainEnd;
        if (i == cp1251.size()) break;
        char32_t cp = 0;
        const std::size_t length = ReadReference(cp1251.substr(i), cp);
        const std::size_t before = out.size();
        if (length == 0) {
            out += u'&';
        } else {
            AppendCodePoint(cp, out);
        }
        // Every unit of a reference, one or two, maps to the byte of its '&': in "a&#1099;b",
        // U+044B gets offset 1 and b gets offset 8.
        if (unitOffsets != nullptr) {
            for (std::size_t k = before; k < out.size(); ++k)
                unitOffsets->push_back(static_cast<std::uint32_t>(i));
        }
        // An unread '&' advances one byte, so the next search starts past it.
        i += length == 0 ? 1 : length;
    }
}

}  // namespace quillmark::semantics::detail
