/*
 * Brings words to the one form they are grouped by, records where ё stood so that it can be
 * written back, and converts between the UTF-16 of the analysis and UTF-8. The ё bits that
 * NormaliseWordInto sets are the ones AppendWrittenUtf8 reads to restore the written spelling.
 */
#include "semantics/normaliser.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace quillmark::semantics {
namespace {

// Lowercasing and the later steps leave these characters as they are; ё lies outside а–я, so a
// word holding it takes the full path.
bool IsAsciiOrCyrillicLower(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'а' && unit <= u'я') || unit == u'-';
}

}  // namespace

void NormaliseWordInto(std::u16string_view word, std::u16string& out) {
    std::uint64_t yo = 0;
    NormaliseWordInto(word, out, yo);
}

void NormaliseWordInto(std::u16string_view word, std::u16string& out, std::uint64_t& yo) {
    out.clear();
    yo = 0;
    const auto markYo = [&](std::size_t at) {
        // Places from 64 on are not recorded, so a ё there is shown as е.
        if (at < 64) yo |= std::uint64_t{1} << at;
    };
    bool simple = true;
    for (const char16_t unit : word) {
        if (!IsAsciiOrCyrillicLower(unit)) {
            simple = false;
            break;
        }
    }
    if (simple) {  // the common case needs no ICU call
        out.assign(word);
        return;
    }
    // Lowercasing can lengthen a word, so the buffer gets some spare room; if that is still too
    // short, ICU reports overflow with the length it needs and the call is repeated at that size.
    std::u16string lower(word.size() + 8, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        u_strToLower(reinterpret_cast<UChar*>(lower.data()), static_cast<int32_t>(lower.size()),
                     reinterpret_cast<const UChar*>(word.data()), static_cast<int32_t>(word.size()),
                     "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        lower.assign(static_cast<std::size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = u_strToLower(reinterpret_cast<UChar*>(lower.data()), length,
                              reinterpret_cast<const UChar*>(word.data()),
                              static_cast<int32_t>(word.size()), "", &status);
    }
    // On any other ICU failure the word goes on in its own case.
    if (U_FAILURE(status)) {
        lower.assign(word);
        length = static_cast<int32_t>(word.size());
    }
    lower.resize(static_cast<std::size_t>(length));
    out.reserve(lower.size());
    for (std::size_t i = 0; i < lower.size();) {
        UChar32 cp = 0;
        std::size_t next = i;
        U16_NEXT(lower.data(), next, lower.size(), cp);
        const std::u16string_view units(lower.data() + i, next - i);
        i = next;
        // Stress marks and format characters such as the soft hyphen take no place in out, so the
        // places in yo count positions in the normalised word.
        if (cp == 0x0301 || cp == 0x0300 || u_charType(cp) == U_FORMAT_CHAR) continue;
        if (cp == 0x0308 && !out.empty() && out.back() == u'е') {  // е + diaeresis: ё
            markYo(out.size() - 1);
            continue;
        }
        // Example: "Ёлка" lowercases to "ёлка"; ё is found at place 0, so bit 0 of yo is set and
        // out becomes "елка".
        if (cp == u'ё') {
            markYo(out.size());
            out += u'е';
        } else if (cp == 0x2010 || cp == 0x2011) {
            out += u'-';
        } else if (cp == 0x2019 || cp == 0x02BC) {
            out += u'\'';
        } else {
            out.append(units);
        }
    }
}

std::u16string NormaliseWord(std::u16string_view word) {
    std::u16string out;
    NormaliseWordInto(word, out);
    return out;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        UChar32 cp = 0;
        U16_NEXT(text.data(), i, text.size(), cp);
        // U16_NEXT returns an unpaired surrogate as itself, which would make invalid UTF-8, so it
        // is written as U+FFFD.
        if (U_IS_SURROGATE(cp)) cp = 0xFFFD;
        char buffer[4];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, cp);
        out.append(buffer, length);
    }
}

void AppendWrittenUtf8(std::u16string_view normalised, std::uint64_t yo, std::string& out) {
    if (yo == 0) {
        AppendUtf8(normalised, out);
        return;
    }
    // A copy is made only when some ё is to be restored; a bit over a place that does not hold е
    // changes nothing.
    std::u16string written(normalised);
    for (std::size_t i = 0; i < written.size() && i < 64; ++i)
        if ((yo >> i & 1) != 0 && written[i] == u'е') written[i] = u'ё';
    AppendUtf8(written, out);
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // Cyrillic letters take two UTF-8 bytes each, hence the doubled reservation.
    out.reserve(text.size() * 2);
    AppendUtf8(text, out);
    return out;
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 cp = 0;
        U8_NEXT(bytes, i, length, cp);
        // U8_NEXT gives a negative value for an ill-formed sequence.
        if (cp < 0) cp = 0xFFFD;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            out += static_cast<char16_t>(U16_LEAD(cp));
            out += static_cast<char16_t>(U16_TRAIL(cp));
        }
    }
    return out;
}

}  // namespace quillmark::semantics
