#pragma once

#include <iosfwd>
#include <memory>

#include "cli/cli_arguments.h"
#include "semantics/lexicon.h"
#include "semantics/semantic_analysis.h"

namespace quillmark::cli {

// The dictionaries with the call's extra function words. Opening them takes a
// moment: the plain lexicon is opened once per process and kept.
std::shared_ptr<const semantics::Lexicon> LoadLexicon(const SemanticOptions& options);

// An analysed input with the lexicon it was analysed with, which the analysis
// goes on reading.
struct AnalysedInput {
    std::shared_ptr<const semantics::Lexicon> lexicon;
    semantics::TextAnalysis analysis;
};

// FILE as the semantic commands read it (see below), analysed as it is read.
AnalysedInput AnalyseInput(const CliCall& call, std::istream& in);

// The commands of the semantic analysis. Each reads FILE as `words` does ("-"
// from `in`), analyses the imported lines as the text box would hold them,
// writes its table to `out` in the call's format and throws Error.
void RunCore(const CliCall& call, std::istream& in, std::ostream& out);
void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out);
void RunStats(const CliCall& call, std::istream& in, std::ostream& out);
void RunDensity(const CliCall& call, std::istream& in, std::ostream& out);

}  // namespace quillmark::cli
