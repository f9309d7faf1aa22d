/*
 * Checks the classic page that the seven-argument BuildPage writes into a LineList, one entry per
 * line. Without body lines the page has 28 entries at fixed places: keywords at 4, description at
 * 5, generator at 13, the heading at 17, the start comment at 19 and the body from 21 between two
 * empty entries. Most tests therefore address entries by index, and every later index moves by the
 * size of the body.
 */
#include "page/page_builder.h"

#include <gtest/gtest.h>
#include <quillmark/config.h>

#include <string>

#include "page/worked_example.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

// Expectations are written as UTF-8 source text, while the classic page is checked in
// windows-1251.
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// The entries that do not depend on the inputs, by their place in a page
// without body lines.
const LineList kFixedHead = {
    "<HTML>",
    "<HEAD>",
    "<meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>",
};

// This is entry 19 of every page. The end comment follows the body and its closing empty entry, at
// 22 plus the body's size.
const Text kStartComment =
    "<!------------------------ Start of your text ------------------------------->";
const Text kEndComment =
    "<!------------------------ End of your text ------------------------------->";

struct Inputs {
    Text title{};
    Text keywords{};
    Text description{};
    LineList lines{};
    // The defaults are non-empty, so the generator meta and the footer have content unless a test
    // clears them.
    Text caption = "Quillmark 1.0";
    Text homePage = "https://example.org/home";
};

LineList Build(const Inputs& in) {
    LineList page;
    BuildPage(in.title, in.keywords, in.description, in.lines, in.caption, in.homePage, page);
    return page;
}

// The body's four entries push the end comment from 22 to 26, so entries 19 and 26 are the two
// comments, pinned at 78 and 76 bytes.
TEST(BuildPage, WorkedExampleComesOutByteForByte) {
    namespace example = worked_example;
    LineList lines;
    for (const std::string_view line : example::kTextLines) lines.push_back(Cp(line));
    LineList page;
    BuildPage(Cp(example::kTitle), Cp(example::kKeywords), Cp(example::kDescription), lines,
              Cp(kCaption), Cp(kHomePage), page);

    EXPECT_EQ(page.size(), 32u);
    EXPECT_EQ(JoinLines(page), Cp(example::PageUtf8(kHomePage, kCaption)));
    EXPECT_EQ(page[19].size(), 78u);
    EXPECT_EQ(page[26].size(), 76u);
    // The sample's Cyrillic really is windows-1251: "<br>Здесь".
    EXPECT_EQ(page[24].substr(0, 9), "<br>\xC7\xE4\xE5\xF1\xFC");
}

// A non-empty line, blank-only ones included, adds one entry and an empty line adds two: {"a", "",
// "b", "  ", ""} gives 28 + 5 + 2 = 35.
TEST(BuildPage, EntryCountIsTwentyEightPlusLinesPlusEmptyLines) {
    const struct {
        LineList lines;
        std::size_t entries;
    } cases[] = {
        {{}, 28}, {{"a"}, 29}, {{""}, 30}, {{"", ""}, 32}, {{"a", "", "b", "  ", ""}, 35},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build({.lines = c.lines}).size(), c.entries) << testing::PrintToString(c.lines);
    }
}

// The classic body is neither escaped nor trimmed. Each line becomes "<br>" plus the line, and an
// empty line becomes "<p>" then "<br>".
TEST(BuildPage, BodyRule) {
    const struct {
        LineList lines;
        LineList body;
    } cases[] = {
        {{}, {}},
        {{""}, {"<p>", "<br>"}},
        {{"", ""}, {"<p>", "<br>", "<p>", "<br>"}},
        {{"", "x"}, {"<p>", "<br>", "<br>x"}},
        {{"  "}, {"<br>  "}},
        {{"a<b>&c"}, {"<br>a<b>&c"}},
        {{Text(10000, 'w')}, {"<br>" + Text(10000, 'w')}},
    };
    for (const auto& c : cases) {
        const LineList page = Build({.lines = c.lines});
        ASSERT_EQ(page.size(), 28 + c.body.size());
        // The body stands between entry 21 (empty) and entry 22 (empty).
        EXPECT_EQ(page[20], "");
        EXPECT_EQ(LineList(page.begin() + 21, page.begin() + 21 + c.body.size()), c.body);
        EXPECT_EQ(page[21 + c.body.size()], "");
        EXPECT_EQ(page[22 + c.body.size()], kEndComment);
    }
}

