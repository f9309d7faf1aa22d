#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// The encodings a page can be saved in.
enum class PageEncoding { Windows1251, Utf8 };

// The page's text (windows-1251, as built or as the user edited it) with its
// first charset declaration ("charset=windows-1251" or "charset=utf-8") naming
// `encoding`; a text without one is returned as it is.
Text DeclarePageCharset(std::string_view pageText, PageEncoding encoding);

// The bytes to save: a windows-1251 page exactly as it stands; a UTF-8 page
// converted, its declaration saying utf-8. Characters that had to become
// references stay references, which a browser shows as the characters.
std::string PageBytes(std::string_view pageText, PageEncoding encoding);

}  // namespace quillmark
