#include "analysis/word_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "text/line_list.h"

namespace quillmark {
namespace {

using Counts = std::map<Text, std::int64_t>;

Counts ToCounts(std::vector<WordRun> words) {
    Counts counts;
    for (WordRun& run : words) {
        EXPECT_TRUE(counts.emplace(std::move(run.word), run.multiplicity).second) << "twice";
    }
    return counts;
}

// The words of a text as the rules read: lines by the line list rules, each
// split into cleaned pieces.
Counts ExpectedCounts(std::string_view text) {
    Counts counts;
    ForEachLine(text, [&counts](std::string_view line) {
        for (Text& word : SplitIntoWords(line)) ++counts[std::move(word)];
    });
    return counts;
}

// Many distinct words, so that the table grows several times, of every length
// around the sixteen bytes that a slot holds, with delimiters inside, Cyrillic
// bytes and every kind of line break.
Text RandomText(std::mt19937& random, int words) {
    static const std::string letters = "abcXYZ\xE0\xE1\xE2\xC0\xFF\xB8";
    static const std::vector<std::string> separators = {" ",  " ",  " ",  "  ", "\r\n", "\r",
                                                        "\n", "\t", ". ", ", ", "-",    "\r\n\r\n"};
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::uniform_int_distribution<std::size_t> separator(0, separators.size() - 1);
    std::uniform_int_distribution<int> digit(0, 30);
    Text text;
    for (int w = 0; w < words; ++w) {
        for (int i = length(random); i > 0; --i) {
            text += digit(random) == 0 ? '7' : letters[letter(random)];
        }
        text += separators[separator(random)];
    }
    return text;
}

TEST(WordCounter, CountsEveryDistinctWordAsTheRulesSplitThem) {
    std::mt19937 random(4);
    const Text text = RandomText(random, 60000);
    WordCounter counter;
    counter.AddText(text);
    const Counts counts = ToCounts(counter.TakeWords());
    EXPECT_GT(counts.size(), 20000u);
    EXPECT_EQ(counts, ExpectedCounts(text));
    // Taking the words leaves the counter empty and ready for another text.
    counter.AddText("alpha alpha");
    EXPECT_EQ(ToCounts(counter.TakeWords()), (Counts{{"alpha", 2}}));
}

TEST(WordCounter, LineBreaksAndNulAreOrdinaryInsideOneLine) {
    const Text line("ab\rc d\ne\0f  g", 13);
    WordCounter counter;
    counter.AddLine(line);
    Counts expected;
    for (Text& word : SplitIntoWords(line)) ++expected[std::move(word)];
    EXPECT_EQ(ToCounts(counter.TakeWords()), expected);
    EXPECT_EQ(expected.count(Text("d\ne\0f", 5)), 1u);
}

TEST(WordCounter, TextInPartsCountsAsTheWholeText) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        Text text = RandomText(random, 40);
        if (round % 4 == 0) text.insert(text.size() / 2, 1, '\0');  // the text ends there
        WordCounter whole;
        whole.AddText(text);
        const Counts expected = ToCounts(whole.TakeWords());
        ASSERT_EQ(expected, ExpectedCounts(text)) << "round " << round;

        // Cuts anywhere: inside words, between CR and LF, next to the NUL,
        // parts of a single byte and empty parts.
        WordCounter parts;
        std::uniform_int_distribution<std::size_t> partSize(0, round % 2 == 0 ? 3 : 40);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t size = std::min(partSize(random), text.size() - at);
            const Text part = text.substr(at, size);  // a copy that dies after the call
            parts.AddTextPart(part);
            at += size;
        }
        parts.EndText();
        ASSERT_EQ(ToCounts(parts.TakeWords()), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace quillmark
