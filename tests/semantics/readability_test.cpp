// The readability formulas on counts worked out by hand, and the counts of a text.

#include <gtest/gtest.h>

#include <cmath>

#include "semantics/readability.h"
#include "semantics/semantic_analysis.h"
#include "tests/semantics/fake_lemmatiser.h"
#include "text/codepage.h"

namespace quillmark::semantics {
namespace {

TEST(ReadabilityTest, FormulasOnHandCountedFigures) {
    // 100 words in 5 sentences, 200 syllables, 550 letters, 10 complex words:
    // ASL 20, ASW 2, L 550, S 5, complex 10 per 100 words.
    const Readability r = MeasureReadability(
        {.words = 100, .sentences = 5, .syllables = 200, .letters = 550, .complexWords = 10});
    EXPECT_NEAR(r.fleschReadingEase, 206.835 - 1.3 * 20 - 60.1 * 2, 1e-9);       // 60.635
    EXPECT_NEAR(r.gradeFk, 0.2365 * 20 + 16.9433 * 2 - 34.6679, 1e-9);           // 3.949
    EXPECT_NEAR(r.gradeCl, 0.0609 * 550 - 0.544 * 5 - 21.2046, 1e-9);            // 9.5704
    EXPECT_NEAR(r.gradeSmog, 1.9837 * std::sqrt(10.0 * 30 / 5) - 1.4327, 1e-9);  // 13.9332
    EXPECT_NEAR(r.gradeDc, 1.0964 * 10 + 0.1884 * 20 - 1.3481, 1e-9);            // 13.3839
    EXPECT_NEAR(r.gradeAri, 6.4631 * 5.5 + 0.2559 * 20 - 31.2201, 1e-9);         // 9.4450
    EXPECT_NEAR(r.grade, (r.gradeFk + r.gradeCl + r.gradeSmog + r.gradeDc + r.gradeAri) / 5, 1e-12);
    EXPECT_NEAR(r.grade, 10.0563, 1e-3);
    EXPECT_EQ(ReaderOfGrade(r.grade), "10–11 класс");
}

TEST(ReadabilityTest, NoWordsOrNoSentencesGiveZeroNeverNaN) {
    for (const ReadabilityCounts counts :
         {ReadabilityCounts{}, ReadabilityCounts{.words = 5, .syllables = 9, .letters = 20},
          ReadabilityCounts{.sentences = 3}}) {
        const Readability r = MeasureReadability(counts);
        for (const double value : {r.fleschReadingEase, r.grade, r.gradeFk, r.gradeCl, r.gradeSmog,
                                   r.gradeDc, r.gradeAri}) {
            EXPECT_EQ(value, 0.0);
        }
    }
}

TEST(ReadabilityTest, ReadersByGrade) {
    const std::pair<double, const char*> bands[] = {
        {-3.5, "1–3 класс"},   {3.99, "1–3 класс"},   {4.0, "4–6 класс"},    {6.99, "4–6 класс"},
        {7.0, "7–9 класс"},    {9.5, "7–9 класс"},    {10.0, "10–11 класс"}, {11.99, "10–11 класс"},
        {12.0, "1–3 курс"},    {14.99, "1–3 курс"},   {15.0, "4–6 курс"},    {17.99, "4–6 курс"},
        {18.0, "аспирантура"}, {40.0, "аспирантура"},
    };
    for (const auto& [grade, reader] : bands) EXPECT_EQ(ReaderOfGrade(grade), reader) << grade;
}

TEST(ReadabilityTest, SyllablesAreVowelLetters) {
    EXPECT_EQ(SyllablesOf(u"электрификация"), 7);
    EXPECT_EQ(SyllablesOf(u"взгляд"), 1);
    EXPECT_EQ(SyllablesOf(u"из-за"), 2);
    EXPECT_EQ(SyllablesOf(u"house"), 0);  // Latin vowels are no Russian syllables
    EXPECT_EQ(LettersOf(u"из-за"), 4);
    EXPECT_EQ(LettersOf(u"д'артаньян"), 9);
}

// The analysis counts them: sentences by its rules, letters and syllables of
// the words (not of numbers), words of 5 syllables or more.
TEST(ReadabilityTest, TheAnalysisCountsSentencesSyllablesAndLetters) {
    const Lexicon lexicon(std::make_unique<testing::FakeLemmatiser>(
                              std::map<std::string, std::vector<std::string>>{}),
                          {});
    // Sentences: "Электрификация всей страны!" "Кот спит 5 часов." "А ты?" and the
    // second line. Syllables 7+1+2 + 1+1+2 + 1+1 + 2 = 18 (ё counts); letters
    // 14+4+6 + 3+4+5 + 1+2 + 3 = 42; one complex word.
    const TextAnalysis analysis = AnalyseText(
        Utf8ToCp1251("Электрификация всей страны! Кот спит 5 часов. А ты?\r\nЕщё"), lexicon);
    const TextMetrics m = analysis.Metrics();
    EXPECT_EQ(m.words, 9);
    EXPECT_EQ(m.sentences, 4);
    EXPECT_EQ(m.syllables, 18);
    EXPECT_EQ(m.letters, 42);
    EXPECT_EQ(m.complexWords, 1);
    const Readability expected = MeasureReadability(
        {.words = 9, .sentences = 4, .syllables = 18, .letters = 42, .complexWords = 1});
    EXPECT_DOUBLE_EQ(m.fleschReadingEase, expected.fleschReadingEase);
    EXPECT_DOUBLE_EQ(m.readabilityGrade, expected.grade);
    EXPECT_DOUBLE_EQ(m.gradeSmog, expected.gradeSmog);
    EXPECT_EQ(AnalyseText("", lexicon).Metrics().sentences, 0);
}

}  // namespace
}  // namespace quillmark::semantics
