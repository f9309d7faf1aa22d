#pragma once

#include <iosfwd>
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
// The SEO fields of an HTML page (any FILE is read as one): "field TAB value"
// rows for the title, description and keywords the page has, then one for
// each heading (h1 ... h6) in order.
void RunFields(const CliCall& call, std::istream& in, std::ostream& out);

// A text argument of the page in the page's encoding (windows-1251 with
// references for what it lacks, or UTF-8 as typed), its line breaks (LF, CR LF
// or CR) written as CR LF like every other line of the page.
std::string PageArgument(std::string_view utf8, PageEncoding encoding = PageEncoding::Windows1251);

}  // namespace quillmark::cli
