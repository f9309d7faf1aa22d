/*
 * Converts text between windows-1251 bytes and UTF-16 or UTF-8, writing each character that has no
 * windows-1251 byte as a decimal reference "&#N;". The Resolved variants turn exactly such
 * references back into characters. Both directions use one set of lookup tables, built from the
 * ICU converter on first use and shared by all the functions. Bytes the code page leaves
 * unassigned map to the control character of the same value, so they come back unchanged. Invalid
 * or cut-off UTF-8 and unpaired surrogates become the replacement character's reference, and the
 * number of references written is added to the caller's counter.
 */
#include "text/codepage.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quillmark {
namespace {

// toUnit maps each byte to its UTF-16 unit; fromUnit is indexed directly by a BMP unit, so one
// lookup answers both whether the unit has a byte and which byte it is.
struct Tables {
    std::array<char16_t, 256> toUnit{};
    std::array<unsigned char, 65536> fromUnit{};  // 0 means "no byte", except for U+0000
    // fromUnit for U+0000..U+07FF, the two-byte UTF-8 characters: small enough to stay cached.
    std::array<unsigned char, 2048> fromTwoByteUnit{};
};

// Asks ICU about each of the 256 bytes on its own and inverts the result; the std::runtime_error
// thrown when the converter is missing surfaces from the first GetTables call.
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
        // Reset before each byte so that no state from a previous stopped conversion carries over.
        ucnv_reset(converter.get());
        const int32_t length = ucnv_toUChars(converter.get(), out, 4, &in, 1, &status);
        char16_t unit = static_cast<char16_t>(byte);  // unassigned: the C1 control of that value
        // Anything but exactly one unit, or a stop from the callback, keeps the byte's own value
        // as its unit.
        if (U_SUCCESS(status) && length == 1) unit = out[0];
        tables.toUnit[byte] = unit;
    }
    // Runs downward and skips byte 0, so where two bytes share a unit the lower byte wins, and
    // fromUnit[0] stays 0, which is also the right byte for U+0000.
    for (int byte = 255; byte >= 1; --byte) {
        tables.fromUnit[tables.toUnit[byte]] = static_cast<unsigned char>(byte);
    }
    // Copies the first 2048 entries, the units a two-byte UTF-8 sequence can encode, for the fast
    // path in AppendUtf8AsCp1251.
    std::copy_n(tables.fromUnit.begin(), tables.fromTwoByteUnit.size(),
                tables.fromTwoByteUnit.begin());
    return tables;
}

const Tables& GetTables() {
    // Initialised once, on the first call; the language makes concurrent first calls wait for that
    // single initialisation.
    static const Tables tables = BuildTables();
    return tables;
}

// Writes a code point's UTF-8 (one to four bytes) at `out`; returns the end.
char* WriteUtf8(char32_t cp, char* out) {
    // Expects cp to be at most 0x10FFFF; for example, U+0434 is below 0x800 and gives 0xD0 0xB4.
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    // WriteUtf8 returns the end pointer, so the append takes just the bytes written.
    out.append(bytes, WriteUtf8(cp, bytes));
}

// Writes "&#<decimal>;" (at most ten characters); returns its length.
std::size_t WriteReference(char32_t codePoint, char* out) {
    // The buffer must hold ten characters: up to seven digits for U+10FFFF plus '&', '#' and ';'.
    // For 128512 this writes "&#128512;" and returns 9.
    out[0] = '&';
    out[1] = '#';
    const auto [end, error] =
        std::to_chars(out + 2, out + 10, static_cast<std::uint32_t>(codePoint));
    *end = ';';
    return static_cast<std::size_t>(end - out) + 1;
}

// Whether AppendAsCp1251 writes this code point as a reference.
bool IsWrittenAsReference(char32_t codePoint) {
    // ASCII and out-of-range values never become references; every code point above U+FFFF does,
    // because fromUnit covers only the BMP.
    if (codePoint < 0x80 || codePoint > 0x10FFFF) return false;
    if (codePoint > 0xFFFF) return true;
    // Half a surrogate pair is written as the replacement character's reference.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    return GetTables().fromUnit[codePoint] == 0;
}

struct WrittenReference {
    char32_t codePoint = 0;
    std::size_t length = 0;  // 0: no such reference
};

