#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// Strips markup tags from one line of an HTML page. `insideTag` tells whether
// the line begins inside a tag that an earlier line opened, and on return
// whether the line ends inside a tag that it does not close.
Text StripTags(std::string_view line, bool& insideTag);

// The extension of a file name: from its last '.' to the end, unless a path
// separator ('/', '\\' or ':') stands after that '.'; empty when there is none.
std::string_view FileExtension(std::string_view fileName);

// True when the extension is exactly ".htm", ".HTM", ".html" or ".HTML".
bool IsHtmlPage(std::string_view fileName);

}  // namespace quillmark
