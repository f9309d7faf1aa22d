// Prints how often the encoding detection is right on windows cut from our own
// Russian prose (bench/encoding/russian_texts.txt), in every single-byte
// encoding and UTF-8, and which of the short windows-1251 texts of
// bench/encoding/short_windows1251.txt it takes for another encoding.
//
//   quillmark-encoding-accuracy [TEXT-FILE [SHORT-TEXTS-FILE]]
//
// A window starts at every character of the text. It counts as right when the
// detected encoding is the one it was written in, or when reading it in the
// detected encoding gives exactly the same text (x-mac-cyrillic and
// windows-1251 share their small letters а..ю, so a short window without
// capitals may be both). "exact" counts only the first.
#include <strings.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "text/encoding.h"

#ifdef QUILLMARK_WITH_UCHARDET
#include <uchardet.h>
#endif

namespace {

using quillmark::Encoding;

// Window lengths in characters, each tried for every encoding; a text of N characters gives N -
// size + 1 windows of a size, e.g. 971 windows of 30 from 1000 characters.
constexpr int kWindowSizes[] = {30, 60, 120, 250};

// Decodes UTF-8 by its lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
// else four; the lead keeps its low 7 - length bits and each following byte adds six. For example
// D0 96 gives 0xD0 & 0x1F = 0x10, then (0x10 << 6) | 0x16 = U+0416.
std::u32string Utf32Of(const std::string& utf8) {
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        text += cp;
        i += static_cast<std::size_t>(length);
    }
    return text;
}

// Exits with status 1 when the file cannot be opened; the whole file is read as bytes before
// decoding.
std::u32string ReadText(const char* fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", fileName);
        std::exit(1);
    }
    const std::string utf8((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return Utf32Of(utf8);
}

// Encodes one character, or its plain ASCII stand-in where the encoding lacks
// it (KOI8-R has no guillemets or dashes: texts in it use '"' and '-').
class Encoder {
public:
    explicit Encoder(Encoding encoding) : encoding_(encoding) {
        if (encoding == Encoding::Utf8) return;
        UErrorCode status = U_ZERO_ERROR;
        const std::string name(quillmark::EncodingName(encoding));
        converter_.reset(ucnv_open(name.c_str(), &status));
        ucnv_setFromUCallBack(converter_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                              nullptr, &status);
    }

    // Characters are encoded one at a time, so an unmappable one is replaced alone and the others
    // are kept.
    std::string Encode(const std::u32string& text) const {
        std::string out;
        for (const char32_t cp : text) out += EncodeOne(cp);
        return out;
    }

private:
    std::string EncodeOne(char32_t cp) const {
        UChar units[2];
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // The code point becomes one or two UTF-16 units, the form both ICU conversions take.
        u_strFromUTF32(units, 2, &length, reinterpret_cast<const UChar32*>(&cp), 1, &status);
        if (encoding_ == Encoding::Utf8) {
            char bytes[8];
            int32_t size = 0;
            status = U_ZERO_ERROR;
            u_strToUTF8(bytes, sizeof bytes, &size, units, length, &status);
            return std::string(bytes, static_cast<std::size_t>(size));
        }
        char bytes[8];
        status = U_ZERO_ERROR;
        // Reset so no state from the previous character is carried into this one.
        ucnv_reset(converter_.get());
        const int32_t size =
            ucnv_fromUChars(converter_.get(), bytes, sizeof bytes, units, length, &status);
        if (U_SUCCESS(status)) return std::string(bytes, static_cast<std::size_t>(size));
        // Reached only when the conversion failed; any character without an entry here becomes a
        // space.
        switch (cp) {
            case U'«':
            case U'»':
            case U'“':
            case U'”':
            case U'„':
                return "\"";
            case U'—':
            case U'–':
                return "-";
            case U'…':
                return "...";
            case U'№':
                return "N";
            default:
                return " ";
        }
    }

    Encoding encoding_;
    // Closed by ucnv_close; stays null for UTF-8.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter_{nullptr, &ucnv_close};
};

// Counts for one encoding and one window size; sameText includes every exact hit, so it is never
// below exact.
struct Tally {
    int windows = 0;
    int exact = 0;
    int sameText = 0;
#ifdef QUILLMARK_WITH_UCHARDET
    int uchardet = 0;
#endif
};

#ifdef QUILLMARK_WITH_UCHARDET
// A new detector for each text, so no earlier data influences the answer.
bool UchardetRight(const std::string& bytes, Encoding truth) {
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.data(), bytes.size());
    uchardet_data_end(detector);
    const std::string found = uchardet_get_charset(detector);
    uchardet_delete(detector);
    // uchardet spells the names in capitals, and x-mac-cyrillic as MAC-CYRILLIC.
    const std::string name = truth == Encoding::MacCyrillic
                                 ? std::string("MAC-CYRILLIC")
                                 : std::string(quillmark::EncodingName(truth));
    return strcasecmp(found.c_str(), name.c_str()) == 0;
}
#endif

// The short texts: one a line, "|" between a text's lines, "#" comments.
std::vector<std::string> ReadShortTexts(const char* fileName) {
    std::ifstream file(fileName);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", fileName);
        std::exit(1);
    }
    std::vector<std::string> texts;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string text;
        // A '|' becomes CR LF and each text ends with CR LF, so "ab|cd" becomes "ab\r\ncd\r\n".
        for (const char c : line) text += c == '|' ? std::string("\r\n") : std::string(1, c);
        texts.push_back(text + "\r\n");
    }
    return texts;
}

