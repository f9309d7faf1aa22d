/*
 * Tests the word frequency analysis. It covers splitting lines into cleaned words by the stored
 * delimiter set, counting and ranking the words into a frequency list, filtering result rows by
 * strict length and repeat thresholds, and reporting progress. Find and EntryTexts wrap
 * FindFrequentWords with a throwaway or caller-given AnalysisState and a callback that records
 * each reported progress value. Fixed cases pin the order of ties, the handling of letter case,
 * the line splitting of a whole text and the reset between runs. Two randomized tests with fixed
 * seeds compare SortWordList against a collator-based std::sort, and the whole analysis against
 * literal::FindFrequentWords.
 */
#include "analysis/word_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "literal_model.h"
#include "text/codepage.h"
#include "text/collation.h"

namespace quillmark {
namespace {

// Lets the tests write Cyrillic words as UTF-8 literals; each one passes through Utf8ToCp1251
// before it meets the analysis.
Text W(const char* utf8) { return Utf8ToCp1251(utf8); }

// When state is null, a local AnalysisState takes the results, so callers that only want rows need
// not declare one; progress may be null as well.
std::vector<ResultRow> Find(const std::vector<Text>& lines, int minLength, int minRepeats,
                            AnalysisState* state = nullptr, std::vector<int>* progress = nullptr) {
    AnalysisState local;
    // The lambda captures the progress pointer by value and appends every value that the analysis
    // reports, in order.
    return FindFrequentWords(lines, minLength, minRepeats, state ? *state : local,
                             [progress](int value) {
                                 if (progress) progress->push_back(value);
                             });
}

// The tests expect ToText to give "count|word", e.g. "4|cats".
std::vector<Text> EntryTexts(const AnalysisState& state) {
    std::vector<Text> texts;
    for (const FrequencyEntry& entry : state.FrequencyList) texts.push_back(entry.ToText());
    return texts;
}

// Digits make up the first ten delimiters and tab and space the last two; the loop checks that
// brackets '[', '{', '}', the apostrophe and a handful of bytes above 0x7F are not delimiters, so
// they stay inside words.
TEST(WordDelimiters, HoldsTheFortyTwoStoredCharacters) {
    EXPECT_EQ(WordDelimiters.size(), 42u);
    EXPECT_EQ(WordDelimiters.substr(0, 10), "0123456789");
    EXPECT_EQ(WordDelimiters.substr(40), "\t ");
    for (const char kept : std::string("[{}'") + "\xAB\xBB\x96\x97\xA0\xAD\x85") {
        EXPECT_EQ(WordDelimiters.find(kept), std::string_view::npos) << kept;
    }
}

// Every space splits, so two spaces give an empty word and a leading space an empty first word,
// but a trailing space adds none. A tab is dropped rather than splitting ("one\ttwo" gives
// "onetwo"). Digits and most punctuation vanish, so "2005!" and "-" each leave an empty word,
// while '[', '{', '}', the quotes and the apostrophe stay.
TEST(SplitIntoWords, PiecesBetweenSpacesAreCleaned) {
    const struct {
        Text line;
        std::vector<Text> words;
    } cases[] = {
        {"alpha beta gamma", {"alpha", "beta", "gamma"}},
        {"word", {"word"}},
        {"", {}},
        {"a  b", {"a", "", "b"}},
        {" a", {"", "a"}},
        {"a ", {"a"}},
        {"one\ttwo three", {"onetwo", "three"}},
        {"2005! -", {"", ""}},
        {W("«Кто-то» сказал: [привет], {мир}; it's 2005!"),
         {W("«Ктото»"), W("сказал"), W("[привет"), W("{мир}"), "it's", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitIntoWords(c.line), c.words) << c.line;
}

// "cat" has length 3, not more than 3, so it never enters the frequency list. "dogs" with 3
// repeats is listed but gives no row, leaving only "cats" with 4.
TEST(FindFrequentWords, ThresholdsAreStrict) {
    AnalysisState state;
    const auto rows = Find({"cat cat cat cat cats cats cats cats dogs dogs dogs"}, 3, 3, &state);
    EXPECT_EQ(rows, (std::vector<ResultRow>{{"cats", 4}}));
    EXPECT_EQ(EntryTexts(state), (std::vector<Text>{"4|cats", "3|dogs"}));
    EXPECT_EQ(state.ResultCount, 1);
}

// Equal counts keep neither alphabetical nor input order in general: bravo lands before alpha and
// three before one, yet alpha, beta and gamma stay as given. These cases pin the order that the
// ranking produces.
TEST(FindFrequentWords, TiesComeInTheExchangeLoopsOrder) {
    EXPECT_EQ(Find({"alpha alpha bravo bravo charlie"}, 3, 0),
              (std::vector<ResultRow>{{"bravo", 2}, {"alpha", 2}, {"charlie", 1}}));
    AnalysisState state;
    Find({"one two", "two three"}, 2, 0, &state);
    EXPECT_EQ(EntryTexts(state), (std::vector<Text>{"2|two", "1|three", "1|one"}));
    EXPECT_EQ(Find({"alpha beta gamma"}, 3, 0),
              (std::vector<ResultRow>{{"alpha", 1}, {"beta", 1}, {"gamma", 1}}));
}

// One value is reported per ranked word as 100*i/n, truncated (three words give 0, 33, 66),
// followed by a final 0. Input with no words, including empty lines, reports only that 0.
TEST(FindFrequentWords, ProgressFollowsTheRanking) {
    const struct {
        std::vector<Text> lines;
        std::vector<int> progress;
    } cases[] = {
        {{"aaaa bbbb cccc dddd"}, {0, 25, 50, 75, 0}},
        {{"aaaa bbbb cccc"}, {0, 33, 66, 0}},
        {{"aaaa"}, {0, 0}},
        {{}, {0}},
        {{"", ""}, {0}},
    };
    for (const auto& c : cases) {
        std::vector<int> progress;
        Find(c.lines, 3, 0, nullptr, &progress);
        EXPECT_EQ(progress, c.progress);
    }
}

// With -1 the empty word (length 0) passes, and "x  y  z" holds two of them. With a repeat
// threshold of 1, only that pair of empty words gives a row.
TEST(FindFrequentWords, NegativeLengthThresholdCountsEmptyWords) {
    AnalysisState state;
    EXPECT_EQ(Find({"x  y  z"}, -1, 1, &state), (std::vector<ResultRow>{{"", 2}}));
    EXPECT_EQ(EntryTexts(state), (std::vector<Text>{"2|", "1|x", "1|y", "1|z"}));
    // With 0 the empty word is not longer than the threshold.
    EXPECT_EQ(Find({"x  y  z"}, 0, 0).size(), 3u);
}

// The capitalized form is counted apart from the lower-case form, and the ranking gives the same
// order wherever in the line it stands.
TEST(FindFrequentWords, LetterCaseFormsAreCountedApartAlwaysTheSameWay) {
    for (const Text& line :
         {W("Слово слово слово"), W("слово Слово слово"), W("слово слово Слово")}) {
        AnalysisState state;
        Find({line}, 3, 0, &state);
        EXPECT_EQ(EntryTexts(state), (std::vector<Text>{W("2|слово"), W("1|Слово")}));
    }
}

// CRLF, a lone CR and a lone LF each end a line; the trailing "\r\n\r\n" adds no words, so the
// text matches the four listed lines.
TEST(FindFrequentWords, TextFormSplitsLinesLikeTheLineList) {
    AnalysisState fromText;
    AnalysisState fromLines;
    const Text text = "alpha beta\r\nbeta \rgamma beta\nalpha\r\n\r\n";
    const auto rows = FindFrequentWordsInText(text, 3, 0, fromText);
    EXPECT_EQ(rows,
              FindFrequentWords(std::vector<Text>{"alpha beta", "beta ", "gamma beta", "alpha"}, 3,
                                0, fromLines));
    EXPECT_EQ(rows, (std::vector<ResultRow>{{"beta", 3}, {"alpha", 2}, {"gamma", 1}}));
    // The text ends at its first NUL byte.
    EXPECT_TRUE(FindFrequentWordsInText(std::string("\0alpha", 6), 3, 0, fromText).empty());
}

// The second run replaces both lists instead of adding to them, so "alpha" is gone.
TEST(FindFrequentWords, EachRunStartsAfresh) {
    AnalysisState state;
    Find({"alpha alpha"}, 3, 0, &state);
    Find({"beta"}, 3, 0, &state);
    EXPECT_EQ(EntryTexts(state), std::vector<Text>{"1|beta"});
    ASSERT_EQ(state.WordList.size(), 1u);
    EXPECT_EQ(state.WordList[0].word, "beta");
}

// Random texts over a small alphabet, so that words repeat, differ in case,
// hold delimiters, and include a soft hyphen, which the collation ignores:
// words equal to the collation but of different length.
Text RandomLine(std::mt19937& random) {
    // The three spaces weight the picks towards splits; the tab, digit, hyphen, dot and bar
    // exercise deletion, and "\xAD" is the soft hyphen named above.
    static const std::vector<Text> pieces = {"a",    "b", "A",    W("я"), W("Я"), W("ё"),
                                             W("е"), " ", " ",    " ",    "\t",   "1",
                                             "-",    ".", "\xAD", "|",    "'"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    Text line;
    for (int i = length(random); i > 0; --i) line += pieces[pick(random)];
    return line;
}

// Twenty thousand distinct words over nine pieces of length 0 to 9, so the empty word and
// case-only or soft-hyphen-only differences all occur.
TEST(SortWordList, ShortAndLongListsFollowTheCollation) {
    // Distinct words from a small alphabet, so that many differ only in case or
    // in a soft hyphen; long lists take another sorting path than short ones.
    std::mt19937 random(1251);
    const std::vector<Text> letters = {"a", "A", "b", W("я"), W("Я"), W("ё"), W("е"), "\xAD", "'"};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::uniform_int_distribution<int> length(0, 9);
    std::set<Text> distinct;
    while (distinct.size() < 20000) {
        Text word;
        for (int i = length(random); i > 0; --i) word += letters[pick(random)];
        distinct.insert(word);
    }
    std::vector<Text> all(distinct.begin(), distinct.end());
    std::shuffle(all.begin(), all.end(), random);
    const Collator& collator = CaseSensitiveCollator();
    // The sizes 50, 3000 and all 20000 make both the short and the long sorting paths run on the
    // same words.
    for (const std::size_t size : {std::size_t{50}, std::size_t{3000}, all.size()}) {
        std::vector<Text> expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size));
        std::sort(expected.begin(), expected.end(), [&](const Text& x, const Text& y) {
            const int c = collator.Compare(x, y);
            // Words that the collator calls equal fall back to byte order, which makes the
            // expected order total and unique.
            return c != 0 ? c < 0 : x < y;
        });
        std::vector<WordRun> runs;
        for (std::size_t i = 0; i < size; ++i) runs.push_back({all[i], 1});
        SortWordList(runs);
        std::vector<Text> sorted;
        for (const WordRun& run : runs) sorted.push_back(run.word);
        EXPECT_EQ(sorted, expected) << size << " words";
    }
}

// There are 1500 rounds of 0 to 12 lines, with both thresholds drawn from -1 to 3, so negative and
// zero thresholds are covered too.
TEST(FindFrequentWords, MatchesTheWordByWordRulesOnRandomTexts) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> lineCount(0, 12);
    std::uniform_int_distribution<int> threshold(-1, 3);
    for (int round = 0; round < 1500; ++round) {
        std::vector<Text> lines;
        for (int i = lineCount(random); i > 0; --i) lines.push_back(RandomLine(random));
        const int minLength = threshold(random);
        const int minRepeats = threshold(random);

        const literal::Analysis expected = literal::FindFrequentWords(lines, minLength, minRepeats);
        AnalysisState state;
        std::vector<int> progress;
        const auto rows = Find(lines, minLength, minRepeats, &state, &progress);

        // WordList stores runs of equal words; expanding each run by its multiplicity gives the
        // flat sorted list that the model keeps.
        std::vector<Text> expanded;
        for (const WordRun& run : state.WordList)
            expanded.insert(expanded.end(), run.multiplicity, run.word);
        ASSERT_EQ(expanded, expected.wordList) << "round " << round;
        ASSERT_EQ(EntryTexts(state), expected.frequencyList) << "round " << round;
        ASSERT_EQ(rows, expected.rows) << "round " << round;
        ASSERT_EQ(progress, expected.progress) << "round " << round;
        ASSERT_EQ(state.RepeatCount, expected.repeatCount) << "round " << round;
        ASSERT_EQ(state.ResultCount, expected.resultCount) << "round " << round;
    }
}

}  // namespace
}  // namespace quillmark
