#include "cli/semantic_commands.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/check_command.h"
#include "cli/cli_commands.h"
#include "cli/table_output.h"
#include "semantics/semantic_analysis.h"
#include "text/error.h"

namespace quillmark::cli {
namespace {

using semantics::Lexicon;
using semantics::TextAnalysis;

// Parts of about this size go to the analyser.
constexpr std::size_t kFeedPart = std::size_t{1} << 20;

// An analysed input with the lexicon it was analysed with, which the analysis
// goes on reading.
struct AnalysedInput {
    std::shared_ptr<const Lexicon> lexicon;
    TextAnalysis analysis;
};

// FILE analysed. The dictionaries are opened once the first bytes have passed
// the checks, so that an input that cannot be read fails at once. `alsoTake`
// gets the same parts as the analysis.
AnalysedInput AnalyseInput(const CliCall& call, std::istream& in,
                           const std::function<void(std::string_view)>& alsoTake = {}) {
    AnalysedInput input;
    std::unique_ptr<semantics::TextAnalyser> analyser;
    const auto start = [&] {
        input.lexicon = LoadLexicon(call);
        analyser = std::make_unique<semantics::TextAnalyser>(*input.lexicon);
    };
    FeedInput(call, in, [&](std::string_view part) {
        if (!analyser) start();
        analyser->Feed(part);
        if (alsoTake) alsoTake(part);
    });
    if (!analyser) start();
    input.analysis = analyser->Finish();
    return input;
}

// The thresholds, read before anything else so that a bad one is reported first.
semantics::CoreOptions CoreOptionsOf(const CliCall& call) {
    semantics::CoreOptions options;
    options.minLength = ParseThreshold(call.minWordLength);
    options.minRepeats = ParseThreshold(call.minRepeats);
    options.keepFunctionWords = call.keepFunctionWords;
    options.groupForms = call.groupForms;
    return options;
}

}  // namespace

std::shared_ptr<const Lexicon> LoadLexicon(const CliCall& call) {
    if (!call.functionWordsFile) {
        static const std::shared_ptr<const Lexicon> installed = Lexicon::LoadInstalled();
        return installed;
    }
    const std::shared_ptr<Lexicon> lexicon = Lexicon::LoadInstalled();
    lexicon->AddFunctionWordsFromFile(*call.functionWordsFile);
    return lexicon;
}

void FeedInput(const CliCall& call, std::istream& in,
               const std::function<void(std::string_view)>& part) {
    TextBoxFeed feed(part);
    if (IsStrippedOnImport(call.file)) {
        for (const Text& line : ImportHtmlPage(call.file, call.encoding, in)) feed.Line(line);
    } else {
        ReadInputInParts(call.file, in, false, call.encoding,
                         [&feed](std::string_view bytes) { feed.Part(bytes); });
    }
    feed.End();
}

void TextBoxFeed::Part(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The LF of a CR LF split between two parts.
        if (afterCr_ && bytes[i] == '\n') {
            afterCr_ = false;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        if (end > i) {
            buffer_.append(bytes.substr(i, end - i));
            afterCr_ = false;
            lineStarted_ = true;
        }
        if (end == bytes.size()) break;
        // Every line break (CR LF, a lone CR, a lone LF) becomes CR LF.
        buffer_ += "\r\n";
        lineStarted_ = false;
        afterCr_ = bytes[end] == '\r';
        if (afterCr_ && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
            afterCr_ = false;
            ++end;
        }
        i = end + 1;
    }
    if (buffer_.size() >= kFeedPart) Pass();
}

void TextBoxFeed::Line(std::string_view line) {
    buffer_ += line;
    buffer_ += "\r\n";
    afterCr_ = false;
    lineStarted_ = false;
    if (buffer_.size() >= kFeedPart) Pass();
}

void TextBoxFeed::End() {
    // A last line without a break gets one, as every line of the text box has.
    if (lineStarted_) buffer_ += "\r\n";
    lineStarted_ = false;
    afterCr_ = false;
    Pass();
}

void TextBoxFeed::Pass() {
    if (!buffer_.empty()) sink_(buffer_);
    buffer_.clear();
}

void RunCore(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::CoreOptions options = CoreOptionsOf(call);
    const AnalysedInput input = AnalyseInput(call, in);
    // Row by row: the core of a large text has hundreds of thousands of rows.
    TableWriter table(out, call.format, {"count", "percent", "headword", "forms"});
    input.analysis.ForEachCoreRow(options, [&table](const semantics::CoreRow& row) {
        table.Row({row.count, Decimal{row.percent}, std::string_view(row.headword),
                   Counts{row.forms, "form"}});
    });
    table.Finish();
}

void RunPhrases(const CliCall& call, std::istream& in, std::ostream& out) {
    const semantics::CoreOptions options = CoreOptionsOf(call);
    const std::vector<semantics::PhraseRow> rows =
        AnalyseInput(call, in).analysis.Phrases(call.phraseWords, options);
    TableWriter table(out, call.format, {"count", "percent", "phrase", "wordings"});
    for (const semantics::PhraseRow& row : rows) {
        table.Row({row.count, Decimal{row.percent}, std::string_view(row.phrase),
                   Counts{row.wordings, "wording"}});
    }
    table.Finish();
}

void RunStats(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err) {
    // The checks' own files are read first, so that a bad one is reported before the text is read.
    CheckSetup setup(call);
    std::unique_ptr<semantics::TextChecker> checks;
    AnalysedInput input = AnalyseInput(call, in, [&](std::string_view part) {
        if (!checks) checks = setup.Start(LoadLexicon(call), CountingOptions(call), err);
        checks->Feed(part);
    });
    if (!checks) checks = setup.Start(input.lexicon, CountingOptions(call), err);
    checks->Finish();
    semantics::TextMetrics m = input.analysis.Metrics();
    semantics::AddFindingCounts(checks->counts(), m);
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
    WriteRecord(out, call.format, fields);
}

void RunDensity(const CliCall& call, std::istream& in, std::ostream& out) {
    const std::vector<std::string> keywords =
        semantics::SplitKeywords(call.densityKeywords.value_or(""));
    if (keywords.empty()) throw Error("No keywords given");
    const std::vector<semantics::DensityRow> rows =
        AnalyseInput(call, in).analysis.Density(keywords);
    TableWriter table(out, call.format, {"keyword", "occurrences", "density", "too_dense"});
    for (const semantics::DensityRow& row : rows) {
        table.Row({std::string_view(row.keyword), row.occurrences, Decimal{row.density},
                   Mark{row.tooDense, "!"}});
    }
    table.Finish();
}

}  // namespace quillmark::cli