void ReportShortTexts(const char* fileName) {
    // The short texts are read as UTF-8 and encoded here into windows-1251 bytes, the encoding the
    // detector should report.
    const Encoder encoder(Encoding::Windows1251);
    int wrong = 0;
    int uchardetWrong = 0;
    const std::vector<std::string> texts = ReadShortTexts(fileName);
    for (const std::string& text : texts) {
        const std::string bytes = encoder.Encode(Utf32Of(text));
        const Encoding found = quillmark::DetectEncoding(bytes, false);
        if (found != Encoding::Windows1251) {
            ++wrong;
            std::string shown = text;
            // CR becomes a space and LF a '|', so a text prints on one line: "ab\r\ncd\r\n" shows
            // as "ab |cd |".
            for (char& c : shown) c = c == '\r' ? ' ' : c == '\n' ? '|' : c;
            std::printf("  misread as %s: %s\n", std::string(quillmark::EncodingName(found)).c_str(),
                        shown.c_str());
        }
#ifdef QUILLMARK_WITH_UCHARDET
        // uchardet is only counted here; its misses are not printed.
        if (!UchardetRight(bytes, Encoding::Windows1251)) ++uchardetWrong;
#endif
    }
    std::printf("short windows-1251 texts (%zu, 1 to 3 words a line) read as another encoding: %d",
                texts.size(), wrong);
#ifdef QUILLMARK_WITH_UCHARDET
    std::printf(" (uchardet: %d)", uchardetWrong);
#endif
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* fileName = argc > 1 ? argv[1] : QUILLMARK_ENCODING_TEXTS;
    const char* shortTexts = argc > 2 ? argv[2] : QUILLMARK_SHORT_TEXTS;
    const std::u32string text = ReadText(fileName);
    const Encoding encodings[] = {Encoding::Windows1251, Encoding::Koi8R,       Encoding::Ibm866,
                                  Encoding::Iso88595,    Encoding::MacCyrillic, Encoding::Utf8};
    std::map<std::pair<Encoding, int>, Tally> tallies;
    std::map<Encoding, int> wrongAsOther;  // windows-1251 windows of 30+ taken for another
    // For each encoding and size, every window is encoded and detected; uchardet, when built in,
    // sees the same bytes.
    for (const Encoding truth : encodings) {
        const Encoder encoder(truth);
        for (const int size : kWindowSizes) {
            Tally& tally = tallies[{truth, size}];
            for (std::size_t start = 0; start + static_cast<std::size_t>(size) <= text.size();
                 ++start) {
                const std::string bytes = encoder.Encode(text.substr(start, size));
                const Encoding found = quillmark::DetectEncoding(bytes, false);
                ++tally.windows;
                // An exact hit counts toward both columns.
                if (found == truth) {
                    ++tally.exact;
                    ++tally.sameText;
                } else {
                    // Collected over all four sizes, which is why the report speaks of windows of
                    // 30 characters or more.
                    if (truth == Encoding::Windows1251) ++wrongAsOther[found];
                    // A wrong guess still counts as right when decoding the bytes in it and in the
                    // true encoding gives the same characters.
                    if (quillmark::DecodeText(bytes, false, found).text ==
                        quillmark::DecodeText(bytes, false, truth).text) {
                        ++tally.sameText;
                    }
                }
#ifdef QUILLMARK_WITH_UCHARDET
                if (UchardetRight(bytes, truth)) ++tally.uchardet;
#endif
            }
        }
    }

    std::printf("Encoding detection on windows of our Russian prose (%zu characters)\n",
                text.size());
    std::printf("right = same encoding or same text; exact = same encoding\n\n");
    std::printf("%-16s", "encoding");
    for (const int size : kWindowSizes) std::printf(" | %3d: right  exact", size);
    std::printf("\n");
    for (const Encoding truth : encodings) {
        std::printf("%-16s", std::string(quillmark::EncodingName(truth)).c_str());
        for (const int size : kWindowSizes) {
            const Tally& tally = tallies[{truth, size}];
            // sameText and exact as percentages of the windows tried, e.g. 95 of 100 windows
            // prints 95.00%.
            std::printf(" | %10.2f%% %6.2f%%", 100.0 * tally.sameText / tally.windows,
                        100.0 * tally.exact / tally.windows);
        }
        std::printf("\n");
    }
#ifdef QUILLMARK_WITH_UCHARDET
    std::printf("\nuchardet on the same windows (same encoding):\n");
    for (const Encoding truth : encodings) {
        std::printf("%-16s", std::string(quillmark::EncodingName(truth)).c_str());
        for (const int size : kWindowSizes) {
            const Tally& tally = tallies[{truth, size}];
            std::printf(" | %3d: %6.2f%%", size, 100.0 * tally.uchardet / tally.windows);
        }
        std::printf("\n");
    }
#endif
    // Each misreading encoding is printed with its count, in the map's order of Encoding values,
    // then the total.
    int wrong = 0;
    for (const auto& [encoding, count] : wrongAsOther) {
        std::printf("windows-1251 windows read as %s: %d\n",
                    std::string(quillmark::EncodingName(encoding)).c_str(), count);
        wrong += count;
    }
    std::printf("windows-1251 windows of 30 characters or more reported as another encoding: %d\n",
                wrong);
    // The short-text report comes last, after the window tables.
    ReportShortTexts(shortTexts);
    return 0;
}
