/*
 * Checks BuildPage against a line-by-line model of its template. The fuzz bytes are cut into six
 * fields, and BuildPage fills a list that already holds entries. The result must have the expected
 * entry count and carry the charset declaration early. It must also match ExpectedPage entry by
 * entry and come out the same from a second build into an empty list. Each check returns an empty
 * string on success, or a message naming the first mismatch.
 */
#include <array>

#include "checks.h"
#include "page/page_builder.h"
#include "text/line_list.h"

namespace quillmark::fuzz {
namespace {

constexpr char kFieldSeparator = '\x1E';
constexpr std::string_view kCharsetMeta =
    "<meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>";

struct Inputs {
    Text title, keywords, description;
    LineList pageText;
    Text caption, homePage;
};

// Six fields separated by 0x1E; the fourth is the page text, cut into lines at
// LF only, so that lines may hold CR, NUL or anything else.
Inputs Cut(std::string_view bytes) {
    std::array<Text, 6> fields;
    std::size_t field = 0;
    for (const char c : bytes) {
        // Once the sixth field is reached, further separators stay in the text, so homePage takes
        // everything after the fifth separator; fewer separators leave the later fields empty.
        if (c == kFieldSeparator && field + 1 < fields.size()) {
            ++field;
        } else {
            fields[field] += c;
        }
    }
    Inputs inputs{fields[0], fields[1], fields[2], {}, fields[4], fields[5]};
    // An empty fourth field gives no lines at all, while a trailing LF gives a final empty line:
    // "a\n" yields {"a", ""}.
    if (!fields[3].empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = fields[3].find('\n', start);
            inputs.pageText.push_back(fields[3].substr(start, end - start));
            if (end == Text::npos) break;
            start = end + 1;
        }
    }
    return inputs;
}

// Only double quotes are escaped, as these values sit inside double-quoted attributes; the title
// and home page are expected verbatim.
Text Attribute(const Text& value) {
    Text out;
    for (const char c : value) out += c == '"' ? Text("&quot;") : Text(1, c);
    return out;
}

// The page as the template lays it out, entry by entry.
LineList ExpectedPage(const Inputs& in) {
    LineList page = {
        "<HTML>",
        "<HEAD>",
        Text(kCharsetMeta),
        "<TITLE>" + in.title + "</TITLE>",
        "<META name=\"keywords\" content=\"" + Attribute(in.keywords) + "\">",
        "<META name=\"description\" content=\"" + Attribute(in.description) + "\">",
        "<META HTTP-EQUIV='pragma' CONTENT='no-cache'>",
        "<META HTTP-EQUIV='cache-control' CONTENT='no-cache'>",
        "<META HTTP-EQUIV='expires' CONTENT='0'>",
        "<META NAME='robots' CONTENT='ALL,INDEX,FOLLOW'>",
        "<META NAME='resource-type' CONTENT='document'>",
        "<META NAME='classification' CONTENT='Soft'>",
        "<META NAME='revisit-after' CONTENT='7 days'>",
        "<META name=\"generator\" content=\"" + Attribute(in.caption) + "\">",
        "</HEAD>",
        "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#800080\">",
        "",
        "<h2 align=center>" + in.title + "</h2>",
        "",
        "<!------------------------ Start of your text ------------------------------->",
        "",
    };
    for (const Text& line : in.pageText) {
        // Each empty line of text is expected as an extra <p> entry before its <br>.
        if (line.empty()) page.push_back("<p>");
        page.push_back("<br>" + line);
    }
    const LineList tail = {
        "",
        "<!------------------------ End of your text ------------------------------->",
        "",
        // "Сделано в " in windows-1251.
        "<p align=center><font size=2>\xD1\xE4\xE5\xEB\xE0\xED\xEE \xE2 <a href='" + in.homePage +
            "'>" + in.caption + "</a></font>",
        "",
        "</BODY>",
        "</HTML>",
    };
    page.insert(page.end(), tail.begin(), tail.end());
    return page;
}

}  // namespace

std::string CheckPage(std::string_view bytes) {
    const Inputs in = Cut(bytes);
    // A list that already holds entries: nothing of them may remain.
    LineList page = {"left over", "<HTML>", ""};
    BuildPage(in.title, in.keywords, in.description, in.pageText, in.caption, in.homePage, page);

    std::size_t emptyLines = 0;
    for (const Text& line : in.pageText) emptyLines += line.empty() ? 1 : 0;
    // The 28 fixed entries are the 21 of the head part and the 7 of the tail in ExpectedPage; each
    // text line adds one <br> entry and each empty one a <p> too, so {"a", ""} expects 31.
    const std::size_t expectedCount = 28 + in.pageText.size() + emptyLines;
    if (page.size() != expectedCount) {
        return std::to_string(page.size()) + " entries; expected " + std::to_string(expectedCount);
    }

    const Text text = JoinLines(page);
    const std::size_t charset = text.find(kCharsetMeta);
    // The whole declaration must end by byte 1024 of the joined text, not merely begin before it.
    if (charset == Text::npos || charset + kCharsetMeta.size() > 1024) {
        return "the charset declaration is not within the first 1024 bytes";
    }

    const LineList expected = ExpectedPage(in);
    // Indexing expected stays in range because ExpectedPage yields the same count that was checked
    // above.
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] != expected[i]) {
            return "entry " + std::to_string(i + 1) + " is " + Quoted(page[i]) + "; expected " +
                   Quoted(expected[i]);
        }
    }

    LineList again;
    // A fresh empty list must give the same entries as the prefilled one, so neither result
    // depends on what the list held.
    BuildPage(in.title, in.keywords, in.description, in.pageText, in.caption, in.homePage, again);
    if (again != page) return "a second build gives other entries";
    return {};
}

}  // namespace quillmark::fuzz
