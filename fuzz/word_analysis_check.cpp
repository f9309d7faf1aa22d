/*
 * Compares FindFrequentWords with the literal model on the same lines and thresholds, checking the
 * word list, frequency list, result rows, progress reports and both counters. It then checks that
 * FindFrequentWordsInText matches FindFrequentWords run on SplitLines of the same text. The first
 * two bytes pick the length and repeat thresholds, and the rest is the text. Outcome puts both
 * implementations' results into one shape, so Difference can name the first field that disagrees.
 */
#include <array>
#include <cstdint>
#include <limits>

#include "analysis/word_analysis.h"
#include "checks.h"
#include "literal_model.h"
#include "text/line_list.h"

namespace quillmark::fuzz {
namespace {

// What one analysis gives, in the literal model's terms.
struct Outcome {
    std::vector<Text> wordList;
    std::vector<Text> frequencyList;
    std::int32_t repeatCount = 0;
    std::int32_t resultCount = 0;
    std::vector<ResultRow> rows;
    // Every value passed to the progress callback, in call order.
    std::vector<int> progress;
};

// Small thresholds make the interesting cases; the extremes must not break anything.
std::int32_t Threshold(unsigned char byte) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::array<std::int32_t, 16> kValues = {kMin, -9, -2, -1, 0, 0, 1,  1,
                                                      2,    2,  3,  3,  4, 6, 99, kMax};
    // Only the low four bits choose, and small values appear twice in the table, so they are drawn
    // more often: byte 0x2D gives index 13, which is 6.
    return kValues[byte & 15];
}

Outcome FromState(const AnalysisState& state, std::vector<ResultRow> rows,
                  std::vector<int> progress) {
    Outcome outcome;
    for (const WordRun& run : state.WordList) {
        // Runs are expanded into one entry per occurrence, so the word list compares as a plain
        // sequence; a multiplicity of zero or less adds nothing.
        for (std::int64_t k = 0; k < run.multiplicity; ++k) outcome.wordList.push_back(run.word);
    }
    for (const FrequencyEntry& entry : state.FrequencyList) {
        outcome.frequencyList.push_back(entry.ToText());
    }
    outcome.repeatCount = state.RepeatCount;
    outcome.resultCount = state.ResultCount;
    outcome.rows = std::move(rows);
    outcome.progress = std::move(progress);
    return outcome;
}

Outcome Fast(const LineList& lines, std::int32_t minLength, std::int32_t minRepeats) {
    AnalysisState state;
    std::vector<int> progress;
    auto rows = FindFrequentWords(lines, minLength, minRepeats, state,
                                  [&progress](int value) { progress.push_back(value); });
    return FromState(state, std::move(rows), std::move(progress));
}

Outcome FastFromText(std::string_view text, std::int32_t minLength, std::int32_t minRepeats) {
    AnalysisState state;
    std::vector<int> progress;
    auto rows = FindFrequentWordsInText(text, minLength, minRepeats, state,
                                        [&progress](int value) { progress.push_back(value); });
    return FromState(state, std::move(rows), std::move(progress));
}

Outcome Literal(const LineList& lines, std::int32_t minLength, std::int32_t minRepeats) {
    literal::Analysis a = literal::FindFrequentWords(lines, minLength, minRepeats);
    return {std::move(a.wordList), std::move(a.frequencyList), a.repeatCount,
            a.resultCount,         std::move(a.rows),          std::move(a.progress)};
}

std::string Texts(const std::vector<Text>& texts) {
    std::string out = std::to_string(texts.size()) + ":";
    // At most 20 texts are quoted after the full count, to keep messages short.
    for (std::size_t i = 0; i < texts.size() && i < 20; ++i) out += " " + Quoted(texts[i]);
    return out;
}

std::string Difference(const Outcome& got, const Outcome& expected) {
    // Checks run in a fixed order and only the first difference is reported; rows are compared
    // whole but described only by their count.
    if (got.wordList != expected.wordList) {
        return "word list " + Texts(got.wordList) + "; expected " + Texts(expected.wordList);
    }
    if (got.frequencyList != expected.frequencyList) {
        return "frequency list " + Texts(got.frequencyList) + "; expected " +
               Texts(expected.frequencyList);
    }
    if (got.rows != expected.rows) {
        return "rows differ: " + std::to_string(got.rows.size()) + " rows; expected " +
               std::to_string(expected.rows.size());
    }
    if (got.progress != expected.progress) return "progress reports differ";
    if (got.repeatCount != expected.repeatCount) {
        return "RepeatCount " + std::to_string(got.repeatCount) + "; expected " +
               std::to_string(expected.repeatCount);
    }
    if (got.resultCount != expected.resultCount) {
        return "ResultCount " + std::to_string(got.resultCount) + "; expected " +
               std::to_string(expected.resultCount);
    }
    return {};
}

// Lines cut at LF only, so that CR, NUL and every other byte also appear inside lines.
LineList LinesAtLineFeeds(std::string_view text) {
    LineList lines;
    std::size_t start = 0;
    // The <= keeps going once past a final LF, so empty text gives one empty line and "a\n" gives
    // {"a", ""}; "a\nb" gives {"a", "b"}.
    while (start <= text.size()) {
        // find returns npos for the last line; min turns it into the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string CheckWordAnalysis(std::string_view bytes) {
    // Both threshold bytes are needed; shorter inputs pass unchecked.
    if (bytes.size() < 2) return {};
    const std::int32_t minLength = Threshold(static_cast<unsigned char>(bytes[0]));
    const std::int32_t minRepeats = Threshold(static_cast<unsigned char>(bytes[1]));
    const std::string_view text = bytes.substr(2);
    const std::string thresholds =
        " (thresholds " + std::to_string(minLength) + " and " + std::to_string(minRepeats) + ")";

    // Cutting at LF only keeps CR inside lines, unlike SplitLines used for the text comparison
    // below.
    const LineList rawLines = LinesAtLineFeeds(text);
    std::string difference =
        Difference(Fast(rawLines, minLength, minRepeats), Literal(rawLines, minLength, minRepeats));
    if (!difference.empty()) return "lines: " + difference + thresholds;

    // The text form splits by the line list rules and must match the line form on those lines.
    difference = Difference(FastFromText(text, minLength, minRepeats),
                            Fast(SplitLines(text), minLength, minRepeats));
    if (!difference.empty()) return "text: " + difference + thresholds;
    return {};
}

}  // namespace quillmark::fuzz
