// Keyword density: a keyword is found as the sequence of its words' groups,
// in consecutive words of one sentence; occurrences do not overlap (in
// "а а а" the keyword "а а" occurs once), so the density never exceeds 100 %.

#include <algorithm>

#include "semantics/analysis_data.h"
#include "semantics/normaliser.h"
#include "semantics/tokenizer.h"

namespace quillmark::semantics {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::int64_t CountOccurrences(const TextAnalysis::Data& d,
                              const std::vector<std::uint32_t>& groups) {
    const std::size_t size = groups.size();
    const std::uint32_t* group = d.wordGroup.data();
    std::vector<std::uint32_t> recent;  // the groups of the current sentence so far
    std::size_t lastEnd = 0;            // where the last occurrence ended in `recent`
    std::int64_t occurrences = 0;
    d.tokens.ForEach([&](std::uint32_t id) {
        if (id == detail::IdStream::SentenceMark) {
            recent.clear();
            lastEnd = 0;
            return;
        }
        recent.push_back(group[id]);
        const std::size_t end = recent.size();
        if (recent.back() != groups.back() || end < size || end - size < lastEnd) return;
        if (std::equal(groups.begin(), groups.end(),
                       recent.end() - static_cast<std::ptrdiff_t>(size))) {
            ++occurrences;
            lastEnd = end;
        }
    });
    return occurrences;
}

}  // namespace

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

std::vector<DensityRow> TextAnalysis::Density(std::span<const std::string> keywords) const {
    const Data& d = *data_;
    detail::Tokenizer tokenizer(detail::Tokenizer::Path::IcuOnly);
    detail::Tokens tokens;
    std::vector<DensityRow> rows;
    for (const std::string& given : keywords) {
        std::string_view keyword = given;
        while (!keyword.empty() && IsBlank(keyword.front())) keyword.remove_prefix(1);
        while (!keyword.empty() && IsBlank(keyword.back())) keyword.remove_suffix(1);
        DensityRow row;
        row.keyword = std::string(keyword);
        tokens.Clear();
        tokenizer.TokeniseUnicode(FromUtf8(keyword), tokens);
        row.keywordWords = static_cast<std::int64_t>(tokens.words.size());
        std::vector<std::uint32_t> groups;
        for (const detail::TokenisedWord& word : tokens.words) {
            groups.push_back(detail::GroupOfWord(d, tokens.Word(word)));
        }
        const bool present =
            !groups.empty() &&
            std::find(groups.begin(), groups.end(), detail::WordTable::NotFound) == groups.end();
        if (present) row.occurrences = CountOccurrences(d, groups);
        if (d.metrics.words > 0) {
            row.density = static_cast<double>(row.occurrences * row.keywordWords) /
                          static_cast<double>(d.metrics.words) * 100;
        }
        row.tooDense = row.density > DensityWarningPercent;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace quillmark::semantics
