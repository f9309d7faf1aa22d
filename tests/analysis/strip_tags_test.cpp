/*
 * Tests StripTags on fixed lines, on tags that run across lines with one flag carried between
 * them, on random lines against the literal pass-by-pass form, and on one very long line. Then it
 * tests the extension check that decides whether a file is an HTML page.
 */
#include "analysis/strip_tags.h"

#include <gtest/gtest.h>

#include <random>

#include "literal_model.h"

namespace quillmark {
namespace {

TEST(StripTags, SingleLines) {
    const struct {
        const char* line;
        const char* stripped;
        bool insideAfter;
    } cases[] = {
        {"<b>Hello</b> world", "Hello world", false},
        {"<html>", "", false},
        {"<<b>>x", "x", false},
        {"x>y>z", "z", false},
        {"a > b <i>c</i>", "a > b <i>c</i>", false},
        {"<b>x</b> > y <i>z</i>", "x > y <i>z</i>", false},
        {"5 > 3", " 3", false},
        {"<p>Hello &nbsp; world</p>", "Hello &nbsp; world", false},
        {"<p>one</p><p>two</p>", "onetwo", false},
        {"if (a < b) x = 1;", "if (a ", true},
        {"<", "", true},
        {">", "", false},
        {"", "", false},
        {"plain text", "plain text", false},
    };
    for (const auto& c : cases) {
        // Each single line starts outside a tag; the flag it ends with is checked too.
        bool inside = false;
        EXPECT_EQ(StripTags(c.line, inside), c.stripped) << c.line;
        EXPECT_EQ(inside, c.insideAfter) << c.line;
    }
}

TEST(StripTags, TagsRunOnAcrossLines) {
    const struct {
        std::vector<Text> lines;
        std::vector<Text> stripped;
        bool insideAfter;
    } cases[] = {
        {{"Text <a href=page.htm", "class=x>link</a> after"}, {"Text ", "link after"}, false},
        {{"<div", "class=c>Hi"}, {"", "Hi"}, false},
        // A line wholly inside an open tag is part of the tag.
        {{"<div", "class=c", "id=d>Hi"}, {"", "", "Hi"}, false},
        {{"<span", "title=x"}, {"", ""}, true},
        // The closing '>' comes first, even when a tag follows on the same line.
        {{"<a", "href=x><b>bold</b> after"}, {"", "bold after"}, false},
        {{"text<", "more>rest"}, {"text", "rest"}, false},
        {{"<p", "x>a>b"}, {"", "b"}, false},
    };
    for (const auto& c : cases) {
        // One flag serves every line of a case, as it would the lines of one file.
        bool inside = false;
        std::vector<Text> stripped;
        for (const Text& line : c.lines) stripped.push_back(StripTags(line, inside));
        EXPECT_EQ(stripped, c.stripped) << c.lines[0];
        EXPECT_EQ(inside, c.insideAfter) << c.lines[0];
    }
}

TEST(StripTags, MatchesThePassByPassRulesOnRandomLines) {
    std::mt19937 random(1251);
    // The doubled brackets make each of '<' and '>' two picks in seven, so tags, stray brackets
    // and unclosed ones are all common.
    const std::string alphabet = "<<>>ab ";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 16);
    for (int round = 0; round < 20000; ++round) {
        Text line;
        for (int i = length(random); i > 0; --i) line += alphabet[pick(random)];
        // Each line runs both starting outside a tag and starting inside one. Starting inside, a
        // line without '>' takes the literal form's early return.
        for (const bool insideBefore : {false, true}) {
            bool expectedInside = insideBefore;
            bool inside = insideBefore;
            const Text expected = literal::StripTags(line, expectedInside);
            ASSERT_EQ(StripTags(line, inside), expected) << line << " inside " << insideBefore;
            ASSERT_EQ(inside, expectedInside) << line << " inside " << insideBefore;
        }
    }
}

// A line of 900000 units holds 200000 tags: every tag must go and every "w " must stay.
TEST(StripTags, LongLinesStayWhole) {
    Text line;
    Text expected;
    for (int i = 0; i < 100000; ++i) {
        line += "<b>w</b> ";
        expected += "w ";
    }
    bool inside = false;
    EXPECT_EQ(StripTags(line, inside), expected);
}

// The extension runs from the last '.' after the last '/' or backslash and keeps its case. Only
// .htm and .html, in all lower or all upper case, make a page.
TEST(FileExtension, TheHtmlTestIsExact) {
    const struct {
        const char* name;
        const char* extension;
        bool html;
    } cases[] = {
        {"D:\\pages\\index.HTML", ".HTML", true},
        {"D:\\pages\\index.htm", ".htm", true},
        {"/home/u/index.html", ".html", true},
        {"/home/u/INDEX.HTM", ".HTM", true},
        {"D:\\pages\\index.Html", ".Html", false},
        {"/home/u/index.hTML", ".hTML", false},
        {"D:\\pages\\index.shtml", ".shtml", false},
        {"/a/b.xhtml", ".xhtml", false},
        {"/a/b.htm ", ".htm ", false},
        {"D:\\pages\\notes.txt", ".txt", false},
        {"D:\\site.htm\\readme", "", false},
        {"/home/site.htm/readme", "", false},
        {"D:\\pages\\index", "", false},
        {"name.", ".", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExtension(c.name), c.extension) << c.name;
        // A trailing space, a longer suffix such as .shtml or .xhtml, or mixed case means the file
        // is not a page.
        EXPECT_EQ(IsHtmlPage(c.name), c.html) << c.name;
    }
}

}  // namespace
}  // namespace quillmark
