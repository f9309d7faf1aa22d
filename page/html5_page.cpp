/*
 * Turns plain text into the lines of an HTML5 page. BuildHtml5Page writes the fixed head and the
 * heading, then AppendBody splits the text lines into paragraph and list blocks. User text goes
 * through AppendEscaped, which escapes markup characters but copies through unchanged a numeric
 * character reference that KeptReferenceLength and MayBeReferenced accept. The output goes into a
 * caller-owned LineList, which is cleared first and gets one page line per entry.
 */
#include "page/html5_page.h"

#include <algorithm>
#include <span>
#include <utility>

namespace quillmark {
namespace {

// The value of a decimal digit, or of a hex digit in either case when `hex` is set; -1 for
// anything else, which ends a reference's digits.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The characters an HTML5 character reference may name without a parse error:
// no NUL, surrogate, noncharacter or control other than tab, line feed and
// form feed.
bool MayBeReferenced(char32_t c) {
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    // The mask test catches the last two code points of every plane, such as 0xFFFE, 0xFFFF,
    // 0x1FFFE and 0x1FFFF.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\f';
    // 0x7F through 0x9F (DEL and the C1 controls) are refused.
    return c < 0x7F || c > 0x9F;
}

// The length of the numeric character reference ("&#8381;", "&#x20BD;") at the
// start of `text` when it names a character that may be referenced; 0 otherwise.
std::size_t KeptReferenceLength(std::string_view text) {
    if (text.size() < 4 || text[0] != '&' || text[1] != '#') return 0;
    const bool hex = text[2] == 'x' || text[2] == 'X';
    const std::size_t digits = hex ? 3 : 2;
    std::size_t at = digits;
    constexpr char32_t kBeyondUnicode = 0x110000;
    char32_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], hex);
        if (digit < 0) break;
        // Clamping at 0x110000 keeps a long run of digits from overflowing; the clamped value
        // fails MayBeReferenced, so "&#99999999999;" is escaped.
        value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit),
                                   kBeyondUnicode);
    }
    // Needs at least one digit and a closing ";" within the text, and checking the end first keeps
    // text[at] in range. For "&#8381;" the digits stop at 6, text[6] is ";" and 8381 is allowed,
    // so 7 is returned; "&#x;" and "&#65" give 0.
    if (at == digits || at == text.size() || text[at] != ';' || !MayBeReferenced(value)) return 0;
    return at + 1;
}

Text Escaped(std::string_view text) {
    Text out;
    out.reserve(text.size());
    AppendEscaped(text, out);
    return out;
}

// Empty lines and lines of only spaces and tabs are blank; they only separate blocks.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == line.npos; }

// The length of the list marker a line starts with ("- " or "• " in the page's
// encoding), or 0.
std::size_t ListMarkerLength(std::string_view line, PageEncoding encoding) {
    if (line.starts_with("- ")) return 2;
    const std::string_view bullet = encoding == PageEncoding::Utf8 ? "\xE2\x80\xA2 " : "\x95 ";
    return line.starts_with(bullet) ? bullet.size() : 0;
}

// The text's blocks: runs of list lines as lists, runs of other lines as
// paragraphs whose lines keep their breaks.
void AppendBody(std::span<const std::string> lines, PageEncoding encoding, LineList& pageLines) {
    const auto isListLine = [encoding](std::string_view line) {
        return ListMarkerLength(line, encoding) > 0;
    };
    std::size_t i = 0;
    while (i < lines.size()) {
        if (IsBlank(lines[i])) {
            ++i;
        } else if (isListLine(lines[i])) {
            pageLines.emplace_back("<ul>");
            for (; i < lines.size() && isListLine(lines[i]); ++i) {
                const std::string_view line = lines[i];
                pageLines.push_back(
                    "<li>" + Escaped(line.substr(ListMarkerLength(line, encoding))) + "</li>");
            }
            pageLines.emplace_back("</ul>");
        } else {
            Text entry = "<p>";
            AppendEscaped(lines[i++], entry);
            // Each further line closes the previous entry with "<br>" and starts a new one, so
            // lines "a", "b" give the entries "<p>a<br>" and "b</p>"; a list line ends the
            // paragraph without a blank line.
            for (; i < lines.size() && !IsBlank(lines[i]) && !isListLine(lines[i]); ++i) {
                entry += "<br>";
                pageLines.push_back(std::exchange(entry, Text()));
                AppendEscaped(lines[i], entry);
            }
            entry += "</p>";
            pageLines.push_back(std::move(entry));
        }
    }
}

}  // namespace

void AppendEscaped(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (const char c = text[i]) {
            case '&':
                if (const std::size_t kept = KeptReferenceLength(text.substr(i)); kept > 0) {
                    out += text.substr(i, kept);
                    // Minus one because the loop's ++i also advances; the reference is copied as
                    // it is rather than becoming "&amp;#...".
                    i += kept - 1;
                } else {
                    out += "&amp;";
                }
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

void BuildHtml5Page(PageEncoding encoding, const PageInputs& in, LineList& pageLines) {
    // Escaped once and used for both <title> and <h1>.
    const Text title = Escaped(in.title);
    pageLines.clear();
    pageLines.reserve(16 + in.textLines.size());
    pageLines.emplace_back("<!DOCTYPE html>");
    pageLines.emplace_back("<html lang=\"ru\">");
    pageLines.emplace_back("<head>");
    // With "charset=utf-8" this gives the tag <meta charset=utf-8>.
    pageLines.push_back("<meta " + Text(CharsetDeclaration(encoding)) + ">");
    pageLines.emplace_back(
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    pageLines.push_back("<title>" + title + "</title>");
    pageLines.push_back("<meta name=\"description\" content=\"" + Escaped(in.description) + "\">");
    pageLines.push_back("<meta name=\"keywords\" content=\"" + Escaped(in.keywords) + "\">");
    pageLines.emplace_back("</head>");
    pageLines.emplace_back("<body>");
    pageLines.push_back("<h1>" + title + "</h1>");
    AppendBody(in.textLines, encoding, pageLines);
    pageLines.emplace_back("</body>");
    pageLines.emplace_back("</html>");
}

}  // namespace quillmark
