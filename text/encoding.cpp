/*
 * Finds the encoding of an input file and decodes it into windows-1251 text. The verdict is taken
 * in a fixed order. A byte order mark comes first, a UTF-16 mark counting only when the bytes
 * after it bear it out. For HTML, a charset declared in the first 1024 bytes comes next. Last
 * comes the content from its first non-ASCII byte: UTF-8 if it parses, else the single-byte
 * Cyrillic encoding that reads most like Russian. DetectEncoding judges a whole buffer at once;
 * TextDecoder judges parts as they arrive, holding bytes in pending_ until it can decide.
 * Characters windows-1251 lacks become references, counted in replaced_.
 */
#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "text/codepage.h"
#include "text/cyrillic_guess.h"
#include "text/html_charset.h"
#include "text/single_byte.h"

namespace quillmark {
namespace {

constexpr std::array kEncodings = {
    Encoding::Windows1251, Encoding::Koi8R,   Encoding::Ibm866,  Encoding::Iso88595,
    Encoding::MacCyrillic, Encoding::Utf8,    Encoding::Utf16LE, Encoding::Utf16BE,
    Encoding::Utf32LE,     Encoding::Utf32BE,
};

// Names first, then the labels browsers and iconv know them by.
constexpr std::pair<std::string_view, Encoding> kLabels[] = {
    {"windows-1251", Encoding::Windows1251},
    {"koi8-r", Encoding::Koi8R},
    {"ibm866", Encoding::Ibm866},
    {"iso-8859-5", Encoding::Iso88595},
    {"x-mac-cyrillic", Encoding::MacCyrillic},
    {"utf-8", Encoding::Utf8},
    {"utf-16le", Encoding::Utf16LE},
    {"utf-16be", Encoding::Utf16BE},
    {"utf-32le", Encoding::Utf32LE},
    {"utf-32be", Encoding::Utf32BE},
    {"cp1251", Encoding::Windows1251},
    {"x-cp1251", Encoding::Windows1251},
    {"win-1251", Encoding::Windows1251},
    {"koi8r", Encoding::Koi8R},
    {"koi8", Encoding::Koi8R},
    {"koi", Encoding::Koi8R},
    {"cskoi8r", Encoding::Koi8R},
    {"cp866", Encoding::Ibm866},
    {"866", Encoding::Ibm866},
    {"csibm866", Encoding::Ibm866},
    {"ibm-866", Encoding::Ibm866},
    {"iso8859-5", Encoding::Iso88595},
    {"iso_8859-5", Encoding::Iso88595},
    {"iso88595", Encoding::Iso88595},
    {"iso-ir-144", Encoding::Iso88595},
    {"cyrillic", Encoding::Iso88595},
    {"csisolatincyrillic", Encoding::Iso88595},
    {"mac-cyrillic", Encoding::MacCyrillic},
    {"maccyrillic", Encoding::MacCyrillic},
    {"x-mac-ukrainian", Encoding::MacCyrillic},
    {"utf8", Encoding::Utf8},
    {"unicode-1-1-utf-8", Encoding::Utf8},
    {"utf-16", Encoding::Utf16LE},
    {"utf16le", Encoding::Utf16LE},
    {"utf16be", Encoding::Utf16BE},
    {"utf-32", Encoding::Utf32LE},
    {"utf32le", Encoding::Utf32LE},
    {"utf32be", Encoding::Utf32BE},
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";
// These two marks hold NUL bytes, so they are built with an explicit length of 4; a plain literal
// would end at the first NUL.
constexpr std::string_view kUtf32LEBom{"\xFF\xFE\x00\x00", 4};
constexpr std::string_view kUtf32BEBom{"\x00\x00\xFE\xFF", 4};

// The longest byte order mark, and the part of an HTML page a declaration must lie in.
constexpr std::size_t kBomBytes = 4;
constexpr std::size_t kDeclarationBytes = 1024;

// The single-byte encodings get an empty view, which TextDecoder's constructor reads as a mark
// that needs no check.
std::string_view BomOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return kUtf8Bom;
        case Encoding::Utf16LE:
            return kUtf16LEBom;
        case Encoding::Utf16BE:
            return kUtf16BEBom;
        case Encoding::Utf32LE:
            return kUtf32LEBom;
        case Encoding::Utf32BE:
            return kUtf32BEBom;
        default:
            return {};
    }
}

std::optional<Encoding> EncodingOfBom(std::string_view bytes) {
    // UTF-32LE's mark begins with UTF-16LE's: test it first.
    for (const Encoding encoding : {Encoding::Utf32LE, Encoding::Utf32BE, Encoding::Utf8,
                                    Encoding::Utf16LE, Encoding::Utf16BE}) {
        if (bytes.starts_with(BomOf(encoding))) return encoding;
    }
    return std::nullopt;
}

bool IsUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

// Whether the bytes after a UTF-16 mark (up to the sample's length) look like
// 16-bit text: a NUL byte (every line break, blank or digit has one), or high
// bytes that are mostly those of Cyrillic letters and punctuation. A
// windows-1251 text may begin with "яю" or "юя", which look like the marks.
bool BearsOutUtf16(std::string_view bytes, Encoding encoding) {
    // The evidence starts after the two mark bytes, and at most kDetectionSample bytes of it are
    // judged.
    const std::string_view evidence = bytes.substr(kUtf16LEBom.size(), kDetectionSample);
    // Fewer than two bytes to judge, or any NUL byte, is taken as bearing the mark out.
    if (evidence.size() < 2 || evidence.find('\0') != std::string_view::npos) return true;
    // The high byte of each unit sits at odd offsets in little-endian and at even ones in
    // big-endian. 0x04 is the high byte of basic Cyrillic (U+0400..U+04FF); 0x20 is that of
    // general punctuation such as dashes and quotes (U+2000..U+206F).
    const std::size_t high = encoding == Encoding::Utf16LE ? 1 : 0;
    std::size_t units = 0;
    std::size_t plain = 0;
    for (std::size_t i = high; i < evidence.size(); i += 2) {
        ++units;
        const auto byte = static_cast<unsigned char>(evidence[i]);
        if (byte == 0x04 || byte == 0x20) ++plain;
    }
    // At least half the units must have such a high byte: 10 units with 5 plain pass, 10 with 4
    // fail.
    return plain * 2 >= units;
}

// The byte order mark's verdict; nullopt also for a UTF-16 mark that the
// bytes after it do not bear out.
std::optional<Encoding> MarkedEncoding(std::string_view bytes) {
    const std::optional<Encoding> marked = EncodingOfBom(bytes);
    // Only UTF-16 marks are checked like this; a UTF-8 or UTF-32 mark is taken as it stands.
    if (marked && IsUtf16(*marked) && !BearsOutUtf16(bytes, *marked)) return std::nullopt;
    return marked;
}

std::size_t FirstNonAscii(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return i;
    }
    return std::string_view::npos;
}

