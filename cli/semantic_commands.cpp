#include "cli/semantic_commands.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// The dictionaries with the call's extra function words. Opening them takes a
// moment: the plain lexicon is opened once per process and kept.
std::shared_ptr<const Lexicon> LoadLexicon(const CliCall& call) {
    if (!call.functionWordsFile) {
        static const std::shared_ptr<const Lexicon> installed = Lexicon::LoadInstalled();
        return installed;
    }
    const std::shared_ptr<Lexicon> lexicon = Lexicon::LoadInstalled();
    lexicon->AddFunctionWordsFromFile(*call.functionWordsFile);
    return lexicon;
}

// An analysed input with the lexicon it was analysed with, which the analysis
// goes on reading.
struct AnalysedInput {
    std::shared_ptr<const Lexicon> lexicon;
    TextAnalysis analysis;
};

// FILE as `words` reads it: an HTML page imported and stripped, anything else
// read in parts, so that a large text is never held whole. The dictionaries
// are opened once the first bytes have passed the checks, so that an input
// that cannot be read fails at once.
AnalysedInput AnalyseInput(const CliCall& call, std::istream& in) {
    AnalysedInput input;
    std::unique_ptr<semantics::TextAnalyser> analyser;
    const auto start = [&] {
        input.lexicon = LoadLexicon(call);
        analyser = std::make_unique<semantics::TextAnalyser>(*input.lexicon);
    };
    TextBoxFeed feed([&](std::string_view part) {
        if (!analyser) start();
        analyser->Feed(part);
    });
    if (IsStrippedOnImport(call.file)) {
        for (const Text& line : ImportHtmlPage(call.file, call.encoding, in)) feed.Line(line);
    } else {
        ReadInputInParts(call.file, in, false, call.encoding,
                         [&feed](std::string_view part) { feed.Part(part); });
    }
    feed.End();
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
    WriteRecord(out, call.format, fields);
}

void RunDensity(const CliCall& call, std::istream& in, std::ostream& out) {
    const std::vector<std::string> keywords =
        semantics::SplitKeywords(call.densityKeywords.value_or(""));
    if (keywords.empty()) throw Error("No keywords given");
    semantics::CoreOptions options;
    options.groupForms = call.groupForms;
    const std::vector<semantics::DensityRow> rows =
        AnalyseInput(call, in).analysis.Density(keywords, options);
    TableWriter table(out, call.format, {"keyword", "occurrences", "density", "too_dense"});
    for (const semantics::DensityRow& row : rows) {
        table.Row({std::string_view(row.keyword), row.occurrences, Decimal{row.density},
                   Mark{row.tooDense, "!"}});
    }
    table.Finish();
}

}  // namespace quillmark::cli
