#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quillmark {

// The characters removed from every word: digits, most ASCII punctuation, tab
// and space (42 characters as stored, 40 distinct). In stored order: the
// digits, then the punctuation, with '/' and '|' twice.
inline constexpr std::string_view WordDelimiters = "0123456789.,:;()\"-+=$\\/<>?!@#%^&*~`|_]/|\t ";

// One run of equal words of the sorted word list: the word and how often it
// stands there in a row. The word list is kept in this form because a large
// text holds few distinct words.
struct WordRun {
    Text word;
    std::int64_t multiplicity = 0;
};

// A frequency entry: the text "<count>|<word>".
struct FrequencyEntry {
    std::int32_t count = 0;
    Text word;
    Text ToText() const;
};

// A row of the results: a word (possibly empty) and its count.
struct ResultRow {
    Text word;
    std::int32_t count = 0;
    bool operator==(const ResultRow&) const = default;
};

// What an analysis leaves behind; the caller owns it and it is reset by each run.
struct AnalysisState {
    std::vector<WordRun> WordList;  // sorted; the cleaned words, empty and short ones included
    std::vector<FrequencyEntry> FrequencyList;  // ranked, every entry that the counting made
    std::int32_t RepeatCount = 0;
    std::int32_t ResultCount = 0;
};

// Receives the progress of the ranking, 0..99, and 0 once more at the end.
using ProgressCallback = std::function<void(int)>;

// Removes every delimiter character from a piece of a line.
Text CleanWord(std::string_view piece);

// The cleaned words of one line in order, empty ones included.
std::vector<Text> SplitIntoWords(std::string_view line);

// The whole analysis over lines of text.
std::vector<ResultRow> FindFrequentWords(std::span<const Text> lines, std::int32_t minWordLength,
                                         std::int32_t minRepeats, AnalysisState& state,
                                         const ProgressCallback& progress = {});

// The same over the lines of one text (split at CR LF, lone CR and lone LF),
// without copying them out first.
std::vector<ResultRow> FindFrequentWordsInText(std::string_view text, std::int32_t minWordLength,
                                               std::int32_t minRepeats, AnalysisState& state,
                                               const ProgressCallback& progress = {});

// The steps, for tests and benchmarks. CountRuns appends to state.FrequencyList
// from the sorted state.WordList; RankByCount reorders entries exactly as the
// exchange double loop over them does; SelectResults picks the rows.
void SortWordList(std::vector<WordRun>& words);
void CountRuns(AnalysisState& state, std::int32_t minWordLength);
void RankByCount(std::vector<FrequencyEntry>& entries, const ProgressCallback& progress = {});
std::vector<ResultRow> SelectResults(AnalysisState& state, std::int32_t minRepeats);

}  // namespace quillmark
