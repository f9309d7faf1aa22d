/*
 * Tests ReadHtmlPage and ImportVisibleText, which turn an HTML page into the lines a browser would
 * show, in windows-1251, together with the page's title, description, keywords and headings. Pages
 * and expected lines are written in UTF-8 and converted with the same function, so every
 * comparison is between windows-1251 bytes. Table-driven cases check one rule each: which elements
 * end a line, how white space collapses, how character references decode and when they count in
 * replaced, what stays hidden and sets holdsHiddenText, and how broken or very deep markup is
 * read.
 */
#include "documents/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "text/codepage.h"

namespace quillmark {
namespace {

// Every page and expected line goes through this one conversion, so no test compares UTF-8 bytes
// with windows-1251 bytes.
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

LineList CpLines(std::initializer_list<std::string_view> utf8) {
    LineList lines;
    for (const std::string_view line : utf8) lines.push_back(Cp(line));
    return lines;
}

LineList Visible(std::string_view utf8Page) { return ReadHtmlPage(Cp(utf8Page)).visibleLines; }

TEST(VisibleText, AMinifiedShopPageGivesItsWordsAndNoScript) {
    const HtmlPage page = ReadHtmlPage(
        Cp("<!DOCTYPE html><html><head><title>Мебель</title>"
           "<meta name=\"description\" content=\"Диваны и кресла\">"
           "<script>var s = '<p>нет</p>'; if (a < b) { document.write('</div>') }</script>"
           "<style>p > b { color: red }</style></head><body><nav><a href=/>Главная</a>"
           "</nav><ul><li>диван</li><li>кресло</li><li>стол</li><li>стул</li></ul>"
           "<p>доставка <b>бес</b>платно</p><script>function f() { return 1 }</script>"
           "<footer>Магазин</footer></body></html>"));
    // The title, meta description, script and style text give no lines; the b inside "бесплатно"
    // joins the word, and each li is a line of its own.
    EXPECT_EQ(page.visibleLines, CpLines({"Главная", "диван", "кресло", "стол", "стул",
                                          "доставка бесплатно", "Магазин"}));
    EXPECT_TRUE(page.holdsHiddenText);
    // Every character of this page exists in windows-1251, so nothing had to be replaced.
    EXPECT_EQ(page.replaced, 0u);
}

TEST(VisibleText, BlocksEndLinesAndInlineElementsDoNot) {
    const struct {
        const char* page;
        LineList lines;
    } cases[] = {
        {"<b>ди</b>ван <i>и</i> <span>кресло</span>", CpLines({"диван и кресло"})},
        {"<h1>Обзор</h1>Содержание<h2>Часть 1</h2>", CpLines({"Обзор", "Содержание", "Часть 1"})},
        {"<div><div><p>глубоко</p></div></div><div></div>после", CpLines({"глубоко", "после"})},
        {"один<br>два<br><br>три<br>", CpLines({"один", "два", "", "три"})},
        {"<p>строка<br></p><p>next</p>", CpLines({"строка", "next"})},
        {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>",
         CpLines({"a", "b", "c"})},
        {"выше<hr>ниже", CpLines({"выше", "ниже"})},
        {"<blockquote>цитата</blockquote><section>раздел</section><article>статья</article>",
         CpLines({"цитата", "раздел", "статья"})},
        {"<dl><dt>термин</dt><dd>смысл</dd></dl><ol><li>раз<li>два</ol>",
         CpLines({"термин", "смысл", "раз", "два"})},
        {"<my-widget>свой</my-widget> <a href=x>тег</a>", CpLines({"свой тег"})},
    };
    for (const auto& c : cases) {
        // Streaming the page into the failure message names which case in the table failed.
        EXPECT_EQ(Visible(c.page), c.lines) << c.page;
    }
}

TEST(VisibleText, WhiteSpaceCollapsesOutsidePreformattedText) {
    const struct {
        const char* page;
        LineList lines;
    } cases[] = {
        {"<p>  один \r\n\t два  </p>", CpLines({"один два"})},
        {"<p>a <b> b</b> </p>", CpLines({"a b"})},
        {"<p>a<b> </b>b</p>", CpLines({"a b"})},
        {"<pre>  a\n\n\tb  </pre>после", CpLines({"  a", "", "\tb  ", "после"})},
        // The line break right after <pre> is not part of its text.
        {"<pre>\nкод</pre>", CpLines({"код"})},
        {"<textarea>  поле\nввода</textarea>", CpLines({"  поле", "ввода"})},
        {"", {}},
        {" \n\t ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Visible(c.page), c.lines) << c.page;
    }
}

TEST(VisibleText, CharacterReferencesAreTheCharactersTheyNameInWindows1251) {
    // &#8381; and the emoji have no windows-1251 byte: they become references
    // again, counted; a no-break space is a space; a soft hyphen goes.
    const HtmlPage page = ReadHtmlPage(
        Cp("<p>&copy; &laquo;ёлка&raquo;&nbsp;&mdash; x&nbsp;&nbsp;y &amp;lt; &unknown; "
           "цена 100&#8381; &#x1F600; ав&shy;то\xE2\x80\x8Bмат&#8; &quot;&apos;</p>"
           "<p>&nbsp;с отступом</p>"));
    // A no-break space reads as a space and collapses with its neighbours ("x y"); &amp;lt;
    // decodes once, to the text &lt;; an unknown name stays as written; the emoji comes back as
    // the decimal reference 128512.
    EXPECT_EQ(page.visibleLines,
              CpLines({"© «ёлка» — x y &lt; &unknown; цена 100&#8381; &#128512; автомат \"'",
                       "с отступом"}));
    // The rouble sign and the emoji are the two re-encoded as references; the other characters the
    // expected line lacks are dropped without being counted.
    EXPECT_EQ(page.replaced, 2u);
    // A reference the decoding made for a character windows-1251 lacks reads as
    // that character; the one byte that is no character in windows-1251 is none.
    EXPECT_EQ(Visible("<p>&#8381;\x98</p>"), LineList{"&#8381;&#65533;"});
}

TEST(VisibleText, WhatABrowserDoesNotShowIsLeftOut) {
    const struct {
        const char* page;
        bool hiddenText;  // text that line-by-line stripping would keep
    } cases[] = {
        {"<!-- скрыто -->видно<!-- тоже -->", false},
        {"<template><p>шаблон</p></template>видно", true},
        {"<body>видно<noscript>Включите JavaScript</noscript>", true},
        {"<div hidden>спрятано</div>видно", true},
        {"<div style=\"color:red; DISPLAY : none\">нет</div>видно", true},
        {"<span style=\"visibility:hidden\">нет</span>видно", true},
        {"<input type=hidden name=a value=секрет><input value=поле>видно", false},
        {"<iframe>кадр</iframe><video>видео</video><canvas>холст</canvas>видно", true},
        {"<svg><title>значок</title><desc>описание</desc></svg>видно", true},
        {"<head><title>заголовок окна</title></head>видно", true},
        {"<script>if (a<b && c>d) x = '<p>';</script>видно", true},
        // The first </script> ends the script, whatever stands in it.
        {"<script><script>alert(1)</script>видно</script>", true},
        {"<script>\n \n</script><style></style>видно", false},
    };
    for (const auto& c : cases) {
        const HtmlPage page = ReadHtmlPage(Cp(c.page));
        // Each case must leave the single word after the hidden part, so any hidden text that
        // leaked would show as an extra line or as joined text.
        EXPECT_EQ(page.visibleLines, CpLines({"видно"})) << c.page;
        EXPECT_EQ(page.holdsHiddenText, c.hiddenText) << c.page;
    }
}

TEST(VisibleText, BrokenMarkupIsReadAsABrowserReadsIt) {
    const struct {
        const char* page;
        LineList lines;
    } cases[] = {
        {"<p>один<div>два</p>три", CpLines({"один", "два", "три"})},
        {"<b>жирный<i>оба</b>курсив</i> конец", CpLines({"жирныйобакурсив конец"})},
        {"<p>без конца", CpLines({"без конца"})},
        {"a < b > c <", CpLines({"a < b > c <"})},
        {"<div <p>>текст", CpLines({">текст"})},
        {"<p title=\"незакрытая>текст</p>", {}},
        {"</p></div></body>хвост", CpLines({"хвост"})},
        {"<table>до<tr><td>ячейка</table>", CpLines({"до", "ячейка"})},
        {"<ul><li>один<li>два</ul>", CpLines({"один", "два"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Visible(c.page), c.lines) << c.page;
    }
}

TEST(VisibleText, DeepNestingAndALongLineAreReadWhole) {
    // Deeper than any stack would take by recursion.
    std::string deep;
    // 400000 elements are opened and none is closed, so the reader must also cope with all of them
    // still open when the page ends.
    for (int i = 0; i < 200000; ++i) deep += "<div><span>";
    deep += "дно";
    EXPECT_EQ(Visible(deep), CpLines({"дно"}));

    // Ten megabytes on one line.
    std::string oneLine;
    // 10 << 20 is 10485760; shifted right by 5 it gives 327680 pieces. Each piece is more than 32
    // bytes, so the page slightly exceeds ten megabytes.
    constexpr std::size_t kWords = 10u << 20u >> 5u;
    for (std::size_t i = 0; i < kWords; ++i) oneLine += "<span class=w>слово</span> <b></b>";
    const LineList lines = Visible(oneLine);
    ASSERT_EQ(lines.size(), 1u);
    // Each piece yields the five-byte windows-1251 word and one space, and the trailing space of
    // the last piece goes: 327680 * 6 - 1 bytes.
    EXPECT_EQ(lines[0].size(), kWords * 6 - 1);
}

TEST(PageFields, TitleDescriptionKeywordsAndHeadingsInOrder) {
    const HtmlPage page = ReadHtmlPage(Cp(
        "<html><head><title>\n  Диваны  &amp; кресла\n</title>"
        "<meta NAME=\" Description \" content=\"Купить  диван\n недорого &laquo;сегодня&raquo;\">"
        "<meta name=keywords content=\"диван, кресло\">"
        "<meta name=description content=\"второе описание\">"
        "<meta property=\"og:title\" content=\"не то\"></head>"
        "<body><h1>Главный <b>заголовок</b></h1><p>текст</p><h3>Третий<br>уровень</h3>"
        "<h2>Второй <span>уровень</span></h2><svg><title>значок</title></svg>"
        "<div hidden><h2>скрытый</h2></div><h6></h6></body></html>"));
    // The title's outer white space goes, inner runs collapse to one space, and &amp; decodes.
    EXPECT_EQ(page.fields.title, Cp("Диваны & кресла"));
    // The name " Description " matches despite its case and spaces; the first description is kept
    // over the later one, and its newline collapses like other white space.
    EXPECT_EQ(page.fields.description, Cp("Купить диван недорого «сегодня»"));
    EXPECT_EQ(page.fields.keywords, Cp("диван, кресло"));
    // Headings keep document order, not level order. Inline tags join; a br reads as a space; the
    // svg title and the heading in a hidden div are left out; the empty h6 still appears, with
    // empty text.
    EXPECT_EQ(page.fields.headings, (std::vector<PageHeading>{{1, Cp("Главный заголовок")},
                                                              {3, Cp("Третий уровень")},
                                                              {2, Cp("Второй уровень")},
                                                              {6, ""}}));
}

TEST(PageFields, APageWithoutThemHasNone) {
    // A meta without content, or content without a name, fills no field, and an svg title is not
    // the page title.
    for (const char* page : {"", "просто текст", "<meta name=description><meta content=x>",
                             "<svg><title>значок</title></svg>"}) {
        const PageFields fields = ReadHtmlPage(Cp(page)).fields;
        EXPECT_EQ(fields, PageFields{}) << page;
    }
    // An empty title is a title.
    EXPECT_EQ(ReadHtmlPage("<title> </title>").fields.title, Text());
}

TEST(VisibleText, TheEncodingRulesDecideTheBytesBeforeTheParse) {
    // A KOI8-R page that says so; a UTF-8 page with a character windows-1251 lacks.
    const std::string koi8("<meta charset=koi8-r><p>\xD3\xC1\xC4</p>");
    // The declared charset is applied before parsing, and the encoding used is returned with the
    // lines.
    const ImportedText fromKoi8 = ImportVisibleText(koi8);
    EXPECT_EQ(fromKoi8.encoding, Encoding::Koi8R);
    EXPECT_EQ(fromKoi8.lines, CpLines({"сад"}));

    const ImportedText fromUtf8 = ImportVisibleText("<p>сад \xE2\x82\xBD</p><script>'€'</script>");
    EXPECT_EQ(fromUtf8.encoding, Encoding::Utf8);
    // The rouble sign, absent from windows-1251, becomes a reference and is the one replaced
    // character; the script's text never reaches the lines.
    EXPECT_EQ(fromUtf8.lines, CpLines({"сад &#8381;"}));
    EXPECT_EQ(fromUtf8.replaced, 1u);

    // A chosen encoding wins over the declaration.
    EXPECT_EQ(ImportVisibleText(koi8, Encoding::Windows1251).lines, LineList{"\xD3\xC1\xC4"});
}

}  // namespace
}  // namespace quillmark
