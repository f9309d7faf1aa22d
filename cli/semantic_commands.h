#pragma once

#include <iosfwd>

#include "cli/cli_arguments.h"

namespace quillmark::cli {

// The commands of the semantic analysis. Each reads FILE as `words` does ("-"
// from `in`), analyses the imported lines as the text box would hold them,
// writes its table to `out` in the call's format and throws Error.
void RunCore(const CliCall& call, std::istream& in, std::ostream& out);
void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out);
void RunStats(const CliCall& call, std::istream& in, std::ostream& out);
void RunDensity(const CliCall& call, std::istream& in, std::ostream& out);

}  // namespace quillmark::cli
