#pragma once

#include <string_view>

#include "text/text.h"

namespace quillmark {

// The encodings a page can be written in. A windows-1251 page holds a numeric
// character reference for each character the code page lacks; a UTF-8 page
// holds the characters themselves.
enum class PageEncoding { Windows1251, Utf8 };

// "charset=windows-1251" or "charset=utf-8": how a page declares its encoding.
std::string_view CharsetDeclaration(PageEncoding encoding);

// The page's text with its first charset declaration (either of the two
// above) naming `encoding`; a text without one is returned as it is. The
// declaration is ASCII, so the text may be in either encoding.
Text DeclarePageCharset(std::string_view pageText, PageEncoding encoding);

}  // namespace quillmark
