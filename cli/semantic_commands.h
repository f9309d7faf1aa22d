#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "cli/cli_arguments.h"
#include "semantics/lexicon.h"

namespace quillmark::cli {

// The commands of the semantic analysis. Each reads FILE as `words` does ("-"
// from `in`), analyses the imported lines as the text box would hold them,
// writes its table to `out` in the call's format and throws Error.
void RunCore(const CliCall& call, std::istream& in, std::ostream& out);
void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out);
// stats also counts the findings of the text checks (`err` hears of a missing dictionary).
void RunStats(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err);
void RunDensity(const CliCall& call, std::istream& in, std::ostream& out);

// The dictionaries with the call's extra function words. Opening them takes a
// moment: the plain lexicon is opened once per process and kept.
std::shared_ptr<const semantics::Lexicon> LoadLexicon(const SemanticOptions& options);

// FILE as `words` reads it, handed over in parts in the text box's form.
void ReadTextBoxParts(const CliCall& call, std::istream& in,
                      const std::function<void(std::string_view)>& part);

}  // namespace quillmark::cli
