/*
 * Builds, once and on first use, the table from bytes to UTF-16 units for each of the five
 * single-byte encodings, and hands the tables out by encoding. The enum value is the table index,
 * so IsSingleByte and SingleByteTable depend on the first five enumerators being the single-byte
 * ones, in the order BuildTables fills them. windows-1251 comes from the engine's own
 * Cp1251ToUnit; the others come from ICU converters opened by name.
 */
#include "text/single_byte.h"

#include <unicode/ucnv.h>

#include <memory>
#include <stdexcept>

#include "text/codepage.h"

namespace quillmark {
namespace {

constexpr std::size_t kSingleByteCount = 5;

std::array<char16_t, 256> BuildTable(const char* icuName) {
    std::array<char16_t, 256> table{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(icuName, &status),
                                                                 &ucnv_close);
    // A name that ICU does not know throws a runtime_error, which reaches whoever first asks for a
    // table.
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU has no ") + icuName);
    // With the STOP callback, a byte that has no mapping is an error rather than a substitute
    // character, so the code below stores it as U+FFFD.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    for (int byte = 0; byte < 256; ++byte) {
        if (byte < 0x80) {
            // ICU's IBM866 swaps some controls; every file encoding here keeps ASCII as it is.
            table[byte] = static_cast<char16_t>(byte);
            continue;
        }
        const char in = static_cast<char>(byte);
        UChar out[4];
        status = U_ZERO_ERROR;
        // Resetting before each byte keeps any converter state left by one byte from affecting the
        // next.
        ucnv_reset(converter.get());
        const int32_t length = ucnv_toUChars(converter.get(), out, 4, &in, 1, &status);
        // A byte that fails, or that yields anything other than exactly one UTF-16 unit, becomes
        // U+FFFD.
        table[byte] = U_SUCCESS(status) && length == 1 ? out[0] : char16_t{0xFFFD};
    }
    return table;
}

using Tables = std::array<std::array<char16_t, 256>, kSingleByteCount>;

Tables BuildTables() {
    Tables tables{};
    // windows-1251 as the rest of the engine reads it, 0x98 included.
    for (int byte = 0; byte < 256; ++byte) {
        tables[0][byte] = Cp1251ToUnit(static_cast<unsigned char>(byte));
    }
    tables[1] = BuildTable("KOI8-R");
    tables[2] = BuildTable("IBM866");
    tables[3] = BuildTable("ISO-8859-5");
    tables[4] = BuildTable("x-mac-cyrillic");
    return tables;
}

}  // namespace

bool IsSingleByte(Encoding encoding) {
    return static_cast<std::size_t>(encoding) < kSingleByteCount;
}

const std::array<char16_t, 256>& SingleByteTable(Encoding encoding) {
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static const Tables tables = BuildTables();
    if (!IsSingleByte(encoding)) throw std::logic_error("not a single-byte encoding");
    return tables[static_cast<std::size_t>(encoding)];
}

}  // namespace quillmark
