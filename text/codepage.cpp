#include "text/codepage.h"

#include <unicode/ucnv.h>

#include <array>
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

char Cp1251FromUnit(char16_t unit) {
    if (unit == 0) return '\0';
    const unsigned char byte = GetTables().fromUnit[unit];
    return byte == 0 ? '?' : static_cast<char>(byte);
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

Text Utf16ToCp1251(std::u16string_view text) {
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;  // a character outside the BMP: one '?' for the pair
            out += '?';
            continue;
        }
        out += Cp1251FromUnit(unit);
    }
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

Text Utf8ToCp1251(std::string_view utf8) {
    Text out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += '?';  // a stray continuation byte or an invalid lead byte
            ++i;
            continue;
        }
        bool valid = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                cp = (cp << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        out += cp > 0xFFFF ? '?' : Cp1251FromUnit(static_cast<char16_t>(cp));
    }
    return out;
}

}  // namespace quillmark
