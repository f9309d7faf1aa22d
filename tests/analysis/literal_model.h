#pragma once

// Straightforward forms of the analysis and the stripper, written the way the
// rules read (word by word, pass by pass, the full exchange double loop). The
// tests compare the fast forms against them.

#include <vector>

#include "analysis/word_analysis.h"

namespace quillmark::literal {

struct Analysis {
    std::vector<Text> wordList;       // expanded, sorted
    std::vector<Text> frequencyList;  // "count|word", ranked
    std::int32_t repeatCount = 0;
    std::int32_t resultCount = 0;
    std::vector<ResultRow> rows;
    std::vector<int> progress;
};

Analysis FindFrequentWords(const std::vector<Text>& lines, std::int32_t minWordLength,
                           std::int32_t minRepeats);

// The exchange double loop over counts; returns the original index at each position.
std::vector<std::size_t> RankOrder(const std::vector<std::int32_t>& counts,
                                   std::vector<int>* progress = nullptr);

Text StripTags(Text line, bool& insideTag);

}  // namespace quillmark::literal