// The reference that AppendAsCp1251 writes, when `text` starts with one.
WrittenReference WrittenReferenceAt(std::string_view text) {
    constexpr std::size_t kMostDigits = 7;  // 1114111
    // Four characters is the shortest possible form, as in "&#1;". A leading zero is rejected, so
    // "&#065;" stays as text: the round trip only undoes what AppendAsCp1251 writes, and it never
    // writes one.
    if (text.size() < 4 || text[0] != '&' || text[1] != '#' || text[2] == '0') return {};
    char32_t value = 0;
    std::size_t end = 2;
    // Reads at most seven digits; an eighth digit then fails the ';' check, so value cannot
    // overflow.
    while (end < text.size() && end < 2 + kMostDigits && text[end] >= '0' && text[end] <= '9') {
        value = value * 10 + static_cast<char32_t>(text[end] - '0');
        ++end;
    }
    // Also rejects references to characters that have a byte, such as "&#1055;", so that such text
    // typed by the user survives as typed.
    if (end == 2 || end == text.size() || text[end] != ';' || !IsWrittenAsReference(value)) {
        return {};
    }
    return {value, end + 1};
}

// Hands the runs of `text` between such references to `bytes` and the references' characters
// to `character`, in order.
template <typename Bytes, typename Character>
void ResolveReferences(std::string_view text, Bytes bytes, Character character) {
    // plain marks where the current run of ordinary bytes starts.
    std::size_t plain = 0;
    for (std::size_t at = text.find('&'); at != std::string_view::npos;
         at = text.find('&', at + 1)) {
        const WrittenReference reference = WrittenReferenceAt(text.substr(at));
        // An '&' that starts no accepted reference stays inside the run.
        if (reference.length == 0) continue;
        bytes(text.substr(plain, at - plain));
        character(reference.codePoint);
        plain = at + reference.length;
        // The loop's at + 1 then lands on plain, resuming the search right after the reference.
        at = plain - 1;
    }
    // The tail, possibly empty, always goes to bytes last.
    bytes(text.substr(plain));
}

}  // namespace

char16_t Cp1251ToUnit(unsigned char byte) { return GetTables().toUnit[byte]; }

// Returns 0 both for units with no byte and for U+0000.
unsigned char Cp1251ByteOf(char16_t unit) { return GetTables().fromUnit[unit]; }

// Writes a reference at `at` in `out`, with room for `more` bytes after it;
// returns the position after the reference.
[[gnu::noinline]] std::size_t WriteReferenceWithRoom(char32_t codePoint, Text& out, std::size_t at,
                                                     std::size_t more) {
    constexpr std::size_t kLongestReference = 10;
    const std::size_t needed = at + kLongestReference + more;
    // Grows to at least double the size, so repeated references cost amortised constant time; more
    // keeps room for the rest of the caller's output.
    if (out.size() < needed) out.resize(std::max(needed, out.size() * 2));
    // The resize may move the buffer, so callers must reload any pointer they hold into out.
    return at + WriteReference(codePoint, out.data() + at);
}

// Returns true only when a reference was written, which callers count as a replacement.
bool AppendAsCp1251(char32_t codePoint, Text& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return false;
    }
    // Code points above U+FFFF skip the lookup and always become references.
    if (codePoint <= 0xFFFF) {
        const unsigned char byte = GetTables().fromUnit[codePoint];
        if (byte != 0) {
            out += static_cast<char>(byte);
            return false;
        }
    }
    // Sixteen characters hold the decimal digits of any 32-bit value.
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
    // One unit per byte, since each windows-1251 byte maps to a single BMP unit.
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
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as
            // "&#128512;".
            codePoint = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            codePoint = kReplacementCharacter;  // half a pair names no character
        }
        if (AppendAsCp1251(codePoint, out)) ++references;
    }
    // Adds to *replaced rather than setting it, so the caller must initialise it and can sum over
    // many calls.
    if (replaced != nullptr) *replaced += references;
    return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    AppendCp1251AsUtf8(text, out);
    return out;
}

// Only references that AppendAsCp1251 would have written become characters; everything else goes
// through the byte table.
std::u16string Cp1251ToUtf16Resolved(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    ResolveReferences(
        text,
        [&out](std::string_view run) {
            const std::size_t at = out.size();
            out.resize(at + run.size());
            Cp1251ToUnits(run, out.data() + at);
        },
        [&out](char32_t codePoint) {
            // Code points above U+FFFF become a surrogate pair: 128512 gives offset 0xF600, so
            // 0xD83D followed by 0xDE00.
            if (codePoint <= 0xFFFF) {
                out += static_cast<char16_t>(codePoint);
                return;
            }
            const char32_t offset = codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (offset >> 10));
            out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        });
    return out;
}

std::string Cp1251ToUtf8Resolved(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    ResolveReferences(
        text, [&out](std::string_view run) { AppendCp1251AsUtf8(run, out); },
        [&out](char32_t codePoint) { AppendUtf8(out, codePoint); });
    return out;
}

