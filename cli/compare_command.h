#pragma once

#include <iosfwd>

#include "cli/cli_arguments.h"

namespace quillmark::cli {

// `compare`: FILE against the competitors' pages. The rows go to `out` in the
// call's format; in TSV and CSV the pages that could not be read and the
// length line go to `err`, in JSON into the object beside the rows. Throws
// Error when there is no page to compare with.
void RunCompare(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quillmark::cli
