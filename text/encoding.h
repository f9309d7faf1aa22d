#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// The encodings a text file may come in. Whatever it is, the engine works on
// its windows-1251 form.
enum class Encoding {
    Windows1251,
    Koi8R,
    Ibm866,
    Iso88595,
    MacCyrillic,
    Utf8,
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE,
};

// Every encoding, in the order a menu lists them.
std::span<const Encoding> SupportedEncodings();

// The name the tool shows and prints: "windows-1251", "KOI8-R", "IBM866",
// "ISO-8859-5", "x-mac-cyrillic", "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE",
// "UTF-32BE".
std::string_view EncodingName(Encoding encoding);

// The encoding a name or a common label stands for ("utf8", "cp1251", "cp866",
// "koi8-r", ...), case and surrounding blanks ignored; nullopt for any other.
std::optional<Encoding> EncodingNamed(std::string_view label);

// How a file is to be read: an encoding, or nullopt to detect it.
using EncodingChoice = std::optional<Encoding>;

// The encoding of a file's bytes, judged by this evidence in turn: a byte order
// mark; for an HTML page, a charset declaration in its first 1024 bytes (as a
// browser's pre-scan finds it); valid UTF-8 holding a non-ASCII character; the
// single-byte Cyrillic encoding whose reading looks most like Russian. Bytes
// that are all ASCII, or that leave the choice open, are windows-1251. Only the
// first kDetectionSample bytes from the first non-ASCII byte on are judged.
Encoding DetectEncoding(std::string_view bytes, bool isHtml);
inline constexpr std::size_t kDetectionSample = std::size_t{64} << 10;

// Turns the bytes of a file into windows-1251 text as they arrive in parts.
// With no encoding chosen it holds back what it needs to detect one (the start
// of the file and a sample from its first non-ASCII byte on) and decides
// exactly as DetectEncoding on the whole file would. A byte order mark of the
// encoding in use is skipped. A character windows-1251 cannot hold becomes a
// numeric character reference, an invalid sequence "&#65533;".
class TextDecoder {
public:
    explicit TextDecoder(bool isHtml, EncodingChoice choice = std::nullopt);

    // Appends the text of `part` (and of anything held back) to `out`.
    void Decode(std::string_view part, Text& out);
    // The end of the bytes: appends whatever was held back.
    void Finish(Text& out);

    // The encoding in use; before it is decided, windows-1251.
    Encoding encoding() const { return encoding_.value_or(Encoding::Windows1251); }
    // The references written so far.
    std::size_t replaced() const { return replaced_; }

private:
    void Advance(bool atEnd, Text& out);
    void Decide(bool atEnd, Text& out);
    void DecodeDecided(std::string_view bytes, bool atEnd, Text& out);

    bool isHtml_;
    std::optional<Encoding> encoding_;
    bool bomChecked_;            // a chosen encoding's mark skipped (or not there)
    bool startChecked_ = false;  // no mark and no declaration at the start
    // Bytes not yet decoded: the start of the file or the detection sample
    // while the encoding is open, later an incomplete character.
    std::string pending_;
    std::size_t replaced_ = 0;
    char32_t highSurrogate_ = 0;  // UTF-16: the first half of a pair
};

// The windows-1251 text of a whole file's bytes.
struct DecodedText {
    Text text;
    Encoding encoding = Encoding::Windows1251;
    std::size_t replaced = 0;  // characters that became references
};
DecodedText DecodeText(std::string_view bytes, bool isHtml, EncodingChoice choice = std::nullopt);

}  // namespace quillmark
