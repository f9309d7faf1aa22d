/*
 * Reference forms of the frequency analysis, the ranking loop and the tag stripper.
 * FindFrequentWords splits lines into words, sorts them with the case-sensitive collator and emits
 * one "count|word" entry for each run of equal words. It ranks the entries with the same exchange
 * loop that RankOrder runs over bare counts, then keeps those above minRepeats. StripTags carries
 * insideTag from one line into the next.
 */
#include "literal_model.h"

#include <algorithm>
#include <string>

#include "text/collation.h"

namespace quillmark::literal {
namespace {

std::vector<Text> SplitLine(const Text& line) {
    std::vector<Text> words;
    Text rest = line;
    for (std::size_t cut = 0; cut < line.size(); ++cut) {
        const std::size_t space = rest.find(' ');
        if (space == Text::npos) break;
        // The piece keeps its space; only the removal of WordDelimiters decides whether the space
        // stays, and only the last word goes through CleanWord.
        Text piece = rest.substr(0, space + 1);
        rest = rest.substr(space + 1);
        // Deleting the first occurrence of each delimiter in stored order until none is left.
        for (const char d : WordDelimiters) {
            for (std::size_t at = piece.find(d); at != Text::npos; at = piece.find(d)) {
                piece.erase(at, 1);
            }
        }
        words.push_back(piece);
    }
    if (!rest.empty()) words.push_back(CleanWord(rest));
    return words;
}

std::int32_t CountOf(const Text& entry) { return std::stoi(entry.substr(0, entry.find('|'))); }

}  // namespace

Analysis FindFrequentWords(const std::vector<Text>& lines, std::int32_t minWordLength,
                           std::int32_t minRepeats) {
    Analysis a;
    a.repeatCount = 1;
    for (const Text& line : lines) {
        for (Text& w : SplitLine(line)) a.wordList.push_back(std::move(w));
    }
    const Collator& sensitive = CaseSensitiveCollator();
    std::sort(a.wordList.begin(), a.wordList.end(), [&](const Text& x, const Text& y) {
        const int c = sensitive.Compare(x, y);
        // Collator ties fall back to plain string order, so the sorted list comes out in one fixed
        // order.
        return c != 0 ? c < 0 : x < y;
    });
    const auto& w = a.wordList;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (static_cast<std::int64_t>(w[i].size()) <= minWordLength) continue;
        // repeatCount starts at 1 for the current word; each equal successor adds one, so sorted
        // words "a a b" give "2|a" and then "1|b".
        if (i + 1 < w.size() && sensitive.Compare(w[i], w[i + 1]) == 0) {
            ++a.repeatCount;
        } else {
            a.frequencyList.push_back(std::to_string(a.repeatCount) + "|" + w[i]);
            ++a.resultCount;
            a.repeatCount = 1;
        }
    }
    auto& f = a.frequencyList;
    const std::size_t n = f.size();
    // Ends in descending count. After pass j the progress reads j*100/n, so it never reaches 100,
    // and an empty list reports only the final 0.
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i < n; ++i) {
            if (CountOf(f[j]) > CountOf(f[i])) std::swap(f[j], f[i]);
        }
        a.progress.push_back(static_cast<int>(j * 100 / n));
    }
    a.progress.push_back(0);
    a.resultCount = 0;
    for (const Text& entry : f) {
        const std::size_t bar = entry.find('|');
        const std::int32_t count = CountOf(entry);
        // The test is strictly above, so with minRepeats 1 only words seen twice or more become
        // rows.
        if (count > minRepeats) {
            a.rows.push_back({entry.substr(bar + 1), count});
            ++a.resultCount;
        }
    }
    return a;
}

std::vector<std::size_t> RankOrder(const std::vector<std::int32_t>& counts,
                                   std::vector<int>* progress) {
    const std::size_t n = counts.size();
    std::vector<std::size_t> at(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = i;
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i < n; ++i) {
            if (counts[at[j]] > counts[at[i]]) std::swap(at[j], at[i]);
        }
        if (progress) progress->push_back(static_cast<int>(j * 100 / n));
    }
    if (progress) progress->push_back(0);
    return at;
}

Text StripTags(Text line, bool& insideTag) {
    // A line that begins inside a tag and never closes it lies wholly inside it.
    if (insideTag && line.find('>') == Text::npos) return Text();
    // There is one pass for each unit of the original line. When the first '>' comes before the
    // first '<', no rule fires and the line stays as it is, e.g. "a > b <i>c</i>".
    const std::size_t passes = line.size();
    for (std::size_t pass = 0; pass < passes; ++pass) {
        const std::size_t lt = line.find('<');
        const std::size_t gt = line.find('>');
        const std::size_t a = lt == Text::npos ? 0 : lt + 1;  // positions count from 1
        const std::size_t b = gt == Text::npos ? 0 : gt + 1;
        if (insideTag && b != 0) {  // the closing cut acts alone
            line.erase(0, b);
            insideTag = false;
            continue;
        }
        if (a != 0 && b != 0 && b >= a) line.erase(a - 1, b - a + 1);
        // An unclosed '<' cuts the rest of the line and leaves the flag set: "if (a < b) x = 1;"
        // becomes "if (a ".
        if (a != 0 && b == 0) {
            line.erase(a - 1);
            insideTag = true;
        }
        // A '>' with no '<' drops everything up to it: "x>y>z" becomes "y>z", then "z".
        if (a == 0 && b != 0) line.erase(0, b);
    }
    return line;
}

}  // namespace quillmark::literal