void AppendCp1251AsUtf8(std::string_view text, std::string& out) {
    const Tables& tables = GetTables();
    // Written in place: millions of short fragments go through here.
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size());  // every character of the code page is in the BMP
    char* to = out.data() + start;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *to++ = c;
        } else {
            to = WriteUtf8(tables.toUnit[byte], to);
        }
    }
    // Shrinks to the bytes written: one for each ASCII byte, two or three for each of the others.
    out.resize(static_cast<std::size_t>(to - out.data()));
}

// Returns the length of a valid sequence at the start of bytes, 0 when it is invalid and -1 when
// the end cuts it off; bytes must not be empty. For example, 0xE0 0x9F is rejected as overlong
// because low is 0xA0 for lead 0xE0.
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
        // Only a missing byte gives -1; a byte that is present but wrong gives 0, even near the
        // end.
        if (static_cast<std::size_t>(k) >= bytes.size()) return -1;
        const auto next = static_cast<unsigned char>(bytes[static_cast<std::size_t>(k)]);
        if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return 0;
    }
    return length;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each invalid byte is replaced on its own and the scan resumes at the next byte, so a
    // sequence cut off at the end, such as 0xE2 0x82, yields one replacement per byte.
    for (std::size_t i = 0; i < bytes.size();) {
        const int length = Utf8SequenceLength(bytes.substr(i));
        if (length > 0) {
            out += bytes.substr(i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        } else {
            AppendUtf8(out, kReplacementCharacter);
            ++i;
        }
    }
    return out;
}

// Returns how many input bytes were consumed; when final is false, a sequence cut off at the end
// of utf8 is left unconsumed so the caller can pass it again with the next part.
std::size_t AppendUtf8AsCp1251(std::string_view utf8, bool final, Text& out,
                               std::size_t& replaced) {
    const Tables& tables = GetTables();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    // The text is never longer than its UTF-8, except for references: write
    // through a pointer into room made ahead, and make more only for those.
    constexpr std::size_t kLongestReference = 10;  // "&#1114111;"
    const std::size_t base = out.size();
    // Ten bytes of slack from the start let the first reference fit before any resize.
    out.resize(base + size + kLongestReference);
    std::size_t at = base;
    std::size_t i = 0;
    char* text = out.data();
    // Kept out of line, so that the loop's variables stay in registers.
    const auto reference = [&out, &replaced, size](char32_t codePoint, std::size_t at,
                                                   std::size_t i) {
        ++replaced;
        // Asks for room for this reference, the slack and one byte for each remaining input byte,
        // which keeps the unchecked writes below within the string.
        return WriteReferenceWithRoom(codePoint, out, at, kLongestReference + (size - i));
    };
    while (i < size) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            text[at++] = static_cast<char>(lead);
            ++i;
            continue;
        }
        // Cyrillic letters are two bytes: the common case after ASCII.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (in[i + 1] & 0xC0) == 0x80) {
            const unsigned unit = ((lead & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu);
            if (const unsigned char byte = tables.fromTwoByteUnit[unit]; byte != 0) {
                text[at++] = static_cast<char>(byte);
            } else {
                at = reference(unit, at, i);
                // The resize may have moved the buffer, so text is reloaded after every reference.
                text = out.data();
            }
            i += 2;
            continue;
        }
        const int length = Utf8SequenceLength(utf8.substr(i));
        if (length < 0 && !final) break;  // the rest comes with the next part
        if (length <= 0) {
            at = reference(kReplacementCharacter, at, i);
            text = out.data();
            ++i;
            continue;
        }
        // Only three- and four-byte sequences reach this point, since the fast path takes every
        // valid two-byte one; the lead keeps 4 or 3 bits of the code point.
        char32_t codePoint = lead & (length == 3 ? 0x0F : 0x07);
        for (int k = 1; k < length; ++k) codePoint = (codePoint << 6) | (in[i + k] & 0x3F);
        if (const unsigned char byte = codePoint <= 0xFFFF ? tables.fromUnit[codePoint] : 0;
            byte != 0) {
            text[at++] = static_cast<char>(byte);
        } else {
            at = reference(codePoint, at, i);
            text = out.data();
        }
        i += static_cast<std::size_t>(length);
    }
    // Drops the unused slack.
    out.resize(at);
    return i;
}

Text Utf8ToCp1251(std::string_view utf8, std::size_t* replaced) {
    Text out;
    out.reserve(utf8.size());
    std::size_t references = 0;
    // Always final: a whole string has no next part, so a cut-off tail becomes references.
    AppendUtf8AsCp1251(utf8, true, out, references);
    if (replaced != nullptr) *replaced += references;
    return out;
}

}  // namespace quillmark
