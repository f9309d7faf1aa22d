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

// The import options of a call's FILE: its encoding, a .docx or .odt read as
// its text, binary data refused; an HTML page stripped of its tags line by line
// (words, strip) or, for the semantic commands, read for its visible text
// unless --markup strip (and standard input read as a page with --html).
ImportOptions InputOptions(const CliCall& call);

// Whether the operand names a regular file, which can be read a second time
// (not standard input, a pipe or a device).
bool IsRegularFileOperand(const std::string& operand);

// Hands over the imported text of a FILE operand in parts, in order. The next
// parts are read and decoded on a second thread while `part` works on the one
// before (where no thread can be started, in turn).
void ReadInputInParts(const std::string& operand, std::istream& in, ImportOptions options,
                      const std::function<void(std::string_view)>& part);

// The whole imported text of a FILE operand, as lines.
LineList ReadInputLines(const std::string& operand, std::istream& in, ImportOptions options);

// True for core, phrases, stats and density.
bool IsSemanticCommand(CommandKind kind);

}  // namespace quillmark::cli
