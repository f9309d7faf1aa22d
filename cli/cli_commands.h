#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/cli_arguments.h"
#include "page/page_encoding.h"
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

// A text argument of the page in the page's encoding (windows-1251 with
// references for what it lacks, or UTF-8 as typed), its line breaks (LF, CR LF
// or CR) written as CR LF like every other line of the page.
std::string PageArgument(std::string_view utf8, PageEncoding encoding = PageEncoding::Windows1251);

// The text of a named input (standard input for "-") decoded into
// windows-1251, in `choice` or the encoding detected (`isHtml`: a page's
// charset declaration counts). An empty input is a text without words; data
// whose text holds a NUL is refused with an Error: it is binary, or 16-bit
// text without a byte order mark.
Text ReadInput(const std::string& name, bool isHtml, EncodingChoice choice, std::istream& in);

// Hands over the decoded text of a named input in parts, after the checks of
// ReadInput, so that a large text is never held whole. The next parts are read
// and decoded while `part` works on the one before.
void ReadInputInParts(const std::string& name, std::istream& in, bool isHtml, EncodingChoice choice,
                      const std::function<void(std::string_view)>& part);

// True when the named input is an HTML page that the import strips of its tags.
bool IsStrippedOnImport(const std::string& name);

// An HTML page imported as the window imports it, after the same checks as any input.
LineList ImportHtmlPage(const std::string& fileName, EncodingChoice choice, std::istream& in);

}  // namespace quillmark::cli