// Valid UTF-8 to its end; a sequence cut off by the end of the sample counts
// as valid when the sample is not the end of the bytes.
bool IsValidUtf8(std::string_view sample, bool complete) {
    std::size_t i = 0;
    while (i < sample.size()) {
        if (static_cast<unsigned char>(sample[i]) < 0x80) {
            ++i;
            continue;
        }
        // Utf8SequenceLength gives -1 for a sequence cut short by the end of the sample. That
        // fails the test only when the sample is also the end of the bytes.
        const int length = Utf8SequenceLength(sample.substr(i));
        if (length < 0) return !complete;
        if (length == 0) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The judgement on content alone: `sample` begins at the first non-ASCII byte.
Encoding EncodingOfContent(std::string_view sample, bool complete) {
    if (sample.empty()) return Encoding::Windows1251;
    // UTF-8 wins whenever the sample parses; only otherwise are the single-byte encodings scored
    // against each other.
    if (IsValidUtf8(sample, complete)) return Encoding::Utf8;
    return GuessSingleByte(sample);
}

// Lowers ASCII letters only, whatever the C locale is; the labels are matched through it.
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends the windows-1251 byte or the reference, and counts the reference.
void AppendReference(char32_t codePoint, Text& out, std::size_t& replaced) {
    if (AppendAsCp1251(codePoint, out)) ++replaced;
}

}  // namespace

std::span<const Encoding> SupportedEncodings() { return kEncodings; }

std::string_view EncodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows1251:
            return "windows-1251";
        case Encoding::Koi8R:
            return "KOI8-R";
        case Encoding::Ibm866:
            return "IBM866";
        case Encoding::Iso88595:
            return "ISO-8859-5";
        case Encoding::MacCyrillic:
            return "x-mac-cyrillic";
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16LE:
            return "UTF-16LE";
        case Encoding::Utf16BE:
            return "UTF-16BE";
        case Encoding::Utf32LE:
            return "UTF-32LE";
        case Encoding::Utf32BE:
            return "UTF-32BE";
    }
    // Reached only for a value outside the enumerators, which gets the default encoding's name.
    return "windows-1251";
}

