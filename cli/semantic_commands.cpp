/*
 * Provides the shared input path of the semantic commands and implements core, phrases, stats and
 * density. AnalyseInput reads FILE in parts, with text-box lines, and feeds each part to a
 * TextAnalyser. The lexicon is loaded only when the first part arrives, or after the input ends if
 * none came. Each command parses its own options before reading, then writes rows or a record
 * through the table output.
 */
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
#include "semantics/metric_norms.h"
#include "semantics/semantic_analysis.h"
#include "semantics/user_function_words.h"
#include "text/error.h"

namespace quillmark::cli {

using semantics::Lexicon;
using semantics::TextAnalysis;

AnalysedInput AnalyseInput(const CliCall& call, std::istream& in,
                           const std::function<void(std::string_view)>& alsoTake,
                           semantics::WordOrder wordOrder) {
    AnalysedInput input;
    std::unique_ptr<semantics::TextAnalyser> analyser;
    const auto start = [&] {
        input.lexicon = LoadLexicon(call.semantic);
        analyser = std::make_unique<semantics::TextAnalyser>(*input.lexicon, wordOrder);
    };
    ReadTextBoxParts(call, in, [&](std::string_view part) {
        // The lexicon and analyser are made on the first part, so a read that fails before any
        // part never loads the lexicon.
        if (!analyser) start();
        analyser->Feed(part);
        // The caller's extra consumer, if any, sees each part after the analyser has it.
        if (alsoTake) alsoTake(part);
    });
    // Input with no parts still gets an analyser, so Finish always has one to work on.
    if (!analyser) start();
    input.analysis = analyser->Finish();
    return input;
}

namespace {

// The thresholds, read before anything else so that a bad one is reported first.
semantics::CoreOptions CoreOptionsOf(const SemanticOptions& semantic) {
    semantics::CoreOptions options;
    // A bad threshold here fails before any input is read.
    options.minLength = ParseThreshold(semantic.minLength);
    options.minRepeats = ParseThreshold(semantic.minRepeats);
    options.keepFunctionWords = semantic.keepFunctionWords;
    options.groupForms = semantic.groupForms;
    return options;
}

}  // namespace

std::shared_ptr<const Lexicon> LoadLexicon(const SemanticOptions& options) {
    if (!options.functionWordsFile) {
        // The installed lexicon is loaded once per process and shared. The user's function words
        // are layered on top of it at every call.
        static const std::shared_ptr<const Lexicon> installed = Lexicon::LoadInstalled();
        // The user's own list (the one the window edits) is small and read on every call: it
        // may change between calls.
        return semantics::WithUserFunctionWords(installed);
    }
    // With a words file, a separate lexicon is loaded and extended, so the static shared one is
    // never changed.
    const std::shared_ptr<Lexicon> lexicon = Lexicon::LoadInstalled();
    lexicon->AddFunctionWordsFromFile(*options.functionWordsFile);
    return semantics::WithUserFunctionWords(lexicon);
}

void ReadTextBoxParts(const CliCall& call, std::istream& in,
                      const std::function<void(std::string_view)>& part) {
    ImportOptions options = InputOptions(call);
    // The text is split into lines as the window's text box splits it.
    options.textBoxLines = true;
    ReadInputInParts(call.file, in, options, part);
}

void RunCore(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::CoreOptions options = CoreOptionsOf(call.semantic);
    // Core needs no word order, so the analyser drops it.
    const AnalysedInput input = AnalyseInput(call, in, {}, semantics::WordOrder::Dropped);
    // Function words, when kept, are marked as the window greys them.
    std::vector<std::string> columns = {"count", "percent", "headword", "forms"};
    if (options.keepFunctionWords) columns.emplace_back("function_word");
    // Row by row: the core of a large text has hundreds of thousands of rows.
    TableWriter table(out, call.format, call.csvStyle, std::move(columns));
    input.analysis.ForEachCoreRow(options, [&](const semantics::CoreRow& row) {
        // Five cells are always built; the span keeps only the first four when function words are
        // not kept, matching the four columns.
        const Cell cells[] = {row.count, Decimal{row.percent}, std::string_view(row.headword),
                              Counts{row.forms, "form"},
                              Mark{row.functionWord, semantics::FunctionWordMark}};
        table.Row(std::span(cells, options.keepFunctionWords ? 5 : 4));
    });
    table.Finish();
}

void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::CoreOptions options = CoreOptionsOf(call.semantic);
    const AnalysedInput input = AnalyseInput(call, in);
    TableWriter table(out, call.format, call.csvStyle, {"count", "percent", "phrase", "wordings"});
    input.analysis.ForEachPhraseRow(
        call.semantic.phraseWords, options, [&](const semantics::PhraseRow& row) {
            table.Row({row.count, Decimal{row.percent}, std::string_view(row.phrase),
                       Counts{row.wordings, "wording"}});
        });
    table.Finish();
}

void RunStats(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err) {
    // The checks' own files are read first, so that a bad one is reported before the text.
    CheckSetup setup(call);
    const semantics::CheckOptions checkOptions = CountingOptions(call);
    const CheckedInput input = setup.Run(call, in, checkOptions, err);
    // The checks' finding counts are added into the metrics before they are written.
    semantics::TextMetrics m = input.analysis.Metrics();
    semantics::AddFindingCounts(input.counts, m);
    // The order of these fields is the order of the output.
    std::vector<std::pair<std::string_view, Cell>> fields = {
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
    // JSON names each normed metric's band beside it ("water_percent_band": "green"); the
    // lines of TSV and CSV stay as they are.
    std::vector<std::string> bandNames;
    if (call.format == OutputFormat::Json) {
        const std::span<const semantics::MetricNorm> norms = semantics::MetricNorms();
        // Reserving stops bandNames from reallocating, so the string_views into its strings held
        // by `fields` stay valid.
        bandNames.reserve(norms.size());
        for (const semantics::MetricNorm& norm : norms) {
            bandNames.push_back(std::string(norm.name) + "_band");
            // Each norm names, through a pointer to member, the metric whose value is banded.
            fields.emplace_back(bandNames.back(),
                                semantics::BandName(norm.norm.BandOf(m.*norm.value)));
        }
    }
    WriteRecord(out, call.format, call.csvStyle, fields);
}

void RunDensity(const CliCall& call, std::istream& in, std::ostream& out) {
    // With no --keywords the text is empty, so no keywords result and the command throws before
    // reading any input.
    const std::vector<std::string> keywords =
        semantics::SplitKeywords(call.semantic.densityKeywords.value_or(""));
    if (keywords.empty()) throw Error("No keywords given");
    semantics::CoreOptions options;
    options.groupForms = call.semantic.groupForms;
    // One-word keywords are counted from the groups: the words' order is kept only when needed.
    const semantics::WordOrder order = semantics::DensityNeedsWordOrder(keywords)
                                           ? semantics::WordOrder::Kept
                                           : semantics::WordOrder::Dropped;
    const std::vector<semantics::DensityRow> rows =
        AnalyseInput(call, in, {}, order).analysis.Density(keywords, options);
    TableWriter table(out, call.format, call.csvStyle,
                      {"keyword", "occurrences", "density", "too_dense"});
    for (const semantics::DensityRow& row : rows) {
        // "!" marks a keyword whose density is too high.
        table.Row({std::string_view(row.keyword), row.occurrences, Decimal{row.density},
                   Mark{row.tooDense, "!"}});
    }
    table.Finish();
}

}  // namespace quillmark::cli
