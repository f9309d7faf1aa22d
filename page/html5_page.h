#pragma once

#include <string>
#include <string_view>

#include "page/page_builder.h"
#include "text/text.h"

namespace quillmark {

// Empties `pageLines` and fills it with a modern HTML5 page in `encoding`: the
// doctype, lang="ru", the charset, a viewport, the title, description and
// keywords, the title again as the heading, and the text's blocks (separated
// by blank lines) as paragraphs, with lines that start with "- " or "• " as
// list items. The texts are taken as plain text and escaped.
void BuildHtml5Page(PageEncoding encoding, const PageInputs& inputs, LineList& pageLines);

// `text` as HTML text or a double-quoted attribute value: "&", "<", ">" and
// '"' become references. A numeric character reference of a character a page
// may hold stays as it is: it is how a windows-1251 text holds a character
// the code page lacks.
void AppendEscaped(std::string_view text, std::string& out);

}  // namespace quillmark