// A label is matched after trimming ASCII white space and lowering ASCII letters, so " UTF-8 "
// finds utf-8; an unknown label gives nullopt.
std::optional<Encoding> EncodingNamed(std::string_view label) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    while (!label.empty() && isBlank(label.front())) label.remove_prefix(1);
    while (!label.empty() && isBlank(label.back())) label.remove_suffix(1);
    std::string lower(label);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLower);
    for (const auto& [name, encoding] : kLabels) {
        if (name == lower) return encoding;
    }
    return std::nullopt;
}

Encoding DetectEncoding(std::string_view bytes, bool isHtml) {
    if (const std::optional<Encoding> marked = MarkedEncoding(bytes)) return *marked;
    if (isHtml) {
        if (const std::optional<Encoding> declared =
                DeclaredCharset(bytes.substr(0, kDeclarationBytes))) {
            return *declared;
        }
    }
    const std::size_t start = FirstNonAscii(bytes);
    // Input that is all ASCII reads alike in every encoding left at this point, so windows-1251 is
    // taken.
    if (start == std::string_view::npos) return Encoding::Windows1251;
    const std::string_view sample = bytes.substr(start, kDetectionSample);
    // `complete` is true only when the sample runs to the end of the bytes. A sequence cut off at
    // a sample boundary inside the input therefore does not count against UTF-8.
    return EncodingOfContent(sample, start + sample.size() == bytes.size());
}

// With no choice, the encoding is decided from the data. A chosen Unicode encoding still has its
// own mark to skip, so bomChecked_ starts false only in that case.
TextDecoder::TextDecoder(bool isHtml, EncodingChoice choice)
    : isHtml_(isHtml), encoding_(choice), bomChecked_(!choice || BomOf(*choice).empty()) {}

void TextDecoder::Decode(std::string_view part, Text& out) {
    // Once the encoding is known, its mark handled and nothing held back, each part is converted
    // directly, without a copy into pending_.
    if (encoding_ && bomChecked_ && pending_.empty()) {
        DecodeDecided(part, false, out);
        return;
    }
    pending_.append(part);
    Advance(false, out);
}

// At the end every held byte is decided and converted; an incomplete trailing sequence becomes a
// replacement reference.
void TextDecoder::Finish(Text& out) { Advance(true, out); }

void TextDecoder::Advance(bool atEnd, Text& out) {
    if (!encoding_) {
        Decide(atEnd, out);
        if (!encoding_) return;
    }
    if (!bomChecked_) {
        // A chosen encoding still skips its own byte order mark.
        const std::string_view bom = BomOf(*encoding_);
        // Bytes are held until they can be compared with the whole mark, unless the input has
        // ended.
        if (!atEnd && pending_.size() < bom.size()) return;
        bomChecked_ = true;
        if (std::string_view(pending_).starts_with(bom)) pending_.erase(0, bom.size());
    }
    // The held bytes are moved out first, because DecodeDecided may put an incomplete trailing
    // sequence back into pending_.
    const std::string bytes = std::exchange(pending_, {});
    DecodeDecided(bytes, atEnd, out);
}

void TextDecoder::Decide(bool atEnd, Text& out) {
    if (!startChecked_) {
        // Four bytes are needed to tell the UTF-32LE mark from the UTF-16LE mark it begins with.
        if (!atEnd && pending_.size() < kBomBytes) return;
        const std::optional<Encoding> mark = EncodingOfBom(pending_);
        // A UTF-16 mark is judged only once a full sample follows it, so the verdict matches the
        // one MarkedEncoding gives on the whole input.
        if (!atEnd && mark && IsUtf16(*mark) &&
            pending_.size() < kUtf16LEBom.size() + kDetectionSample) {
            return;  // not enough bytes yet to bear the mark out
        }
        if (const std::optional<Encoding> marked = MarkedEncoding(pending_)) {
            encoding_ = marked;
            // The mark itself is dropped, so that only text reaches the conversion.
            pending_.erase(0, BomOf(*marked).size());
            return;
        }
        // HTML needs its first 1024 bytes before a declaration can be sought; other text needs
        // only the four bytes of the longest mark.
        const std::size_t startBytes = isHtml_ ? kDeclarationBytes : kBomBytes;
        if (!atEnd && pending_.size() < startBytes) return;
        if (isHtml_) {
            encoding_ = DeclaredCharset(std::string_view(pending_).substr(0, kDeclarationBytes));
            if (encoding_) return;
        }
        // From here on, the mark and the declaration are not sought again, even as later calls
        // find fewer bytes held in pending_.
        startChecked_ = true;
    }
    const std::size_t start = FirstNonAscii(pending_);
    if (start == std::string::npos) {
        if (atEnd) {
            encoding_ = Encoding::Windows1251;
        } else {
            // ASCII reads alike in every encoding that is left: no need to hold it.
            out.append(pending_);
            pending_.clear();
        }
        return;
    }
    // The ASCII before the first non-ASCII byte is written at once; only the rest waits for the
    // verdict.
    if (start > 0) {
        out.append(pending_, 0, start);
        pending_.erase(0, start);
    }
    // Bytes are held until there are more than a sample's worth, so the sample is known not to end
    // the input. At the end, a shorter sample is judged as complete.
    if (!atEnd && pending_.size() <= kDetectionSample) return;
    const std::string_view sample = std::string_view(pending_).substr(0, kDetectionSample);
    encoding_ = EncodingOfContent(sample, atEnd && sample.size() == pending_.size());
}

