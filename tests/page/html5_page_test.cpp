// The modern page template, checked byte for byte and as an HTML5 parser reads it; and both
// templates in UTF-8.
#include <gtest/gtest.h>
#include <quillmark/config.h>

#include <string>
#include <vector>

#include "html5_document.h"
#include "page/html5_page.h"
#include "page/page_builder.h"
#include "page/worked_example.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

using testing::Html5Document;

// Expectations are written as UTF-8 source text; this gives their windows-1251 bytes.
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Page inputs in UTF-8, built in either encoding.
struct Inputs {
    std::string title{};
    std::string keywords{};
    std::string description{};
    std::vector<std::string> lines{};
};

// Each input is converted to the page's encoding first, with the caption and home page taken from
// the configuration. The output starts with a stray entry, so every test also shows that BuildPage
// replaces the list rather than appending to it. JoinLines then gives the page as one string.
std::string Build(PageTemplate pageTemplate, PageEncoding encoding, const Inputs& in) {
    const auto encoded = [encoding](const std::string& utf8) {
        return encoding == PageEncoding::Utf8 ? utf8 : Cp(utf8);
    };
    LineList lines;
    for (const std::string& line : in.lines) lines.push_back(encoded(line));
    const std::string title = encoded(in.title);
    const std::string keywords = encoded(in.keywords);
    const std::string description = encoded(in.description);
    const std::string caption = encoded(kCaption);
    const std::string homePage = encoded(kHomePage);
    LineList page = {"left over"};
    BuildPage(pageTemplate, encoding, {title, keywords, description, lines, caption, homePage},
              page);
    return JoinLines(page);
}

// The page as a browser reads it: UTF-8 from either encoding.
std::string AsUtf8(const std::string& page, PageEncoding encoding) {
    // Gumbo reads UTF-8, so a windows-1251 page is converted before it is parsed.
    return encoding == PageEncoding::Utf8 ? page : Cp1251ToUtf8(page);
}

// The expected pages are raw literals with LF only, while the built page ends its lines with CR
// LF: "a\nb" becomes "a\r\nb".
std::string WithCrLf(std::string_view text) {
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

constexpr PageEncoding kEncodings[] = {PageEncoding::Windows1251, PageEncoding::Utf8};

// Consecutive text lines share one paragraph split by <br>, and a blank line together with a
// blank-only one ends it. "- " and "• " lines become list items, and &, < and the description's
// quotes are escaped.
TEST(Html5Page, WorkedExampleComesOutByteForByteInEitherEncoding) {
    const Inputs in{
        .title = "Мой сад & огород",
        .keywords = "сад, огород",
        .description = "Заметки о \"саде\"",
        .lines = {"Добро пожаловать.", "Здесь мои заметки.", "", "Что посадить:", "- яблони",
                  "• груши", "", "  ", "Урожай < 5 кг"},
    };
    const std::string page = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset=CHARSET>
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Мой сад &amp; огород</title>
<meta name="description" content="Заметки о &quot;саде&quot;">
<meta name="keywords" content="сад, огород">
</head>
<body>
<h1>Мой сад &amp; огород</h1>
<p>Добро пожаловать.<br>
Здесь мои заметки.</p>
<p>Что посадить:</p>
<ul>
<li>яблони</li>
<li>груши</li>
</ul>
<p>Урожай &lt; 5 кг</p>
</body>
</html>
)";
    // CHARSET, 7 bytes long, marks the one place where the two expected pages differ.
    std::string windows1251 = WithCrLf(page);
    windows1251.replace(windows1251.find("CHARSET"), 7, "windows-1251");
    std::string utf8 = WithCrLf(page);
    utf8.replace(utf8.find("CHARSET"), 7, "utf-8");
    EXPECT_EQ(Build(PageTemplate::Html5, PageEncoding::Windows1251, in), Cp(windows1251));
    EXPECT_EQ(Build(PageTemplate::Html5, PageEncoding::Utf8, in), utf8);
}

