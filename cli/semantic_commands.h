#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "cli/cli_arguments.h"
#include "semantics/lexicon.h"
#include "semantics/semantic_analysis.h"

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

// An analysed input with the lexicon it was analysed with, which the analysis
// goes on reading.
struct AnalysedInput {
    std::shared_ptr<const semantics::Lexicon> lexicon;
    semantics::TextAnalysis analysis;
};

// FILE as `words` reads it, in the text box's form, analysed as it is read so
// that a large text is never held whole. The dictionaries are opened once the
// first part has passed the checks, so that an input that cannot be read fails
// at once. `alsoTake` gets the same parts as the analysis.
AnalysedInput AnalyseInput(const CliCall& call, std::istream& in,
                           const std::function<void(std::string_view)>& alsoTake = {});

// FILE as `words` reads it, handed over in parts in the text box's form.
void ReadTextBoxParts(const CliCall& call, std::istream& in,
                      const std::function<void(std::string_view)>& part);

}  // namespace quillmark::cli
