#include "cli/semantic_commands.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_input.h"
#include "cli/table_output.h"
#include "semantics/semantic_analysis.h"
#include "text/error.h"

namespace quillmark::cli {
namespace {

using semantics::Lexicon;
using semantics::TextAnalysis;

// The thresholds, read before anything else so that a bad one is reported first.
semantics::CoreOptions CoreOptionsOf(const SemanticOptions& semantic) {
    semantics::CoreOptions options;
    options.minLength = ParseThreshold(semantic.minLength);
    options.minRepeats = ParseThreshold(semantic.minRepeats);
    options.keepFunctionWords = semantic.keepFunctionWords;
    options.groupForms = semantic.groupForms;
    return options;
}

}  // namespace

std::shared_ptr<const Lexicon> LoadLexicon(const SemanticOptions& options) {
    if (!options.functionWordsFile) {
        static const std::shared_ptr<const Lexicon> installed = Lexicon::LoadInstalled();
        return installed;
    }
    const std::shared_ptr<Lexicon> lexicon = Lexicon::LoadInstalled();
    lexicon->AddFunctionWordsFromFile(*options.functionWordsFile);
    return lexicon;
}

// FILE in the text box's form, analysed as it is read so that a large text is
// never held whole. The dictionaries are opened once the
// first part has passed the checks, so that an input that cannot be read fails
// at once.
AnalysedInput AnalyseInput(const CliCall& call, std::istream& in) {
    AnalysedInput input;
    std::unique_ptr<semantics::TextAnalyser> analyser;
    const auto start = [&] {
        input.lexicon = LoadLexicon(call.semantic);
        analyser = std::make_unique<semantics::TextAnalyser>(*input.lexicon);
    };
    ImportOptions options = InputOptions(call);
    options.textBoxLines = true;
    ReadInputInParts(call.file, in, options, [&](std::string_view part) {
        if (!analyser) start();
        analyser->Feed(part);
    });
    if (!analyser) start();
    input.analysis = analyser->Finish();
    return input;
}

void RunCore(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::CoreOptions options = CoreOptionsOf(call.semantic);
    const AnalysedInput input = AnalyseInput(call, in);
    // Function words, when kept, are marked as the window greys them.
    std::vector<std::string> columns = {"count", "percent", "headword", "forms"};
    if (options.keepFunctionWords) columns.emplace_back("function_word");
    // Row by row: the core of a large text has hundreds of thousands of rows.
    TableWriter table(out, call.format, call.csvStyle, std::move(columns));
    input.analysis.ForEachCoreRow(options, [&](const semantics::CoreRow& row) {
        const Cell cells[] = {row.count, Decimal{row.percent}, std::string_view(row.headword),
                              Counts{row.forms, "form"},
                              Mark{row.functionWord, semantics::FunctionWordMark}};
        table.Row(std::span(cells, options.keepFunctionWords ? 5 : 4));
    });
    table.Finish();
}

void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::CoreOptions options = CoreOptionsOf(call.semantic);
    const std::vector<semantics::PhraseRow> rows =
        AnalyseInput(call, in).analysis.Phrases(call.semantic.phraseWords, options);
    TableWriter table(out, call.format, call.csvStyle, {"count", "percent", "phrase", "wordings"});
    for (const semantics::PhraseRow& row : rows) {
        table.Row({row.count, Decimal{row.percent}, std::string_view(row.phrase),
                   Counts{row.wordings, "wording"}});
    }
    table.Finish();
}

void RunStats(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::TextMetrics m = AnalyseInput(call, in).analysis.Metrics();
    const std::pair<std::string_view, Cell> fields[] = {
        {"characters", m.characters},
        {"characters_without_spaces", m.charactersWithoutSpaces},
        {"words", m.words},
        {"distinct_words", m.distinctWords},
        {"distinct_lemmas", m.distinctLemmas},
        {"function_words", m.functionWords},
        {"water_percent", Decimal{m.waterPercent}},
        {"classic_nausea", Decimal{m.classicNausea}},
        {"academic_nausea", Decimal{m.academicNausea}},
    };
    WriteRecord(out, call.format, call.csvStyle, fields);
}

void RunDensity(const CliCall& call, std::istream& in, std::ostream& out) {
    const std::vector<std::string> keywords =
        semantics::SplitKeywords(call.semantic.densityKeywords.value_or(""));
    if (keywords.empty()) throw Error("No keywords given");
    semantics::CoreOptions options;
    options.groupForms = call.semantic.groupForms;
    const std::vector<semantics::DensityRow> rows =
        AnalyseInput(call, in).analysis.Density(keywords, options);
    TableWriter table(out, call.format, call.csvStyle,
                      {"keyword", "occurrences", "density", "too_dense"});
    for (const semantics::DensityRow& row : rows) {
        table.Row({std::string_view(row.keyword), row.occurrences, Decimal{row.density},
                   Mark{row.tooDense, "!"}});
    }
    table.Finish();
}

}  // namespace quillmark::cli
