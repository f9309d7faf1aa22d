#include "text/codepage.h"

#include <unicode/ucnv.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace quillmark {
namespace {

struct Tables {
    std::array<char16_t, 256> toUnit{};
    std::array<unsigned char, 65536> fromUnit{};  // 0 means "no byte", except for U+0000
};

Tables BuildTables() {
    Tables tables;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* raw = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-1251 converter");
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(raw, &ucnv_close);
    // Report unassigned bytes as errors instead of substituting, so we can tell them apart.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        const int32_t length = ucnv_toUChars(converter.get(), out, 4, &in, 1, &status);
        char16_t unit = static_cast<char16_t>(byte);  // unassigned: the C1 control of that value
        if (U_SUCCESS(status) && length == 1) unit = out[0];
        tables.toUnit[byte] = unit;
    }
    for (int byte = 255; byte >= 1; --byte) {
        tables.fromUnit[tables.toUnit[byte]] = static_cast<unsigned char>(byte);
    }
    return tables;
}

const Tables& GetTables() {
    static const Tables tables = BuildTables();
    return tables;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char16_t Cp1251ToUnit(unsigned char byte) { return GetTables().toUnit[byte]; }

unsigned char Cp1251ByteOf(char16_t unit) { return GetTables().fromUnit[unit]; }

bool AppendAsCp1251(char32_t codePoint, Text& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return false;
    }
    if (codePoint <= 0xFFFF) {
        const unsigned char byte = GetTables().fromUnit[codePoint];
        if (byte != 0) {
            out += static_cast<char>(byte);
            return false;
        }
    }
    char digits[16];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(codePoint));
    out += "&#";
    out.append(digits, end);
    out += ';';
    return true;
}

std::u16string Cp1251ToUtf16(std::string_view text) {
    std::u16string out;
    out.resize(text.size());
    Cp1251ToUnits(text, out.data());
    return out;
}

void Cp1251ToUnits(std::string_view text, char16_t* units) {
    const Tables& tables = GetTables();
    for (std::size_t i = 0; i < text.size(); ++i) {
        units[i] = tables.toUnit[static_cast<unsigned char>(text[i])];
    }
}

Text Utf16ToCp1251(std::u16string_view text, std::size_t* replaced) {
    const Tables& tables = GetTables();
    Text out;
    out.reserve(text.size());
    std::size_t references = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        if (const unsigned char byte = tables.fromUnit[unit]; byte != 0) {
            out += static_cast<char>(byte);
            continue;
        }
        char32_t codePoint = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            codePoint = kReplacementCharacter;  // half a pair names no character
        }
        if (AppendAsCp1251(codePoint, out)) ++references;
    }
    if (replaced != nullptr) *replaced += references;
    return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    AppendCp1251AsUtf8(text, out);
    return out;
}

void AppendCp1251AsUtf8(std::string_view text, std::string& out) {
    const Tables& tables = GetTables();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            AppendUtf8(out, tables.toUnit[byte]);
        }
    }
}

int Utf8SequenceLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return 1;
    int length = 0;
    // The bounds of the second byte exclude overlong forms, surrogates and
    // code points above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (static_cast<std::size_t>(k) >= bytes.size()) return -1;
        const auto next = static_cast<unsigned char>(bytes[static_cast<std::size_t>(k)]);
        if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return 0;
    }
    return length;
}

std::size_t AppendUtf8AsCp1251(std::string_view utf8, bool final, Text& out,
                               std::size_t& replaced) {
    const Tables& tables = GetTables();
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            // Runs of ASCII are the bulk of most texts.
            std::size_t end = i + 1;
            while (end < size && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
            out.append(utf8.data() + i, end - i);
            i = end;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const char16_t unit = static_cast<char16_t>(
                ((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            if (const unsigned char byte = tables.fromUnit[unit]; byte != 0) {
                out += static_cast<char>(byte);
            } else if (AppendAsCp1251(unit, out)) {
                ++replaced;
            }
            i += 2;
            continue;
        }
        const int length = Utf8SequenceLength(utf8.substr(i));
        if (length < 0 && !final) break;  // the rest comes with the next part
        if (length <= 0) {
            AppendAsCp1251(kReplacementCharacter, out);
            ++replaced;
            ++i;
            continue;
        }
        char32_t codePoint = lead & (length == 3 ? 0x0F : 0x07);
        for (int k = 1; k < length; ++k) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (AppendAsCp1251(codePoint, out)) ++replaced;
        i += static_cast<std::size_t>(length);
    }
    return i;
}

Text Utf8ToCp1251(std::string_view utf8, std::size_t* replaced) {
    Text out;
    out.reserve(utf8.size());
    std::size_t references = 0;
    AppendUtf8AsCp1251(utf8, true, out, references);
    if (replaced != nullptr) *replaced += references;
    return out;
}

}  // namespace quillmark