TEST(Html5Page, AnHtml5ParserReadsEveryFieldAsTypedAndFindsNoError) {
    // Markup, quotes and ampersands are text; numeric references stand for their characters
    // (that is how windows-1251 holds ₽), other references are text too.
    const Inputs in{
        .title =
            "Цена < 100 ₽ & \"скидки\" <script>x()</script> &#8381; &#x1F600; &amp; "
            "&#0;",
        .keywords = "сад, ₽, \"огород\"",
        .description = "Скажи \"да\" & <иди> ✔ → 😀",
        .lines = {"<b>жирный</b> & co", "вторая строка", "", "- пункт <1>",
                  "• пункт &#8381; ₽", "", "Конец 😀"},
    };
    // This is the title as the parser decodes it. The typed &#8381; and &#x1F600; become their
    // characters, while the typed &amp; and &#0; stay literal text because they were escaped.
    const std::string title =
        "Цена < 100 ₽ & \"скидки\" <script>x()</script> ₽ 😀 &amp; &#0;";
    for (const PageEncoding encoding : kEncodings) {
        const bool utf8 = encoding == PageEncoding::Utf8;
        SCOPED_TRACE(utf8 ? "UTF-8" : "windows-1251");
        const Html5Document page(AsUtf8(Build(PageTemplate::Html5, encoding, in), encoding));
        EXPECT_EQ(page.ParseErrors(), 0u);

        const GumboDocument& document = page.Document();
        EXPECT_TRUE(document.has_doctype);
        EXPECT_STREQ(document.name, "html");
        // GUMBO_DOCTYPE_NO_QUIRKS means the doctype puts the parser in standards mode.
        EXPECT_EQ(document.doc_type_quirks_mode, GUMBO_DOCTYPE_NO_QUIRKS);
        EXPECT_EQ(Html5Document::Attribute(page.Root(), "lang"), "ru");
        // No element but the template's own: the texts' markup stayed text.
        EXPECT_EQ(page.TagNames(),
                  (std::vector<std::string>{"html", "head", "meta", "meta", "title", "meta", "meta",
                                            "body", "h1", "p", "br", "ul", "li", "li", "p"}));

        const auto metas = page.Elements(GUMBO_TAG_META);
        // The charset meta comes first, then viewport, description and keywords, and each is
        // checked by its position.
        ASSERT_EQ(metas.size(), 4u);
        EXPECT_EQ(Html5Document::Attribute(*metas[0], "charset"), utf8 ? "utf-8" : "windows-1251");
        EXPECT_EQ(Html5Document::Attribute(*metas[1], "name"), "viewport");
        EXPECT_EQ(Html5Document::Attribute(*metas[1], "content"),
                  "width=device-width, initial-scale=1");
        EXPECT_EQ(Html5Document::Attribute(*metas[2], "name"), "description");
        EXPECT_EQ(Html5Document::Attribute(*metas[2], "content"), in.description);
        EXPECT_EQ(Html5Document::Attribute(*metas[3], "name"), "keywords");
        EXPECT_EQ(Html5Document::Attribute(*metas[3], "content"), in.keywords);

        EXPECT_EQ(Html5Document::Text(*page.Elements(GUMBO_TAG_TITLE).at(0)), title);
        EXPECT_EQ(Html5Document::Text(*page.Elements(GUMBO_TAG_H1).at(0)), title);
        const auto paragraphs = page.Elements(GUMBO_TAG_P);
        ASSERT_EQ(paragraphs.size(), 2u);
        // The <br> adds no text; the newline is the page's own line break, whose CR LF the parser
        // reads as LF.
        EXPECT_EQ(Html5Document::Text(*paragraphs[0]), "<b>жирный</b> & co\nвторая строка");
        EXPECT_EQ(Html5Document::Text(*paragraphs[1]), "Конец 😀");
        const auto items = page.Elements(GUMBO_TAG_LI);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(Html5Document::Text(*items[0]), "пункт <1>");
        // The typed reference and the typed character give the same text.
        EXPECT_EQ(Html5Document::Text(*items[1]), "пункт ₽ ₽");
    }
}

// The body is what lies between the empty heading and the closing </body> and </html>. Lines in a
// row make one paragraph joined by <br>. Blank or blank-only lines end a paragraph or list and
// produce nothing else. A list is opened and closed around each run of "- " or "• " lines.
TEST(Html5Page, BodyRule) {
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> body;
    } cases[] = {
        {{}, {}},
        {{"", "  ", "\t"}, {}},
        {{"a"}, {"<p>a</p>"}},
        {{"a", "b", "c"}, {"<p>a<br>", "b<br>", "c</p>"}},
        {{"a", "", "", "b"}, {"<p>a</p>", "<p>b</p>"}},
        {{"- x", "• y"}, {"<ul>", "<li>x</li>", "<li>y</li>", "</ul>"}},
        {{"a", "- x", "b"}, {"<p>a</p>", "<ul>", "<li>x</li>", "</ul>", "<p>b</p>"}},
        {{"- x", "", "- y"}, {"<ul>", "<li>x</li>", "</ul>", "<ul>", "<li>y</li>", "</ul>"}},
        // Only a marker at the very start followed by a blank makes a list line.
        {{"-x", "- ", "  - x", "•y"},
         {"<p>-x</p>", "<ul>", "<li></li>", "</ul>", "<p>  - x<br>", "•y</p>"}},
        {{"a & <b> \"c\""}, {"<p>a &amp; &lt;b&gt; &quot;c&quot;</p>"}},
        {{std::string(10000, 'w')}, {"<p>" + std::string(10000, 'w') + "</p>"}},
    };
    for (const PageEncoding encoding : kEncodings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.lines));
            // Only the lines are given, so the heading is exactly "<h1></h1>" and marks where the
            // body begins.
            const std::string page = Build(PageTemplate::Html5, encoding, {.lines = c.lines});
            const LineList lines = SplitLines(page);
            const auto heading = std::find(lines.begin(), lines.end(), "<h1></h1>");
            ASSERT_NE(heading, lines.end());
            LineList body(heading + 1, lines.end() - 2);
            // The lines are converted so that both encodings share one table of UTF-8
            // expectations.
            if (encoding == PageEncoding::Windows1251) {
                for (std::string& line : body) line = Cp1251ToUtf8(line);
            }
            EXPECT_EQ(body, c.body);
            EXPECT_EQ(LineList(lines.end() - 2, lines.end()), (LineList{"</body>", "</html>"}));
        }
    }
}

