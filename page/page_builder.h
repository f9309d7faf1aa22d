#pragma once

#include <span>
#include <string>
#include <string_view>

#include "page/page_encoding.h"
#include "text/text.h"

namespace quillmark {

// The page templates: today's page (meta tags of its time, a heading, the text
// as lines with line breaks, a footer link) and a modern HTML5 page.
enum class PageTemplate { Classic, Html5 };

// The texts a page is made of, all in the page's encoding. They are views: the
// texts must outlive the build.
struct PageInputs {
    std::string_view title;
    std::string_view keywords;  // may span several lines
    std::string_view description;
    std::span<const std::string> textLines;
    std::string_view caption;   // the window caption, the classic page's generator
    std::string_view homePage;  // the classic page's footer link
};

// Empties `pageLines` and fills it with the page's entries by the template, in
// `encoding`, which its charset declaration names.
void BuildPage(PageTemplate pageTemplate, PageEncoding encoding, const PageInputs& inputs,
               LineList& pageLines);

// The classic page in windows-1251: head with meta tags, heading, the body
// lines and the footer.
void BuildPage(const Text& title, const Text& keywords, const Text& description,
               std::span<const Text> pageTextLines, const Text& caption, const Text& homePage,
               LineList& pageLines);

}  // namespace quillmark
