#pragma once

#include <iosfwd>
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

// A text argument of the page in windows-1251, its line breaks (LF, CR LF or
// CR) written as CR LF like every other line of the page.
Text PageArgument(std::string_view utf8);

}  // namespace quillmark::cli
