#include "documents/nesting_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string Limited(std::string markup, std::size_t depth) {
    LimitNesting(markup, depth);
    return markup;
}

TEST(NestingLimit, StartTagsBeyondTheDepthGoWithTheirEndTags) {
    EXPECT_EQ(Limited(Repeat("<div>", 5) + "x" + Repeat("</div>", 5) + "y", 3),
              Repeat("<div>", 3) + "x" + Repeat("</div>", 3) + "y");
    EXPECT_EQ(Limited("<div><b id=1><i>x</i></b>y</div>", 2), "<div><b id=1>x</b>y</div>");
    // A page within the limit stays as it is, and its text always does.
    const std::string page =
        "<!DOCTYPE html><html><head><title>a<b>c</title><script>if (a<b) f('<div>')</script>"
        "</head><body><div class=\"a>b\"><p>один<p>два<ul><li>три<li>четыре</ul>"
        "<br><img src=x><svg><path d=1/><path/></svg><!-- <div><div> --></div></body></html>";
    for (const std::size_t depth : {3u, 256u}) {
        std::string copy = page;
        EXPECT_FALSE(LimitNesting(copy, depth)) << depth;
        EXPECT_EQ(copy, page);
    }
}

TEST(NestingLimit, AHiddenElementBeyondTheDepthGoesWithItsText) {
    // Removing only its start tag would show what the page hides.
    const std::string deep = Repeat("<div>", 2);
    for (const std::string& hidden :
         {std::string("<template><b>x</b></template>"), std::string("<noscript>x</noscript>"),
          std::string("<span hidden>x</span>"), std::string("<SPAN HIDDEN=''>x</SPAN>"),
          std::string("<div style=\"color: red; display : none\">x</div>"),
          std::string("<p><span style='visibility:hidden'><span>x</span>x</span>")}) {
        SCOPED_TRACE(hidden);
        const std::string limited = Limited(deep + hidden + "y", 2);
        EXPECT_EQ(limited.find('x'), std::string::npos) << limited;
        EXPECT_NE(limited.find('y'), std::string::npos) << limited;
    }
    // Nested elements of the same name close it at its own end tag; one never
    // closed hides the rest of the page, as in a browser.
    EXPECT_EQ(Limited("<i><b hidden><b>x</b>x</b>y</i>", 1), "<i>y</i>");
    EXPECT_EQ(Limited("<i><template><p>x", 1), "<i>");
    // A shown element with a style keeps its text.
    EXPECT_EQ(Limited("<i><b style='display:block'>x</b></i>", 1), "<i>x</i>");
}

TEST(NestingLimit, WhatDoesNotNestIsNotCounted) {
    // Void elements, elements whose end tags may be left out, raw text, comments.
    for (const std::string& page :
         {Repeat("<p>a", 1000), Repeat("<li>a<br><img src=x>", 1000),
          "<div>" + Repeat("<svg><g/></svg>", 1000) + "</div>",
          "<script>" + Repeat("<div>", 1000) + "</script>",
          "<textarea>" + Repeat("<div>", 1000) + "</TEXTAREA>",
          "<!--" + Repeat("<div>", 1000) + "-->", Repeat("<div></div>", 1000)}) {
        std::string copy = page;
        EXPECT_FALSE(LimitNesting(copy, 4)) << page.substr(0, 40);
    }
    // "/>" closes nothing in HTML.
    EXPECT_EQ(Limited(Repeat("<div/>", 4), 2), "<div/><div/>");
    // A quoted '>' does not end a tag; "<plaintext>" ends the markup.
    EXPECT_EQ(Limited("<a title='>'><b><i>x", 2), "<a title='>'><b>x");
    EXPECT_EQ(Limited("<plaintext><div><div><div>", 1), "<plaintext><div><div><div>");
}

}  // namespace
}  // namespace quillmark