// Empty inputs still yield all 28 entries; only their contents are empty, down to the footer's
// empty href and link text.
TEST(BuildPage, EmptyInputsLeaveEmptyContentsAndNoEntryOut) {
    const LineList page = Build({.caption = "", .homePage = ""});
    ASSERT_EQ(page.size(), 28u);
    EXPECT_EQ(LineList(page.begin(), page.begin() + 3), kFixedHead);
    EXPECT_EQ(page[3], "<TITLE></TITLE>");
    EXPECT_EQ(page[4], "<META name=\"keywords\" content=\"\">");
    EXPECT_EQ(page[5], "<META name=\"description\" content=\"\">");
    EXPECT_EQ(page[13], "<META name=\"generator\" content=\"\">");
    EXPECT_EQ(page[17], "<h2 align=center></h2>");
    EXPECT_EQ(page[19], kStartComment);
    EXPECT_EQ(page[20], "");
    EXPECT_EQ(page[21], "");
    EXPECT_EQ(page[22], kEndComment);
    EXPECT_EQ(page[24], Cp("<p align=center><font size=2>Сделано в <a href=''></a></font>"));
    EXPECT_EQ(page[27], "</HTML>");
}

// Line breaks inside the keywords are not split into entries, so one body line keeps the count at
// 29.
TEST(BuildPage, MultiLineKeywordsStayOneEntry) {
    const LineList page = Build({.keywords = "a, b\r\nc, d\r\n", .lines = {"x"}});
    EXPECT_EQ(page.size(), 29u);
    EXPECT_EQ(page[4], "<META name=\"keywords\" content=\"a, b\r\nc, d\r\n\">");
    EXPECT_EQ(page[5], "<META name=\"description\" content=\"\">");
}

// Only double quotes inside META content attributes become &quot;. The title, heading, body and
// footer link are written raw, double quotes inside the single-quoted href included.
TEST(BuildPage, QuotesInMetaContentsAreWrittenAsEntitiesAndNothingElseIsEscaped) {
    const LineList page = Build({.title = "A \"B\" <C> & 'D'",
                                 .keywords = "\"a\", b",
                                 .description = "say \"hi\" & <go>",
                                 .lines = {"\"quoted\" <b>&amp;"},
                                 .caption = "Q \"1\"",
                                 .homePage = "https://x.org/?a=1&b=\"2\""});
    EXPECT_EQ(page[3], "<TITLE>A \"B\" <C> & 'D'</TITLE>");
    EXPECT_EQ(page[4], "<META name=\"keywords\" content=\"&quot;a&quot;, b\">");
    EXPECT_EQ(page[5], "<META name=\"description\" content=\"say &quot;hi&quot; & <go>\">");
    EXPECT_EQ(page[13], "<META name=\"generator\" content=\"Q &quot;1&quot;\">");
    EXPECT_EQ(page[17], "<h2 align=center>A \"B\" <C> & 'D'</h2>");
    EXPECT_EQ(page[21], "<br>\"quoted\" <b>&amp;");
    EXPECT_EQ(page[25],
              Cp("<p align=center><font size=2>Сделано в <a href='https://x.org/?a=1&b=\"2\"'>"
                 "Q \"1\"</a></font>"));
}

// The output starts with stray entries and is reused. Each build must equal a build into an empty
// list, and building the first inputs again gives the first page back, so nothing carries over
// between builds.
TEST(BuildPage, BuildingAgainReplacesTheWholePage) {
    const Inputs first{.title = "one", .lines = {"a", "", "b", "c"}};
    const Inputs second{.title = "two", .lines = {"z"}};
    LineList page = {"left over", "from before"};
    BuildPage(first.title, first.keywords, first.description, first.lines, first.caption,
              first.homePage, page);
    const LineList firstPage = page;
    EXPECT_EQ(firstPage, Build(first));
    BuildPage(second.title, second.keywords, second.description, second.lines, second.caption,
              second.homePage, page);
    EXPECT_EQ(page, Build(second));
    EXPECT_EQ(page.size(), 29u);
    BuildPage(first.title, first.keywords, first.description, first.lines, first.caption,
              first.homePage, page);
    EXPECT_EQ(page, firstPage);
}

}  // namespace
}  // namespace quillmark
