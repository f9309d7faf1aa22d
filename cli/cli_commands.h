#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/cli_arguments.h"
#include "text/text.h"

namespace quillmark::cli {

// The commands of the tool. Each reads what the call names ("-" from `in`),
// writes its result to `out` (or to the output file) and throws Error.
void RunWords(const CliCall& call, std::istream& in, std::ostream& out);
void RunStrip(const CliCall& call, std::istream& in, std::ostream& out);
void RunPage(const CliCall& call, std::istream& in, std::ostream& out);

// A threshold as the threshold edits take it: empty means 0, anything else
// goes through StrToInt after conversion to windows-1251.
std::int32_t ParseThreshold(std::string_view utf8);

// A text argument of the page in windows-1251, its line breaks (LF, CR LF or
// CR) written as CR LF like every other line of the page.
Text PageArgument(std::string_view utf8);

// The bytes of a named input, standard input for "-". An empty input is a
// text without words; data holding a NUL byte or beginning with a UTF-16 byte
// order mark is refused with an Error: it is binary or 16-bit text, not
// windows-1251.
std::string ReadInput(const std::string& name, std::istream& in);

// Hands over the bytes of a named input ("-": standard input) in parts, after
// the same checks as ReadInput, so that a large text is never held whole.
void ReadInputInParts(const std::string& name, std::istream& in,
                      const std::function<void(std::string_view)>& part);

// True when the named input is an HTML page that the import strips of its tags.
bool IsStrippedOnImport(const std::string& name);

// An HTML page imported as the window imports it, after the same check as any
// input; the file is read once.
LineList ImportHtmlPage(const std::string& fileName);

}  // namespace quillmark::cli
