#pragma once

#include <string>
#include <string_view>

#include "text/text.h"
#include "text/text_file.h"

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

// Strips the tags from the lines of one HTML page, the inside-tag state clear
// at its start.
void StripPageLines(LineList& lines);

// Loads a text file as the text box shows it after an import: the file decoded
// into windows-1251 (its encoding detected unless one is chosen), split into
// lines, with the tags stripped when the file is an HTML page (the inside-tag
// state starts clear for every file). Throws Error("Cannot open file <name>")
// when the file cannot be read.
ImportedText ImportTextFile(const std::string& fileName, EncodingChoice choice = std::nullopt);

// The same for bytes already read, their tags stripped when they are an HTML page's.
ImportedText ImportTextBytes(std::string_view bytes, bool htmlPage,
                             EncodingChoice choice = std::nullopt);

}  // namespace quillmark
