#pragma once

#include <span>

#include "text/text.h"

namespace quillmark {

// Empties `pageLines` and fills it with the page's entries by the fixed
// template: head with meta tags, heading, the body lines and the footer.
void BuildPage(const Text& title, const Text& keywords, const Text& description,
               std::span<const Text> pageTextLines, const Text& caption, const Text& homePage,
               LineList& pageLines);

}  // namespace quillmark
