#include "semantics/check_text.h"

#include <algorithm>
#include <array>

#include "semantics/checks.h"
#include "semantics/normaliser.h"
#include "semantics/references.h"
#include "text/codepage.h"

namespace quillmark::semantics::detail {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
// Cyrillic letters in windows-1251: А..я, Ё, ё.
bool IsCyrillicByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}
bool IsHostChar(char c) { return IsAsciiAlnum(c) || IsCyrillicByte(c) || c == '-'; }
bool IsEmailLocalChar(char c) {
    return IsAsciiAlnum(c) || IsCyrillicByte(c) || c == '.' || c == '_' || c == '%' || c == '+' ||
           c == '-';
}
// Where an address ends: white space (the no-break space too), quotes and brackets around it.
bool EndsAddress(char c) {
    const auto b = static_cast<unsigned char>(c);
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '<' || c == '>' ||
           b == 0xA0 || b == 0xAB || b == 0xBB || b == 0x93 || b == 0x94 || b == 0x84;
}
bool IsTrailingPunctuation(char c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' ||
           c == ']' || c == '}' || c == '\'';
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // Callers pass `at` within the text, so the subtraction cannot wrap; the prefix is lower case,
    // so only the text's ASCII letters are folded.
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The end of an address that runs to the next space, less trailing punctuation.
std::size_t RunEnd(std::string_view line, std::size_t from) {
    std::size_t end = from;
    while (end < line.size() && !EndsAddress(line[end])) ++end;
    while (end > from && IsTrailingPunctuation(line[end - 1])) --end;
    return end;
}

// The host that starts at `at`: labels of host characters joined by dots.
// Returns its end and the place of its last label, or `at` when there is none.
std::size_t HostEnd(std::string_view line, std::size_t at, std::size_t& lastLabel) {
    std::size_t end = at;
    lastLabel = at;
    std::size_t i = at;
    for (;;) {
        const std::size_t labelStart = i;
        while (i < line.size() && IsHostChar(line[i])) ++i;
        // An empty label stops the scan; at the very start this leaves both end and lastLabel at
        // `at`.
        if (i == labelStart) break;
        end = i;
        lastLabel = labelStart;
        // A dot continues the host only when a host character follows, so in "mail.example.ru."
        // the host ends after "ru" with lastLabel at its 'r'.
        if (i + 1 < line.size() && line[i] == '.' && IsHostChar(line[i + 1])) {
            ++i;
            continue;
        }
        break;
    }
    return end;
}

// Whether a host's last label is a top-level domain: 2 to 6 small Latin letters, or рф.
bool IsTopLevel(std::string_view label) {
    if (label == "\xF0\xF4") return true;  // рф
    if (label.size() < 2 || label.size() > 6) return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::vector<ByteSpan> FindAddresses(std::string_view line) {
    std::vector<ByteSpan> found;
    // Schemes and www.
    constexpr std::array<std::string_view, 4> kStarts = {"http://", "https://", "ftp://", "www."};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A cheap first-letter filter before the prefix compares.
        if (c != 'h' && c != 'H' && c != 'f' && c != 'F' && c != 'w' && c != 'W') continue;
        // A prefix counts only at a word's start, so a Latin or Cyrillic letter or digit just
        // before it rules it out.
        if (i > 0 && (IsAsciiAlnum(line[i - 1]) || IsCyrillicByte(line[i - 1]))) continue;
        for (const std::string_view start : kStarts) {
            if (!StartsWithNoCase(line, i, start)) continue;
            const std::size_t end = RunEnd(line, i + start.size());
            // A scheme with nothing after it is no address; after one is found the scan resumes
            // past its end.
            if (end > i + start.size()) {
                found.push_back({i, end});
                i = end;
            }
            break;
        }
    }
    // name@host.tld
    for (std::size_t at = line.find('@'); at != std::string_view::npos;
         at = line.find('@', at + 1)) {
        std::size_t begin = at;
        while (begin > 0 && IsEmailLocalChar(line[begin - 1])) --begin;
        while (begin < at && line[begin] == '.') ++begin;
        std::size_t lastLabel = 0;
        const std::size_t end = HostEnd(line, at + 1, lastLabel);
        // Kept only with a non-empty name and a host of two or more labels (lastLabel past at + 1
        // means a dot was crossed); the top-level label is not checked here.
        if (begin < at && lastLabel > at + 1) found.push_back({begin, end});
    }
    // Bare hosts: site.ru, example.com/page.
    for (std::size_t dot = line.find('.'); dot != std::string_view::npos;
         dot = line.find('.', dot + 1)) {
        // Only a dot between two host characters can be inside a host.
        if (dot == 0 || dot + 1 >= line.size() || !IsHostChar(line[dot - 1]) ||
            !IsHostChar(line[dot + 1]))
            continue;
        std::size_t begin = dot;
        while (begin > 0 && IsHostChar(line[begin - 1])) --begin;
        // After '@' the host belongs to an e-mail address; after a dot this dot is a later one of
        // a host already tried from its first dot.
        if (begin > 0 && (line[begin - 1] == '@' || line[begin - 1] == '.')) continue;
        std::size_t lastLabel = 0;
        std::size_t end = HostEnd(line, begin, lastLabel);
        // In "see example.com/page," begin is at 'e', HostEnd stops after "com", which passes
        // IsTopLevel, and the path runs to the end less the comma.
        if (IsTopLevel(line.substr(lastLabel, end - lastLabel))) {
            if (end < line.size() && line[end] == '/') end = RunEnd(line, end);
            found.push_back({begin, end});
        }
        // Skips the later dots of the host just read.
        dot = std::max(dot, end);
    }
    // In order, each place in one address at most.
    std::sort(found.begin(), found.end(),
              [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
    std::vector<ByteSpan> merged;
    for (const ByteSpan& span : found) {
        if (!merged.empty() && span.begin < merged.back().end) {
            merged.back().end = std::max(merged.back().end, span.end);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

std::vector<std::int64_t> DisplayColumns(std::string_view line,
                                         const std::vector<std::size_t>& offsets) {
    std::vector<std::int64_t> columns;
    columns.reserve(offsets.size());
    std::int64_t characters = 0;
    std::size_t i = 0;
    for (const std::size_t offset : offsets) {
        // Advances one byte, or a whole numeric reference at once, counting one character each;
        // `i` never goes back, which is why the offsets must be sorted.
        while (i < offset && i < line.size()) {
            char32_t cp = 0;
            const std::size_t reference =
                line[i] == '&' ? NumericReferenceLength(line.substr(i), cp) : 0;
            i += reference == 0 ? 1 : reference;
            ++characters;
        }
        columns.push_back(characters);
    }
    return columns;
}

std::string CountOfWords(std::int64_t count) {
    // The noun follows the last two digits: 1, 21, 101 take слово but 11 does not; 2 to 4 and 22
    // to 24 take слова but 12 to 14 do not; all others, and any negative count, take слов.
    const std::int64_t tens = count % 100;
    const std::int64_t units = count % 10;
    const char* noun = "слов";
    if (units == 1 && tens != 11) {
        noun = "слово";
    } else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) {
        noun = "слова";
    }
    return std::to_string(count) + " " + noun;
}

}  // namespace quillmark::semantics::detail

namespace quillmark::semantics {

std::string DisplayTextUtf8(std::string_view line) {
    std::string out;
    AppendDisplayTextUtf8(line, out);
    return out;
}

void AppendDisplayTextUtf8(std::string_view line, std::string& out) {
    std::size_t plain = 0;
    // `plain` marks the first byte not yet copied; an '&' that starts no reference is stepped over
    // and later copied with the plain bytes.
    for (std::size_t i = line.find('&'); i != std::string_view::npos; i = line.find('&', i)) {
        char32_t cp = 0;
        const std::size_t length = detail::NumericReferenceLength(line.substr(i), cp);
        if (length == 0) {
            ++i;
            continue;
        }
        // Plain bytes are converted from windows-1251, while the reference's code point is put
        // into UTF-16 and then written as UTF-8.
        AppendCp1251AsUtf8(line.substr(plain, i - plain), out);
        std::u16string character;
        detail::AppendCodePoint(cp, character);
        AppendUtf8(character, out);
        i += length;
        plain = i;
    }
    // Copies the tail after the last reference, or the whole line when there is none.
    AppendCp1251AsUtf8(line.substr(plain), out);
}

}  // namespace quillmark::semantics
