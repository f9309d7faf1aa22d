/*
 * Checks text analysis through its results: metrics, the core of words grouped by lemma, repeated
 * phrases and keyword density. It also checks that streaming a text in pieces gives the same
 * answer as analysing it whole. Texts are written in UTF-8 and converted to windows-1251 before
 * AnalyseText or TextAnalyser sees them. The Lexicon is built from a FakeLemmatiser with a fixed
 * form-to-lemma map and three function words. Tests that lower the chunk size through
 * detail::SetChunkSize put kChunkBytes back before they end, because that setting is shared by
 * later tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>

#include <unicode/coll.h>

#include "semantics/analysis_data.h"
#include "semantics/fake_lemmatiser.h"
#include "semantics/semantic_analysis.h"
#include "text/codepage.h"

namespace quillmark::semantics {
namespace {

using testing::FakeLemmatiser;
using testing::Words;

// стали maps to two lemmas to test how an ambiguous form is resolved. Words not in the map, such
// as котлеты, are grouped by stem instead. и, а and в are the function words.
std::shared_ptr<Lexicon> MakeLexicon() {
    return std::make_shared<Lexicon>(
        std::make_unique<FakeLemmatiser>(std::map<std::string, std::vector<std::string>>{
            {"наука", {"наука"}},
            {"науки", {"наука"}},
            {"науку", {"наука"}},
            {"растут", {"расти"}},
            {"любят", {"любить"}},
            {"сад", {"сад"}},
            {"сады", {"сад"}},
            {"саду", {"сад"}},
            {"яблоня", {"яблоня"}},
            {"яблони", {"яблоня"}},
            {"яблоню", {"яблоня"}},
            {"яблонями", {"яблоня"}},
            {"белая", {"белый"}},
            {"белые", {"белый"}},
            {"белую", {"белый"}},
            {"белыми", {"белый"}},
            {"цветет", {"цвести"}},
            {"сажают", {"сажать"}},
            {"стали", {"сталь", "стать"}},
            {"сталь", {"сталь"}},
            {"стать", {"стать"}},
        }),
        Words({"и", "а", "в"}));
}

TextAnalysis Analyse(const char* utf8, const Lexicon& lexicon) {
    return AnalyseText(Utf8ToCp1251(utf8), lexicon);
}

// Eleven words: наука ×4 in three forms, сад ×2, и ×2, а, растут, любят.
constexpr const char* kScience = "Наука и наука. Науки растут!\nСад и сады, а науку любят.";

TEST(AnalysisTest, MetricsByHand) {
    const auto lexicon = MakeLexicon();
    const TextMetrics m = Analyse(kScience, *lexicon).Metrics();
    // The text has 55 characters. Dropping the one line break gives 54, and dropping the nine
    // spaces as well gives 45.
    EXPECT_EQ(m.characters, 54);
    EXPECT_EQ(m.charactersWithoutSpaces, 45);
    EXPECT_EQ(m.words, 11);
    // Case is folded, so Наука and наука are one distinct word, leaving nine.
    EXPECT_EQ(m.distinctWords, 9);
    EXPECT_EQ(m.distinctLemmas, 6);  // наука сад и а расти любить
    EXPECT_EQ(m.functionWords, 3);
    // Water is the share of function words: и twice and а once, 3 of 11.
    EXPECT_DOUBLE_EQ(m.waterPercent, 3.0 / 11 * 100);
    // Classic nausea is the square root of the top lemma's count, наука at 4.
    EXPECT_DOUBLE_EQ(m.classicNausea, 2.0);              // sqrt(4)
    // The two lemmas counted are the rows that Core({}) shows below.
    EXPECT_DOUBLE_EQ(m.academicNausea, 6.0 / 11 * 100);  // наука 4 + сад 2
}

TEST(AnalysisTest, EmptyText) {
    const auto lexicon = MakeLexicon();
    for (const TextAnalysis& analysis :
         {TextAnalysis(), Analyse("", *lexicon), Analyse(" 12, -\r\n", *lexicon)}) {
        const TextMetrics m = analysis.Metrics();
        EXPECT_EQ(m.words, 0);
        EXPECT_EQ(m.waterPercent, 0);
        EXPECT_EQ(m.classicNausea, 0);
        EXPECT_TRUE(analysis.Core({}).empty());
        EXPECT_TRUE(analysis.Phrases(2, {}).empty());
        const std::vector<std::string> keywords = {"сад"};
        // Density still gives one row per keyword, with no occurrences.
        EXPECT_EQ(analysis.Density(keywords).at(0).occurrences, 0);
    }
}

std::string Show(const std::vector<CoreRow>& rows) {
    std::string out;
    for (const CoreRow& row : rows) {
        out +=
            row.headword + " " + std::to_string(row.count) + (row.functionWord ? "*" : "") + " (";
        for (std::size_t i = 0; i < row.forms.size(); ++i) {
            out += (i ? " " : "") + row.forms[i].form + ":" + std::to_string(row.forms[i].count);
        }
        out += ") ";
    }
    return out;
}

TEST(AnalysisTest, CoreGroupsFormsAndSetsFunctionWordsApart) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis = Analyse(kScience, *lexicon);
    const std::vector<CoreRow> rows = analysis.Core({});
    // With defaults, function words and lemmas seen once are left out. растут and любят go, while
    // сад with 2 stays.
    EXPECT_EQ(Show(rows), "наука 4 (наука:2 науки:1 науку:1) сад 2 (сад:1 сады:1) ");
    // Percent is the row count over all words: 4 of 11.
    EXPECT_DOUBLE_EQ(rows.at(0).percent, 4.0 / 11 * 100);

    // и appears only once function words are kept and minLength drops to 1.
    EXPECT_EQ(Show(analysis.Core({.keepFunctionWords = true, .minLength = 1})),
              "наука 4 (наука:2 науки:1 науку:1) и 2* (и:2) сад 2 (сад:1 сады:1) ");
    // Without grouping, each form is its own row, ordered by count and then alphabetically among
    // ties.
    EXPECT_EQ(Show(analysis.Core({.groupForms = false, .minLength = 1, .minRepeats = 1})),
              "наука 2 (наука:2) любят 1 (любят:1) науки 1 (науки:1) науку 1 (науку:1) "
              "растут 1 (растут:1) сад 1 (сад:1) сады 1 (сады:1) ");
    // A minimum length of 5 drops сад. Like every row, расти and любить are shown by lemma.
    EXPECT_EQ(Show(analysis.Core({.minLength = 5, .minRepeats = 1})),
              "наука 4 (наука:2 науки:1 науку:1) любить 1 (любят:1) расти 1 (растут:1) ");
}

TEST(AnalysisTest, AmbiguousFormTakesTheLemmaMoreFrequentInTheText) {
    const auto lexicon = MakeLexicon();
    // стали: сталь or стать; сталь stands alone twice, стать once.
    const TextAnalysis analysis = Analyse("стали сталь сталь стать стали", *lexicon);
    // стали joins сталь, which the text holds twice against стать once, making сталь 4.
    EXPECT_EQ(Show(analysis.Core({.minRepeats = 1})),
              "сталь 4 (стали:2 сталь:2) стать 1 (стать:1) ");
    // Unknown words group by stem and are shown by their most frequent form, never by the stem.
    const TextAnalysis cutlets = Analyse("Котлеты котлета котлеты котлетой", *lexicon);
    // The group is shown by котлеты, its most frequent form, with 2 of the 4.
    EXPECT_EQ(Show(cutlets.Core({})), "котлеты 4 (котлеты:2 котлета:1 котлетой:1) ");
    // A keyword form the text lacks finds the group by its stem.
    const std::vector<std::string> keywords = {"котлетами", "котлы"};
    const std::vector<DensityRow> density = cutlets.Density(keywords);
    // котлетами shares the group's stem and finds all 4. котлы does not and finds 0.
    EXPECT_EQ(density.at(0).occurrences, 4);
    EXPECT_EQ(density.at(1).occurrences, 0);
}

// Fifteen words in four sentences.
constexpr const char* kGarden =
    "Яблоня белая цветёт. Белая яблоня и яблони белые.\r\n"
    "Яблоню белую сажают в саду. Яблоня белая!";

std::string Show(const std::vector<PhraseRow>& rows) {
    std::string out;
    for (const PhraseRow& row : rows) {
        out += row.phrase + " " + std::to_string(row.count) + " (";
        for (std::size_t i = 0; i < row.wordings.size(); ++i) {
            out += (i ? ", " : "") + row.wordings[i].form + ":" +
                   std::to_string(row.wordings[i].count);
        }
        out += ") ";
    }
    return out;
}

TEST(AnalysisTest, PhrasesInsideSentencesWithoutFunctionWordsAtTheirEnds) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis = Analyse(kGarden, *lexicon);
    const std::vector<PhraseRow> pairs = analysis.Phrases(2, {});
    // Pairs with the same lemmas in the same order merge. Яблоня и and и яблони are left out
    // because a function word ends them, and цветёт Белая spans a sentence end.
    EXPECT_EQ(Show(pairs), "яблоня белая 4 (яблоня белая:2, яблони белые:1, яблоню белую:1) ");
    // Percent counts each word of a phrase: 4 occurrences × 2 words / 15 × 100.
    EXPECT_DOUBLE_EQ(pairs.at(0).percent, 4.0 * 2 / 15 * 100);
    EXPECT_EQ(Show(analysis.Phrases(2, {.groupForms = false})), "яблоня белая 2 (яблоня белая:2) ");
    // Function words may stand inside a three-word phrase, as in сажают в саду and яблоня и
    // яблони.
    EXPECT_EQ(
        Show(analysis.Phrases(3, {.minRepeats = 1})),
        "сажают в саду 1 (сажают в саду:1) яблоню белую сажают 1 (яблоню белую сажают:1) "
        "яблоня белая цветёт 1 (яблоня белая цветёт:1) яблоня и яблони 1 (яблоня и яблони:1) ");
    // No four-word run repeats, so the default threshold leaves nothing.
    EXPECT_TRUE(analysis.Phrases(4, {}).empty());
}

TEST(AnalysisTest, DensityOfKeywordsAsLemmaSequences) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis = Analyse(kGarden, *lexicon);
    const std::vector<std::string> keywords = SplitKeywords(
        " яблоня белая, сад,,белая яблоня , груша, цветет белая, яблонями белыми, 15");
    // The eight comma-separated parts include one empty part, which is dropped, and the rest are
    // trimmed, giving 7.
    ASSERT_EQ(keywords.size(), 7u);
    const std::vector<DensityRow> rows = analysis.Density(keywords);
    const auto expect = [&](std::size_t i, const char* keyword, std::int64_t words,
                            std::int64_t occurrences) {
        const DensityRow& row = rows.at(i);
        EXPECT_EQ(row.keyword, keyword);
        EXPECT_EQ(row.keywordWords, words) << keyword;
        EXPECT_EQ(row.occurrences, occurrences) << keyword;
        // Density is occurrences × keyword words / 15 text words × 100, and a row is too dense
        // above 3 percent.
        EXPECT_DOUBLE_EQ(row.density, words == 0 ? 0.0 : occurrences * words / 15.0 * 100)
            << keyword;
        EXPECT_EQ(row.tooDense, row.density > 3.0) << keyword;
    };
    expect(0, "яблоня белая", 2, 4);
    expect(1, "сад", 1, 1);
    // Word order matters: only the second sentence has белая before яблоня.
    expect(2, "белая яблоня", 2, 1);
    expect(3, "груша", 1, 0);
    expect(4, "цветет белая", 2, 0);     // across a sentence end
    expect(5, "яблонями белыми", 2, 4);  // forms the text lacks
    // "15" holds no word, so it has zero words and zero density.
    expect(6, "15", 0, 0);

    const std::vector<std::string> repeated = {"ура ура"};
    // Matches do not overlap: three ура give one "ура ура".
    EXPECT_EQ(Analyse("ура ура ура", *lexicon).Density(repeated).at(0).occurrences, 1);
}

TEST(AnalysisTest, DensityStopsWhenAsked) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis = Analyse(kGarden, *lexicon);
    const std::vector<std::string> keywords = {"яблоня белая", "сад"};
    std::stop_source stop;
    // A token that was never stopped lets Density finish with a row per keyword.
    EXPECT_EQ(analysis.Density(keywords, {}, stop.get_token()).size(), 2u);
    stop.request_stop();
    EXPECT_THROW(analysis.Density(keywords, {}, stop.get_token()), AnalysisCancelled);
}

// Forms are told apart with ё as е and shown as the text writes them most
// often, ё on a tie, on the plain path and through ICU (a reference, е with a
// combining diaeresis) alike; a dictionary's lemma stays as it is.
TEST(AnalysisTest, FormsAreShownAsTheTextWritesThemMost) {
    const auto lexicon = MakeLexicon();
    // ушёл 3 and ушел 1; ёлка 1 and елка 1; цветёт 2 and цветет 1.
    const TextAnalysis analysis = Analyse(
        "Ушёл, ушёл и ушел. Ёлка и елка! Сады цветёт, сады цветет.\n"
        "Ушёл&nbsp;сады, цвете\xCC\x88т.",
        *lexicon);
    // ушёл is 2 plus the one before &nbsp; in the second line, with ушел adding 1 for 4. ёлка wins
    // the tie with елка. The combining diaeresis form counts as цветёт.
    EXPECT_EQ(Show(analysis.Core({.minRepeats = 2})),
              "ушёл 4 (ушёл:4) сад 3 (сады:3) цвести 3 (цветёт:3) ёлка 2 (ёлка:2) ");
    EXPECT_EQ(Show(analysis.Core({.groupForms = false, .minRepeats = 2})),
              "ушёл 4 (ушёл:4) сады 3 (сады:3) цветёт 3 (цветёт:3) ёлка 2 (ёлка:2) ");
    // Сады цветёт, сады цветет and the second line's сады, цветёт make 3, since a comma does not
    // end a sentence.
    EXPECT_EQ(Show(analysis.Phrases(2, {})), "сады цветёт 3 (сады цветёт:3) ");
    // Whatever the spelling, a keyword finds every form.
    const std::vector<std::string> keywords = {"ушел", "ЁЛКА", "цвести"};
    // ушел and ЁЛКА match whatever the case and ё spelling, and цвести matches through its lemma.
    const std::vector<DensityRow> density = analysis.Density(keywords);
    EXPECT_EQ(density.at(0).occurrences, 4);
    EXPECT_EQ(density.at(1).occurrences, 2);
    EXPECT_EQ(density.at(2).occurrences, 3);
}

TEST(AnalysisTest, ReferencesAreReadAsCharacters) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis =
        Analyse("&laquo;Сад&raquo;&nbsp;&#8212; сад&#x2026; &#128512;", *lexicon);
    // Each reference is read as one character, so «, », the no-break space, — and … separate the
    // words without being words.
    EXPECT_EQ(Show(analysis.Core({})), "сад 2 (сад:2) ");
    EXPECT_EQ(analysis.Metrics().words, 2);
    EXPECT_EQ(analysis.Metrics().characters, 14);  // «Сад» NBSP — space сад… space 😀
}

std::string Summary(const TextAnalysis& analysis) {
    const TextMetrics m = analysis.Metrics();
    std::string out = std::to_string(m.characters) + " " +
                      std::to_string(m.charactersWithoutSpaces) + " " + std::to_string(m.words) +
                      " " + std::to_string(m.distinctWords) + " " + std::to_string(m.sentences) +
                      " | ";
    // The thresholds are set low so that any difference between two runs shows up in the summary.
    out += Show(analysis.Core({.keepFunctionWords = true, .minLength = 1, .minRepeats = 1}));
    out += "| " + Show(analysis.Phrases(2, {.minRepeats = 1}));
    out += "| " + Show(analysis.Phrases(3, {.minRepeats = 1}));
    return out;
}

TEST(AnalysisTest, PartsSplitAnywhereGiveTheWholeTextsAnalysis) {
    const auto lexicon = MakeLexicon();
    const Text text =
        Utf8ToCp1251(std::string(kGarden) + "\r\nСад&nbsp;и&#1105;&laquo;сады\r\n" + kScience);
    const std::string expected = Summary(AnalyseText(text, *lexicon));
    // Every split point from 0 to the full size is tried. Some fall inside &nbsp;, &#1105; or a CR
    // LF.
    for (std::size_t split = 0; split <= text.size(); ++split) {
        TextAnalyser analyser(*lexicon);
        analyser.Feed(std::string_view(text).substr(0, split));
        analyser.Feed(std::string_view(text).substr(split));
        ASSERT_EQ(Summary(analyser.Finish()), expected) << "split at " << split;
    }
    TextAnalyser byteByByte(*lexicon);
    // Feeding one byte at a time is the extreme case: every reference and line end is split.
    for (const char c : text) byteByByte.Feed(std::string_view(&c, 1));
    EXPECT_EQ(Summary(byteByByte.Finish()), expected);
}

TEST(AnalysisTest, LongLinesAreCutWithoutChangingTheResult) {
    const auto lexicon = MakeLexicon();
    Text line;
    // The result is about 700000 bytes with no line break. Fed in 4096-byte pieces, it makes the
    // analyser cut inside a line.
    for (int i = 0; line.size() < 700'000; ++i) {
        line += Utf8ToCp1251(i % 7 == 0 ? "Яблоня белая цветёт. " : "сад и сады, яблони белые ");
        if (i % 1000 == 0) line += "&nbsp;";
    }
    const std::string expected = Summary(AnalyseText(line, *lexicon));
    TextAnalyser analyser(*lexicon);
    for (std::size_t at = 0; at < line.size(); at += 4096) {
        analyser.Feed(std::string_view(line).substr(at, 4096));
    }
    EXPECT_EQ(Summary(analyser.Finish()), expected);
}

TEST(AnalysisTest, SmallChunksOnBothLanesGiveTheSameResult) {
    const auto lexicon = MakeLexicon();
    Text text;
    for (int i = 0; i < 40; ++i) {
        text += Utf8ToCp1251(std::string(kGarden) + "\r\n" + kScience + "\n");
        text += Utf8ToCp1251(std::string(i % 3 == 0 ? "Яблоня белая цветёт " : "сад и сады, ") +
                             std::string(3000, 'a') + " сад яблони белые\r\n");
    }
    const std::string expected = Summary(AnalyseText(text, *lexicon));
    // A chunk of 1000 bytes is shorter than the 3000-letter words. It is restored before the check
    // so a failure cannot leak into later tests.
    detail::SetChunkSize(1000);
    TextAnalyser analyser(*lexicon);
    for (std::size_t at = 0; at < text.size(); at += 37)
        analyser.Feed(std::string_view(text).substr(at, 37));
    const std::string chunked = Summary(analyser.Finish());
    detail::SetChunkSize(detail::kChunkBytes);
    EXPECT_EQ(chunked, expected);
}

TEST(AnalysisTest, SentencesAreCountedWhetherOrNotTheWordOrderIsKept) {
    const auto lexicon = MakeLexicon();
    // The second text's first chunk holds no word, and the next one starts
    // inside its line: its first word starts the first sentence all the same.
    const struct {
        Text text;
        std::int64_t sentences;
    } cases[] = {
        {Utf8ToCp1251(kScience), 3},
        {Text(5000, '7') + Utf8ToCp1251(" сад цветёт. Сад\r\nяблоня"), 3},
        {Text("12 34\n"), 0},
    };
    detail::SetChunkSize(1000);
    for (const auto& [text, sentences] : cases) {
        EXPECT_EQ(AnalyseText(text, *lexicon).Metrics().sentences, sentences);
        for (const WordOrder order : {WordOrder::Kept, WordOrder::Dropped}) {
            TextAnalyser analyser(*lexicon, order);
            for (std::size_t at = 0; at < text.size(); at += 37)
                analyser.Feed(std::string_view(text).substr(at, 37));
            EXPECT_EQ(analyser.Finish().Metrics().sentences, sentences)
                << (order == WordOrder::Kept ? "kept" : "dropped");
        }
    }
    detail::SetChunkSize(detail::kChunkBytes);
}

TEST(AnalysisTest, RowsTieInRussianAlphabeticalOrder) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis = Analyse(
        "яблоко apple Яма ёж 3d из-за изба и-за из за ягода Zebra ярус ель-ель ель е", *lexicon);
    std::vector<std::string> rows;
    for (const CoreRow& row : analysis.Core(
             {.groupForms = false, .keepFunctionWords = true, .minLength = 0, .minRepeats = 1})) {
        rows.push_back(row.headword);
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU's Russian collator gives the reference order that the rows must already follow.
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale("ru"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<std::string> expected = rows;
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        return collator->compareUTF8(a, b, status) == UCOL_LESS;
    });
    EXPECT_EQ(rows, expected);
    // Each of the 16 tokens gives its own row with minRepeats 1 and minLength 0.
    EXPECT_EQ(rows.size(), 16u);
}

TEST(AnalysisTest, CancellationAndProgress) {
    const auto lexicon = MakeLexicon();
    Text text;
    while (text.size() < 2'000'000) text += Utf8ToCp1251("Яблоня белая цветёт.\r\n");

    std::stop_source stopped;
    stopped.request_stop();
    // A token stopped before the call makes the analysis throw instead of returning.
    EXPECT_THROW(AnalyseText(text, *lexicon, stopped.get_token()), AnalysisCancelled);

    std::stop_source midway;
    std::vector<int> seen;
    EXPECT_THROW(AnalyseText(text, *lexicon, midway.get_token(),
                             [&](int value) {
                                 seen.push_back(value);
                                 // Stopping once progress reaches 30, and last seeing a value
                                 // below 80, shows that the analysis stops soon after the request.
                                 if (value >= 30) midway.request_stop();
                             }),
                 AnalysisCancelled);
    EXPECT_LT(seen.back(), 80);

    std::vector<int> progress;
    AnalyseText(text, *lexicon, {}, [&](int value) { progress.push_back(value); });
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // Progress runs from 0 to 100 and never goes back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST(AnalysisTest, EachDistinctWordIsLookedUpOnce) {
    auto lemmatiser =
        std::make_unique<FakeLemmatiser>(std::map<std::string, std::vector<std::string>>{});
    const FakeLemmatiser& fake = *lemmatiser;
    // The Lexicon owns the lemmatiser, so fake is kept to read its count after the move.
    const Lexicon lexicon(std::move(lemmatiser), {});
    Analyse("сад сад Сад сады сад", lexicon);
    // сад, Сад and сады give two lookups: case is folded first, and each distinct word is looked
    // up once even when the lemmatiser knows none.
    EXPECT_EQ(fake.lookups, 2);
}

}  // namespace
}  // namespace quillmark::semantics
