/*
 * Fuzz check of encoding detection and decoding. The first byte gives the HTML flag and the part
 * size, and the rest is the input. The check asks that DecodeText choose what DetectEncoding
 * chooses, and that TextDecoder fed in parts give the same text, encoding and count of replaced
 * characters. It also asks that windows-1251 leave the bytes unchanged, and that single-byte and
 * UTF-8 decodings match ICU's converters. Finally, every supported encoding must decode the input
 * without throwing.
 */
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

#include "checks.h"
#include "text/codepage.h"
#include "text/encoding.h"

namespace quillmark::fuzz {
namespace {

std::string_view WithoutMark(std::string_view bytes, Encoding encoding) {
    // Only a UTF-8 byte order mark is removed before the comparison with ICU.
    if (encoding == Encoding::Utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

// A single-byte text decoded byte by byte through ICU's own converter.
std::string ByIcu(std::string_view bytes, Encoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name(EncodingName(encoding));
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(name.c_str(), &status),
                                                                 &ucnv_close);
    Text text;
    for (const char c : bytes) {
        // Bytes below 0x80 are taken as they are, without calling the converter.
        if (static_cast<unsigned char>(c) < 0x80) {
            text += c;
            continue;
        }
        UChar unit[4];
        status = U_ZERO_ERROR;
        // The reset keeps converter state from carrying over from one byte to the next.
        ucnv_reset(converter.get());
        const int32_t length = ucnv_toUChars(converter.get(), unit, 4, &c, 1, &status);
        text += Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(unit),
                                                  static_cast<std::size_t>(length)));
    }
    return text;
}

}  // namespace

std::string CheckEncoding(std::string_view bytes) {
    if (bytes.empty()) return {};
    const bool isHtml = (bytes[0] & 1) != 0;
    // For example, a first byte of 7 means HTML (odd) and parts of 1 + 7 / 2 = 4 bytes. Part sizes
    // range from 1 to 128.
    const std::size_t partSize = 1 + static_cast<unsigned char>(bytes[0]) / 2;
    bytes.remove_prefix(1);

    const Encoding detected = DetectEncoding(bytes, isHtml);
    const DecodedText whole = DecodeText(bytes, isHtml);
    if (whole.encoding != detected) return "the decoder decides otherwise than DetectEncoding";

    TextDecoder decoder(isHtml);
    Text parts;
    for (std::size_t at = 0; at < bytes.size(); at += partSize) {
        decoder.Decode(bytes.substr(at, partSize), parts);
    }
    decoder.Finish(parts);
    if (decoder.encoding() != detected) return "decoding in parts decides otherwise";
    if (parts != whole.text) return "decoding in parts gives " + Quoted(parts);
    if (decoder.replaced() != whole.replaced) return "decoding in parts counts otherwise";

    // Whatever is read as windows-1251 is the bytes themselves.
    if (detected == Encoding::Windows1251 && whole.text != bytes) {
        return "windows-1251 input reads as " + Quoted(whole.text);
    }
    if (DecodeText(bytes, isHtml, Encoding::Windows1251).text != bytes) {
        return "chosen windows-1251 changes the bytes";
    }
    // Windows-1251 is checked above. The other encodings ordered at or before MacCyrillic are
    // compared byte by byte with ICU.
    if (detected != Encoding::Windows1251 && detected <= Encoding::MacCyrillic &&
        whole.text != ByIcu(bytes, detected)) {
        return "the single-byte decoding differs from ICU's";
    }
    if (detected == Encoding::Utf8) {
        const std::string_view utf8 = WithoutMark(bytes, detected);
        // UTF-8 never gives more UTF-16 units than it has bytes, and the extra unit holds the
        // terminator.
        std::u16string units(utf8.size() + 1, u'\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                      &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
        // When ICU rejects the input as UTF-8, nothing is compared.
        if (U_SUCCESS(status)) {
            units.resize(static_cast<std::size_t>(length));
            if (whole.text != Utf16ToCp1251(units)) return "the UTF-8 decoding differs from ICU's";
        }
    }
    // Every encoding taken by choice decodes without failing.
    for (const Encoding encoding : SupportedEncodings()) DecodeText(bytes, isHtml, encoding);
    return {};
}

}  // namespace quillmark::fuzz
