#include "analysis/word_analysis.h"

#include <algorithm>
#include <compare>
#include <cstring>
#include <utility>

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

// The case-sensitive sort keys of many words, in one buffer.
class SortKeys {
public:
    explicit SortKeys(const std::vector<WordRun>& words) {
        const Collator& collator = CaseSensitiveCollator();
        spans_.reserve(words.size());
        bytes_.reserve(words.size() * 24);
        for (const WordRun& run : words) {
            const std::size_t start = bytes_.size();
            collator.AppendSortKey(run.word, bytes_);
            spans_.push_back({start, bytes_.size() - start});
        }
    }

    std::size_t size() const { return spans_.size(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_).substr(spans_[i].offset, spans_[i].length);
    }

    // Puts the keys in the order given by original positions.
    void Reorder(const std::vector<std::size_t>& order) {
        std::vector<Span> reordered;
        reordered.reserve(order.size());
        for (const std::size_t i : order) reordered.push_back(spans_[i]);
        spans_ = std::move(reordered);
    }

private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    std::string bytes_;
    std::vector<Span> spans_;
};

// Sixteen bytes of a key as two numbers that order as the bytes do. Keys hold
// no zero byte, so zero padding keeps a shorter key first.
struct KeyPrefix {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    KeyPrefix() = default;
    explicit KeyPrefix(std::string_view key) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, key.data(), std::min(key.size(), sizeof bytes));
        for (int i = 0; i < 8; ++i) high = (high << 8) | bytes[i];
        for (int i = 8; i < 16; ++i) low = (low << 8) | bytes[i];
    }
    auto operator<=>(const KeyPrefix&) const = default;
};

// Puts the words in the order given by original positions. Gathering into a
// new list lets the reads from scattered places overlap, where following the
// permutation's cycles in place would wait for each in turn.
void ApplyOrder(std::vector<WordRun>& words, const std::vector<std::size_t>& order) {
    constexpr std::size_t kAhead = 8;
    std::vector<WordRun> ordered;
    ordered.reserve(words.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) __builtin_prefetch(&words[order[i + kAhead]]);
        ordered.push_back(std::move(words[order[i]]));
    }
    words = std::move(ordered);
}

// Sorts the runs and returns their case-sensitive sort keys in the new order.
// A case-sensitive key orders first as the case-insensitive comparison does and
// then by case, so one sort gives the case-insensitive order that the counting
// needs, with a fixed order among words that differ only in case (and bytes
// last, for words that the collation cannot tell apart at all).
SortKeys SortRuns(std::vector<WordRun>& words) {
    SortKeys keys(words);
    // Most comparisons are settled by the first sixteen key bytes, kept beside
    // the index so that sorting rarely reads the keys themselves.
    struct Item {
        KeyPrefix prefix;
        std::size_t index;
    };
    std::vector<Item> items;
    items.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) items.push_back({KeyPrefix(keys[i]), i});

    const auto less = [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int byKey = keys[a.index].compare(keys[b.index]);
        return byKey != 0 ? byKey < 0 : words[a.index].word < words[b.index].word;
    };
    // The radix passes walk their 65536 buckets four times whatever the number
    // of words; a short list is sorted faster without them.
    constexpr std::size_t kRadixFrom = 4096;
    if (items.size() < kRadixFrom) {
        std::sort(items.begin(), items.end(), less);
    } else {
        // First by the first eight key bytes, a radix sort in four passes of two
        // bytes; then each run of equal first bytes by everything else.
        std::vector<Item> buffer(items.size());
        std::vector<std::size_t> starts(std::size_t{1} << 16);
        for (int shift = 0; shift < 64; shift += 16) {
            std::fill(starts.begin(), starts.end(), 0);
            for (const Item& item : items) ++starts[(item.prefix.high >> shift) & 0xFFFF];
            std::size_t next = 0;
            for (std::size_t& start : starts) next += std::exchange(start, next);
            for (const Item& item : items)
                buffer[starts[(item.prefix.high >> shift) & 0xFFFF]++] = item;
            items.swap(buffer);
        }
        for (auto run = items.begin(); run != items.end();) {
            const auto runEnd = std::find_if(run + 1, items.end(), [&](const Item& item) {
                return item.prefix.high != run->prefix.high;
            });
            if (runEnd - run > 1) std::sort(run, runEnd, less);
            run = runEnd;
        }
    }

    std::vector<std::size_t> order(words.size());
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
    items = {};
    ApplyOrder(words, order);
    keys.Reorder(order);
    return keys;
}

// The counting rule applied word by word to the expanded list, done a run at
// a time: the copies inside a run all see an equal next word, the last copy
// compares with the first word of the next run.
void CountRunsWithKeys(AnalysisState& state, std::int32_t minWordLength, const SortKeys& keys) {
    const std::vector<WordRun>& words = state.WordList;
    state.FrequencyList.reserve(state.FrequencyList.size() + words.size());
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
    const SortKeys keys = SortRuns(state.WordList);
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

std::vector<ResultRow> FindFrequentCountedWords(std::vector<WordRun> words,
                                                std::int32_t minWordLength, std::int32_t minRepeats,
                                                AnalysisState& state,
                                                const ProgressCallback& progress) {
    Reset(state);
    return Analyse(std::move(words), minWordLength, minRepeats, state, progress);
}

}  // namespace quillmark
