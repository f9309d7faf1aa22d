#pragma once

#include <cstdint>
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
void RunEncoding(const CliCall& call, std::istream& in, std::ostream& out);

// A threshold as the threshold edits take it: empty means 0, anything else
// goes through StrToInt after conversion to windows-1251.
std::int32_t ParseThreshold(std::string_view utf8);

// A text argument of the page in windows-1251, its line breaks (LF, CR LF or
// CR) written as CR LF like every other line of the page.
Text PageArgument(std::string_view utf8);

// The text of a named input (standard input for "-") decoded into
// windows-1251, in `choice` or the encoding detected (`isHtml`: a page's
// charset declaration counts). An empty input is a text without words; data
// whose text holds a NUL is refused with an Error: it is binary, or 16-bit
// text without a byte order mark.
Text ReadInput(const std::string& name, bool isHtml, EncodingChoice choice, std::istream& in);

}  // namespace quillmark::cli