// A numeric reference is kept when it names a character a page may hold, including tab, line feed,
// form feed and leading zeros. Otherwise, and for malformed or named references, only its & is
// escaped. The apostrophe stays as it is, and the "kept:" prefix shows the text is appended to
// what the output already holds.
TEST(Html5Page, EscapingKeepsNumericReferencesToCharactersAPageMayHold) {
    const struct {
        std::string_view text;
        std::string_view escaped;
    } cases[] = {
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
        {"&#8381;&#x20BD;&#X20bd;&#9;&#10;&#12;&#00065;",
         "&#8381;&#x20BD;&#X20bd;&#9;&#10;&#12;&#00065;"},
        // NUL, CR, C1 controls, surrogates, noncharacters and values beyond Unicode would be
        // parse errors: written as text.
        {"&#0;&#13;&#128;&#55296;&#xFDD0;&#65534;&#1114112;&#99999999999999999999;",
         "&amp;#0;&amp;#13;&amp;#128;&amp;#55296;&amp;#xFDD0;&amp;#65534;&amp;#1114112;"
         "&amp;#99999999999999999999;"},
        {"&#;&#x;&#8381&#&amp;&copy;", "&amp;#;&amp;#x;&amp;#8381&amp;#&amp;amp;&amp;copy;"},
    };
    for (const auto& c : cases) {
        std::string out = "kept:";
        AppendEscaped(c.text, out);
        EXPECT_EQ(out, "kept:" + std::string(c.escaped)) << c.text;
    }
}

// A windows-1251 page writes characters it cannot hold as numeric references (😀 as &#128512;),
// while a UTF-8 page writes none. Converting the first to UTF-8 with its references turned back
// into characters, and changing its 20-byte charset, must give the second exactly, for both
// templates.
TEST(Html5Page, ThePageIsTheSameInEitherEncodingWithCharactersAsThemselvesInUtf8) {
    const Inputs in{.title = "Лес ₽ 😀",
                    .keywords = "лес, ₽",
                    .description = "→ ✔",
                    .lines = {"Ёжик 😀 日本", "", "- ₽"}};
    for (const PageTemplate pageTemplate : {PageTemplate::Classic, PageTemplate::Html5}) {
        const std::string windows1251 = Build(pageTemplate, PageEncoding::Windows1251, in);
        const std::string utf8 = Build(pageTemplate, PageEncoding::Utf8, in);
        EXPECT_NE(windows1251.find("&#128512;"), std::string::npos);
        EXPECT_EQ(utf8.find("&#"), std::string::npos);
        std::string expected = Cp1251ToUtf8Resolved(windows1251);
        expected.replace(expected.find("charset=windows-1251"), 20, "charset=utf-8");
        EXPECT_EQ(utf8, expected);
    }
}

// The classic UTF-8 page differs from the worked example only in its charset; in windows-1251 it
// is the worked example converted.
TEST(Html5Page, TheClassicPageInUtf8IsTheWorkedExampleInUtf8) {
    namespace example = worked_example;
    const Inputs in{.title = std::string(example::kTitle),
                    .keywords = std::string(example::kKeywords),
                    .description = std::string(example::kDescription),
                    .lines = {std::begin(example::kTextLines), std::end(example::kTextLines)}};
    std::string expected = example::PageUtf8(kHomePage, kCaption);
    expected.replace(expected.find("charset=windows-1251"), 20, "charset=utf-8");
    EXPECT_EQ(Build(PageTemplate::Classic, PageEncoding::Utf8, in), expected);
    EXPECT_EQ(Build(PageTemplate::Classic, PageEncoding::Windows1251, in),
              Cp(example::PageUtf8(kHomePage, kCaption)));
}

}  // namespace
}  // namespace quillmark
