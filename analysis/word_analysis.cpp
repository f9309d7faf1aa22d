#include "analysis/word_analysis.h"

#include <algorithm>
#include <numeric>

#include "analysis/ranking.h"
#include "analysis/word_counter.h"
#include "text/collation.h"

namespace quillmark {

Text FrequencyEntry::ToText() const { return std::to_string(count) + "|" + word; }

Text CleanWord(std::string_view piece) {
    Text word;
    word.reserve(piece.size());
    for (const char c : piece) {
        if (WordDelimiters.find(c) == std::string_view::npos) word += c;
    }
    return word;
}

std::vector<Text> SplitIntoWords(std::string_view line) {
    std::vector<Text> words;
    std::string_view rest = line;
    for (std::size_t space = rest.find(' '); space != std::string_view::npos;
         space = rest.find(' ')) {
        words.push_back(CleanWord(rest.substr(0, space + 1)));
        rest.remove_prefix(space + 1);
    }
    if (!rest.empty()) words.push_back(CleanWord(rest));
    return words;
}

namespace {

// Case-sensitive sort keys of the sorted word list, one per run.
std::vector<std::string> SortKeys(const std::vector<WordRun>& words) {
    const Collator& collator = CaseSensitiveCollator();
    std::vector<std::string> keys;
    keys.reserve(words.size());
    for (const WordRun& run : words) keys.push_back(collator.SortKey(run.word));
    return keys;
}

// Sorts the runs and returns their case-sensitive sort keys in the new order.
// A case-sensitive key orders first as the case-insensitive comparison does and
// then by case, so one sort gives the case-insensitive order that the counting
// needs, with a fixed order among words that differ only in case (and bytes
// last, for words that the collation cannot tell apart at all).
std::vector<std::string> SortRuns(std::vector<WordRun>& words) {
    std::vector<std::string> keys = SortKeys(words);
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : words[a].word < words[b].word;
    });
    std::vector<WordRun> sortedWords;
    std::vector<std::string> sortedKeys;
    sortedWords.reserve(words.size());
    sortedKeys.reserve(words.size());
    for (const std::size_t i : order) {
        sortedWords.push_back(std::move(words[i]));
        sortedKeys.push_back(std::move(keys[i]));
    }
    words = std::move(sortedWords);
    return sortedKeys;
}

// The counting rule applied word by word to the expanded list, done a run at
// a time: the copies inside a run all see an equal next word, the last copy
// compares with the first word of the next run.
void CountRunsWithKeys(AnalysisState& state, std::int32_t minWordLength,
                       const std::vector<std::string>& keys) {
    const std::vector<WordRun>& words = state.WordList;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const WordRun& run = words[i];
        if (static_cast<std::int64_t>(run.word.size()) <= minWordLength) continue;
        state.RepeatCount += static_cast<std::int32_t>(run.multiplicity - 1);
        if (i + 1 < words.size() && keys[i + 1] == keys[i]) {
            ++state.RepeatCount;
        } else {
            state.FrequencyList.push_back({state.RepeatCount, run.word});
            ++state.ResultCount;
            state.RepeatCount = 1;
        }
    }
}

std::vector<ResultRow> Analyse(std::vector<WordRun> words, std::int32_t minWordLength,
                               std::int32_t minRepeats, AnalysisState& state,
                               const ProgressCallback& progress) {
    state.WordList = std::move(words);
    const std::vector<std::string> keys = SortRuns(state.WordList);
    CountRunsWithKeys(state, minWordLength, keys);
    RankByCount(state.FrequencyList, progress);
    return SelectResults(state, minRepeats);
}

void Reset(AnalysisState& state) {
    state.WordList.clear();
    state.FrequencyList.clear();
    state.ResultCount = 0;
    state.RepeatCount = 1;
}

}  // namespace

void SortWordList(std::vector<WordRun>& words) { SortRuns(words); }

void CountRuns(AnalysisState& state, std::int32_t minWordLength) {
    CountRunsWithKeys(state, minWordLength, SortKeys(state.WordList));
}

void RankByCount(std::vector<FrequencyEntry>& entries, const ProgressCallback& progress) {
    std::vector<std::int32_t> counts(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) counts[i] = entries[i].count;
    const std::vector<std::size_t> order = ExchangeRankOrder(counts, progress);
    std::vector<FrequencyEntry> ranked;
    ranked.reserve(entries.size());
    for (const std::size_t i : order) ranked.push_back(std::move(entries[i]));
    entries = std::move(ranked);
}

std::vector<ResultRow> SelectResults(AnalysisState& state, std::int32_t minRepeats) {
    state.ResultCount = 0;
    std::vector<ResultRow> rows;
    for (const FrequencyEntry& entry : state.FrequencyList) {
        if (entry.count > minRepeats) {
            rows.push_back({entry.word, entry.count});
            ++state.ResultCount;
        }
    }
    return rows;
}

std::vector<ResultRow> FindFrequentWords(std::span<const Text> lines, std::int32_t minWordLength,
                                         std::int32_t minRepeats, AnalysisState& state,
                                         const ProgressCallback& progress) {
    Reset(state);
    WordCounter counter;
    for (const Text& line : lines) counter.AddLine(line);
    return Analyse(counter.TakeWords(), minWordLength, minRepeats, state, progress);
}

std::vector<ResultRow> FindFrequentWordsInText(std::string_view text, std::int32_t minWordLength,
                                               std::int32_t minRepeats, AnalysisState& state,
                                               const ProgressCallback& progress) {
    Reset(state);
    WordCounter counter;
    counter.AddText(text);
    return Analyse(counter.TakeWords(), minWordLength, minRepeats, state, progress);
}

}  // namespace quillmark
