#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "analysis/text_import.h"
#include "cli/cli_arguments.h"

namespace quillmark::cli {

// How the commands read their FILE and the page's text: through the import
// the window uses, with the checks a script needs (binary data is refused).

// The source a FILE operand names: "-" is standard input (`in`), which is never
// an HTML page.
TextSource SourceNamed(const std::string& operand, std::istream& in);

// The import options of a call's FILE: its encoding, tags stripped from an
// HTML page, binary data refused.
ImportOptions InputOptions(const CliCall& call);

// Hands over the imported text of a FILE operand in parts, in order. The next
// parts are read and decoded on a second thread while `part` works on the one
// before (where no thread can be started, in turn).
void ReadInputInParts(const std::string& operand, std::istream& in, ImportOptions options,
                      const std::function<void(std::string_view)>& part);

// The whole imported text of a FILE operand, as lines.
LineList ReadInputLines(const std::string& operand, std::istream& in, ImportOptions options);

}  // namespace quillmark::cli
