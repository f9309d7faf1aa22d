// Keyword density: a keyword is found as the sequence of its words' groups,
// in consecutive words of one sentence; occurrences do not overlap (in
// "а а а" the keyword "а а" occurs once), so the density never exceeds 100 %.

#include <algorithm>

#include "semantics/analysis_data.h"
#include "semantics/lemma_lookup.h"
#include "semantics/normaliser.h"
#include "semantics/tokeniser.h"

namespace quillmark::semantics {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A keyword as the groups of its words, with what the pass over the text
// found of it.
struct Pattern {
    std::vector<std::uint32_t> groups;
    std::size_t lastEnd = 0;  // where its last occurrence ended in the sentence
    std::int64_t occurrences = 0;
};

// The pass looks at its stop token once in this many words.
constexpr std::uint32_t kWordsBetweenStopChecks = 1 << 16;

// Counts every pattern in one pass over the text's words.
void CountOccurrences(const TextAnalysis::Data& d, bool groupForms, std::vector<Pattern>& patterns,
                      std::stop_token stop) {
    // A keyword of one word occurs as often as its group (or, not grouped, its
    // word): no pass over the words in their order.
    std::vector<Pattern*> inOrder;  // the keywords of several words
    for (Pattern& p : patterns) {
        if (p.groups.size() == 1) {
            p.occurrences = groupForms ? d.groups[p.groups[0]].count : d.words.Count(p.groups[0]);
        } else {
            inOrder.push_back(&p);
        }
    }
    if (inOrder.empty()) return;
    // Without grouping a word is its own group: its id.
    const std::uint32_t* group = groupForms ? d.wordGroup.data() : nullptr;
    std::vector<std::uint32_t> recent;  // the groups of the current sentence so far
    std::uint32_t untilStopCheck = kWordsBetweenStopChecks;
    d.tokens.ForEach([&](std::uint32_t id) {
        if (--untilStopCheck == 0) {
            if (stop.stop_requested()) throw AnalysisCancelled{};
            untilStopCheck = kWordsBetweenStopChecks;
        }
        if (id == detail::IdStream::SentenceMark) {
            recent.clear();
            for (Pattern* p : inOrder) p->lastEnd = 0;
            return;
        }
        recent.push_back(group != nullptr ? group[id] : id);
        const std::size_t end = recent.size();
        for (Pattern* p : inOrder) {
            const std::size_t size = p->groups.size();
            if (recent.back() != p->groups.back() || end < size || end - size < p->lastEnd)
                continue;
            if (std::equal(p->groups.begin(), p->groups.end(),
                           recent.end() - static_cast<std::ptrdiff_t>(size))) {
                ++p->occurrences;
                p->lastEnd = end;
            }
        }
    });
}

}  // namespace

bool DensityNeedsWordOrder(std::span<const std::string> keywords) {
    detail::Tokeniser tokeniser(detail::Tokeniser::Path::IcuOnly);
    detail::Tokens tokens;
    for (const std::string& keyword : keywords) {
        tokens.Clear();
        tokeniser.TokeniseUnicode(FromUtf8(keyword), tokens);
        if (tokens.words.size() > 1) return true;
    }
    return false;
}

std::vector<std::string> SplitKeywords(std::string_view line) {
    std::vector<std::string> keywords;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find_first_of(",\r\n", start);
        if (end == std::string_view::npos) end = line.size();
        std::string_view keyword = line.substr(start, end - start);
        while (!keyword.empty() && IsBlank(keyword.front())) keyword.remove_prefix(1);
        while (!keyword.empty() && IsBlank(keyword.back())) keyword.remove_suffix(1);
        if (!keyword.empty()) keywords.emplace_back(keyword);
        start = end + 1;
    }
    return keywords;
}

std::vector<DensityRow> TextAnalysis::Density(std::span<const std::string> keywords,
                                              const CoreOptions& options,
                                              std::stop_token stop) const {
    const Data& d = *data_;
    detail::Tokeniser tokeniser(detail::Tokeniser::Path::IcuOnly);
    detail::Tokens tokens;
    std::vector<DensityRow> rows;
    std::vector<Pattern> patterns;
    std::vector<std::size_t> patternOfRow;  // npos: a keyword the text cannot hold
    for (const std::string& given : keywords) {
        if (stop.stop_requested()) throw AnalysisCancelled{};
        std::string_view keyword = given;
        while (!keyword.empty() && IsBlank(keyword.front())) keyword.remove_prefix(1);
        while (!keyword.empty() && IsBlank(keyword.back())) keyword.remove_suffix(1);
        DensityRow row;
        row.keyword = std::string(keyword);
        tokens.Clear();
        tokeniser.TokeniseUnicode(FromUtf8(keyword), tokens);
        row.keywordWords = static_cast<std::int64_t>(tokens.words.size());
        Pattern pattern;
        for (const detail::TokenisedWord& word : tokens.words) {
            pattern.groups.push_back(detail::GroupOf(d, tokens.Word(word), options.groupForms));
        }
        const bool present = !pattern.groups.empty() &&
                             std::find(pattern.groups.begin(), pattern.groups.end(),
                                       detail::WordTable::NotFound) == pattern.groups.end();
        patternOfRow.push_back(present ? patterns.size() : std::string_view::npos);
        if (present) patterns.push_back(std::move(pattern));
        rows.push_back(std::move(row));
    }
    CountOccurrences(d, options.groupForms, patterns, stop);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        DensityRow& row = rows[r];
        if (patternOfRow[r] != std::string_view::npos)
            row.occurrences = patterns[patternOfRow[r]].occurrences;
        if (d.metrics.words > 0) {
            row.density = static_cast<double>(row.occurrences * row.keywordWords) /
                          static_cast<double>(d.metrics.words) * 100;
        }
        row.tooDense = row.density > DensityWarningPercent;
    }
    return rows;
}

}  // namespace quillmark::semantics