void TextDecoder::DecodeDecided(std::string_view bytes, bool atEnd, Text& out) {
    const Encoding encoding = *encoding_;
    // windows-1251 is the output encoding, so its bytes are copied unchanged.
    if (encoding == Encoding::Windows1251) {
        out.append(bytes);
        return;
    }
    // In the other single-byte encodings, bytes below 0x80 are copied as they are. Others go
    // through the encoding's table to a windows-1251 byte, or to a reference when windows-1251 has
    // none.
    if (IsSingleByte(encoding)) {
        const std::array<char16_t, 256>& table = SingleByteTable(encoding);
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                out += c;
            } else if (const unsigned char mapped = Cp1251ByteOf(table[byte]); mapped != 0) {
                out += static_cast<char>(mapped);
            } else {
                AppendReference(table[byte], out, replaced_);
            }
        }
        return;
    }
    if (encoding == Encoding::Utf8) {
        // Bytes after the last complete sequence go back to pending_, to be joined with the next
        // part.
        const std::size_t used = AppendUtf8AsCp1251(bytes, atEnd, out, replaced_);
        pending_.assign(bytes.substr(used));
        return;
    }
    const bool wide = encoding == Encoding::Utf32LE || encoding == Encoding::Utf32BE;
    const bool bigEndian = encoding == Encoding::Utf16BE || encoding == Encoding::Utf32BE;
    const std::size_t unitSize = wide ? 4 : 2;
    // Only whole code units are decoded here: 7 bytes of UTF-16 give 3 units and leave 1 byte in
    // pending_.
    const std::size_t whole = bytes.size() - bytes.size() % unitSize;
    for (std::size_t i = 0; i < whole; i += unitSize) {
        char32_t unit = 0;
        for (std::size_t k = 0; k < unitSize; ++k) {
            const auto byte =
                static_cast<unsigned char>(bytes[i + (bigEndian ? k : unitSize - 1 - k)]);
            unit = (unit << 8) | byte;
        }
        // A high surrogate is held, across parts too, until the next unit arrives. A low one
        // completes the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone low
        // surrogate becomes a replacement reference, and so does a high one followed by anything
        // but a low.
        if (!wide && unit >= 0xD800 && unit <= 0xDFFF) {
            if (unit <= 0xDBFF) {
                if (highSurrogate_ != 0) AppendReference(kReplacementCharacter, out, replaced_);
                highSurrogate_ = unit;
            } else if (highSurrogate_ != 0) {
                AppendReference(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00), out,
                                replaced_);
                highSurrogate_ = 0;
            } else {
                AppendReference(kReplacementCharacter, out, replaced_);
            }
            continue;
        }
        if (highSurrogate_ != 0) {
            AppendReference(kReplacementCharacter, out, replaced_);
            highSurrogate_ = 0;
        }
        // Values beyond U+10FFFF, and surrogate values read as UTF-32, are not characters and
        // become the replacement character.
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) unit = kReplacementCharacter;
        AppendReference(unit, out, replaced_);
    }
    pending_.assign(bytes.substr(whole));
    // At the end, a dangling high surrogate or a partial unit becomes one replacement reference,
    // and no state is kept.
    if (atEnd) {
        if (highSurrogate_ != 0 || !pending_.empty()) {
            AppendReference(kReplacementCharacter, out, replaced_);
        }
        highSurrogate_ = 0;
        pending_.clear();
    }
}

// One output byte per input byte fits the single-byte encodings exactly; the text grows past that
// when references are written.
DecodedText DecodeText(std::string_view bytes, bool isHtml, EncodingChoice choice) {
    TextDecoder decoder(isHtml, choice);
    DecodedText decoded;
    decoded.text.reserve(bytes.size());
    decoder.Decode(bytes, decoded.text);
    decoder.Finish(decoded.text);
    decoded.encoding = decoder.encoding();
    decoded.replaced = decoder.replaced();
    return decoded;
}

}  // namespace quillmark
