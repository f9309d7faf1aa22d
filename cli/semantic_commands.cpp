#include "cli/semantic_commands.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/check_command.h"
#include "cli/cli_input.h"
#include "cli/table_output.h"
#include "semantics/semantic_analysis.h"
#include "text/error.h"

namespace quillmark::cli {

using semantics::Lexicon;
using semantics::TextAnalysis;

AnalysedInput AnalyseInput(const CliCall& call, std::istream& in,
                           const std::function<void(std::string_view)>& alsoTake) {
    AnalysedInput input;
    std::unique_ptr<semantics::TextAnalyser> analyser;
    const auto start = [&] {
        input.lexicon = LoadLexicon(call.semantic);
        analyser = std::make_unique<semantics::TextAnalyser>(*input.lexicon);
    };
    ReadTextBoxParts(call, in, [&](std::string_view part) {
        if (!analyser) start();
        analyser->Feed(part);
        if (alsoTake) alsoTake(part);
    });
    if (!analyser) start();
    input.analysis = analyser->Finish();
    return input;
}

namespace {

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

void ReadTextBoxParts(const CliCall& call, std::istream& in,
                      const std::function<void(std::string_view)>& part) {
    ImportOptions options = InputOptions(call);
    options.textBoxLines = true;
    ReadInputInParts(call.file, in, options, part);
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

void RunStats(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err) {
    // The checks' own files are read first, so that a bad one is reported before the text.
    CheckSetup setup(call);
    const semantics::CheckOptions checkOptions = CountingOptions(call);
    const CheckedInput input = setup.Run(call, in, checkOptions, err);
    semantics::TextMetrics m = input.analysis.Metrics();
    semantics::AddFindingCounts(input.counts, m);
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
        {"sentences", m.sentences},
        {"syllables", m.syllables},
        {"letters", m.letters},
        {"complex_words", m.complexWords},
        {"flesch_reading_ease", Decimal{m.fleschReadingEase}},
        {"readability_grade", Decimal{m.readabilityGrade}},
        {"grade_fk", Decimal{m.gradeFk}},
        {"grade_cl", Decimal{m.gradeCl}},
        {"grade_smog", Decimal{m.gradeSmog}},
        {"grade_dc", Decimal{m.gradeDc}},
        {"grade_ari", Decimal{m.gradeAri}},
        {"spelling_errors", m.spellingErrors},
        {"style_findings", m.styleFindings},
        {"long_sentences", m.longSentences},
        {"repeats", m.repeats},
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
