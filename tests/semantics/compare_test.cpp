// The comparison with competitors' pages on small fixtures whose figures are
// worked out by hand from the rules (rates per 1000 words, quartiles at
// position (N - 1) * q).

#include "semantics/compare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

#include "tests/semantics/fake_lemmatiser.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark::semantics {
namespace {

using testing::FakeLemmatiser;
using testing::Words;

Vocabulary Page(std::int64_t words, std::map<std::string, std::int64_t> counts) {
    Vocabulary page;
    page.words = words;
    for (const auto& [lemma, count] : counts) page.entries.push_back({lemma, lemma, count});
    return page;
}

const CompareRow* RowOf(const Comparison& comparison, std::string_view lemma) {
    for (const CompareRow& row : comparison.rows) {
        if (row.lemma == lemma) return &row;
    }
    return nullptr;
}

TEST(CompareTest, QuantilesInterpolateBetweenClosestRanks) {
    struct Case {
        std::vector<double> sorted;
        double q;
        double expected;
    };
    const Case cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.25, 7},
        {{7}, 0.75, 7},
        {{1, 2, 3, 4}, 0.25, 1.75},  // position 0.75
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{1, 2, 3, 4}, 0.75, 3.25},  // position 2.25
        {{0, 0, 10}, 0.75, 5},       // position 1.5
        {{0, 10, 20, 30, 40}, 0.25, 10},
        {{0, 10, 20, 30, 40}, 1.0, 40},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Quantile(c.sorted, c.q), c.expected)
            << c.sorted.size() << " values, q " << c.q;
    }
}

// Four pages of 1000 words: "сад" 10, 20, 30, 40 times (q1 17.5, median 25,
// q3 32.5 per 1000); "дом" on two pages (df 50); "лес" on one (df 25), whose
// q3 is 2 (position 2.25 of 0, 0, 0, 8). The text has 2000 words.
TEST(CompareTest, EachStatusByTheRules) {
    struct Case {
        const char* lemma;
        std::int64_t mine;
        CompareStatus status;
        bool listed;
    };
    const Case cases[] = {
        {"сад", 0, CompareStatus::Missing, true},
        {"сад", 30, CompareStatus::Under, true},  // 15 per 1000 < 17.5
        {"сад", 35, CompareStatus::Ok, true},     // exactly q1
        {"сад", 50, CompareStatus::Ok, true},
        {"сад", 65, CompareStatus::Ok, true},  // exactly q3
        {"сад", 70, CompareStatus::Over, true},
        {"дом", 0, CompareStatus::Missing, true},  // df exactly 50
        {"лес", 0, CompareStatus::Ok, false},      // df 25: absent is no fault
        {"лес", 4, CompareStatus::Ok, false},      // 2 per 1000 = q3
        {"лес", 10, CompareStatus::Over, true},    // over is listed whatever its df
        {"поле", 1, CompareStatus::Over, true},    // no page uses it at all
    };
    CompetitorPages pages(CompareOptions{});
    pages.Add(Page(1000, {{"сад", 10}, {"дом", 5}}));
    pages.Add(Page(1000, {{"сад", 40}, {"лес", 8}}));
    pages.Add(Page(1000, {{"сад", 20}, {"дом", 1}}));
    pages.Add(Page(1000, {{"сад", 30}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lemma) + " " + std::to_string(c.mine));
        const Comparison comparison = pages.Compare(Page(2000, {{c.lemma, c.mine}}));
        const CompareRow* row = RowOf(comparison, c.lemma);
        ASSERT_EQ(row != nullptr, c.listed);
        if (row == nullptr) continue;
        EXPECT_EQ(row->status, c.status);
        EXPECT_EQ(row->mine, c.mine);
        EXPECT_DOUBLE_EQ(row->minePer1000, c.mine / 2.0);
    }

    const Comparison comparison = pages.Compare(Page(2000, {}));
    const CompareRow& garden = *RowOf(comparison, "сад");
    EXPECT_EQ(garden.pages, 4);
    EXPECT_DOUBLE_EQ(garden.df, 100);
    EXPECT_DOUBLE_EQ(garden.median, 25);
    EXPECT_DOUBLE_EQ(garden.q1, 17.5);
    EXPECT_DOUBLE_EQ(garden.q3, 32.5);
    EXPECT_EQ(garden.targetMin, 35);  // round(17.5 * 2000 / 1000)
    EXPECT_EQ(garden.targetMax, 65);
    const CompareRow& house = *RowOf(comparison, "дом");
    EXPECT_DOUBLE_EQ(house.df, 50);
    EXPECT_DOUBLE_EQ(house.median, 0.5);  // 0, 0, 1, 5
    EXPECT_DOUBLE_EQ(house.q1, 0);
    EXPECT_DOUBLE_EQ(house.q3, 2);
    EXPECT_DOUBLE_EQ(comparison.length.median, 1000);
    EXPECT_EQ(comparison.length.mine, 2000);
}

TEST(CompareTest, RowsByDfThenMedianThenCollation) {
    CompetitorPages pages(CompareOptions{.words = 1, .groupForms = true, .minDf = 0});
    // In code point order ё would come after я.
    pages.Add(Page(100, {{"ёж", 1}, {"яма", 1}, {"ель", 1}, {"дуб", 5}, {"клён", 1}}));
    pages.Add(Page(100, {{"ёж", 1}, {"яма", 1}, {"ель", 1}, {"дуб", 1}}));
    const Comparison comparison = pages.Compare(Page(100, {}));
    std::vector<std::string> order;
    for (const CompareRow& row : comparison.rows) order.push_back(row.lemma);
    // дуб: df 100 and the highest median; ёж, ель, яма tie and sort as words
    // (ё as е, so ёж before ель); клён has df 50.
    EXPECT_EQ(order, (std::vector<std::string>{"дуб", "ёж", "ель", "яма", "клён"}));
}

// Pages added from two threads at once, in any order, give the rows that the
// same pages added one by one do: enough lemmas that the table grows while
// both add, a key whose name differs (a stem's) and names that tie.
TEST(CompareTest, PagesAddedFromTwoThreadsAtOnceGiveTheSameRows) {
    std::vector<Vocabulary> vocabularies;
    for (int p = 0; p < 40; ++p) {
        Vocabulary& page = vocabularies.emplace_back();
        page.words = 1000 + p;
        for (int l = 0; l < 3000; ++l) {
            if ((l + p) % 3 == 0) continue;
            const std::string lemma = "слово" + std::to_string(l % 1500 + (l < 1500 ? 0 : p));
            page.entries.push_back({lemma, lemma, 1 + (l * 7 + p) % 11});
        }
        // One stem, named on each page by another form; two pages use it most.
        page.entries.push_back(
            {"\x01лес", "лес" + std::string(p % 2 == 0 ? "а" : "ом"), p == 3 || p == 4 ? 9 : 2});
    }
    const Vocabulary mine = Page(2000, {{"слово7", 40}, {"слово1499", 1}, {"поле", 3}});
    const CompareOptions options{.words = 1, .groupForms = true, .minDf = 20};

    CompetitorPages oneByOne(options);
    for (const Vocabulary& page : vocabularies) oneByOne.Add(page);
    CompetitorPages together(options);
    // The last pages first, so that the order differs from the other's too.
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < vocabularies.size(); i = next++)
            together.Add(vocabularies[vocabularies.size() - 1 - i]);
    };
    std::jthread other(work);
    work();
    other.join();

    const Comparison expected = oneByOne.Compare(mine);
    const Comparison got = together.Compare(mine);
    ASSERT_EQ(got.rows.size(), expected.rows.size());
    ASSERT_GT(got.rows.size(), 1000u);
    for (std::size_t i = 0; i < got.rows.size(); ++i) {
        const CompareRow& a = got.rows[i];
        const CompareRow& b = expected.rows[i];
        SCOPED_TRACE(b.lemma);
        EXPECT_EQ(a.lemma, b.lemma);
        EXPECT_EQ(a.pages, b.pages);
        EXPECT_EQ(a.median, b.median);
        EXPECT_EQ(a.q1, b.q1);
        EXPECT_EQ(a.q3, b.q3);
        EXPECT_EQ(a.mine, b.mine);
        EXPECT_EQ(a.status, b.status);
    }
    // Of the pages that use it most (9 times), the name first in byte order.
    const CompareRow* forest = RowOf(got, "леса");
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->pages, 40);
    EXPECT_EQ(RowOf(got, "лесом"), nullptr);
    EXPECT_EQ(RowOf(got, "поле")->status, CompareStatus::Over);
    EXPECT_EQ(RowOf(got, "слово7")->mine, 40);
}

TEST(CompareTest, EmptyPageOnePageAndNoPage) {
    CompetitorPages none(CompareOptions{});
    EXPECT_THROW(none.Compare(Page(10, {{"сад", 1}})), Error);

    // One page: its rate is every quartile.
    CompetitorPages one(CompareOptions{});
    one.Add(Page(200, {{"сад", 3}}));
    const Comparison single = one.Compare(Page(0, {}));
    const CompareRow& garden = *RowOf(single, "сад");
    EXPECT_DOUBLE_EQ(garden.median, 15);
    EXPECT_DOUBLE_EQ(garden.q1, 15);
    EXPECT_DOUBLE_EQ(garden.q3, 15);
    EXPECT_EQ(garden.status, CompareStatus::Missing);
    EXPECT_DOUBLE_EQ(garden.minePer1000, 0);  // a text without words divides by nothing
    EXPECT_EQ(garden.targetMax, 0);

    // An empty page counts as a page of 0 words with every rate 0.
    one.Add(Page(0, {}));
    const Comparison two = one.Compare(Page(100, {{"сад", 1}}));
    EXPECT_DOUBLE_EQ(RowOf(two, "сад")->df, 50);
    EXPECT_DOUBLE_EQ(RowOf(two, "сад")->median, 7.5);
    EXPECT_DOUBLE_EQ(two.length.median, 100);
    EXPECT_DOUBLE_EQ(two.length.q1, 50);
}

std::shared_ptr<Lexicon> MakeLexicon() {
    return std::make_shared<Lexicon>(
        std::make_unique<FakeLemmatiser>(std::map<std::string, std::vector<std::string>>{
            {"сад", {"сад"}},
            {"сады", {"сад"}},
            {"саду", {"сад"}},
            {"яблоня", {"яблоня"}},
            {"яблони", {"яблоня"}},
            {"белая", {"белый"}},
            {"белые", {"белый"}},
        }),
        Words({"и", "в"}));
}

TEST(CompareTest, VocabularyGroupsFormsLeavesFunctionWordsOutAndKeysPhrasesByLemmas) {
    const auto lexicon = MakeLexicon();
    const TextAnalysis analysis =
        AnalyseText(Utf8ToCp1251("Сады и сад. Белая яблоня в саду. Белые яблони."), *lexicon);
    const auto counts = [](const Vocabulary& v) {
        std::map<std::string, std::int64_t> out;
        for (const Vocabulary::Entry& e : v.entries) out[e.shown] = e.count;
        return out;
    };
    const Vocabulary grouped = VocabularyOf(analysis, {});
    EXPECT_EQ(grouped.words, 9);
    EXPECT_EQ(counts(grouped),
              (std::map<std::string, std::int64_t>{{"сад", 3}, {"белый", 2}, {"яблоня", 2}}));
    EXPECT_EQ(counts(VocabularyOf(analysis, {.words = 1, .groupForms = false, .minDf = 50})),
              (std::map<std::string, std::int64_t>{{"сады", 1},
                                                   {"сад", 1},
                                                   {"саду", 1},
                                                   {"белая", 1},
                                                   {"белые", 1},
                                                   {"яблоня", 1},
                                                   {"яблони", 1}}));
    // "белая яблоня" and "белые яблони" are one phrase by their lemmas; the
    // phrase keeps the key of its lemmas whatever its wording.
    const Vocabulary phrases =
        VocabularyOf(analysis, {.words = 2, .groupForms = true, .minDf = 50});
    ASSERT_EQ(phrases.entries.size(), 1u);
    EXPECT_EQ(phrases.entries[0].count, 2);
    EXPECT_EQ(phrases.entries[0].key, "белый яблоня");

    // Words no dictionary knows meet by their stem across pages whose most
    // frequent form differs.
    const Vocabulary a =
        VocabularyOf(AnalyseText(Utf8ToCp1251("Штакетник штакетник штакетника"), *lexicon), {});
    const Vocabulary b =
        VocabularyOf(AnalyseText(Utf8ToCp1251("Штакетника штакетника"), *lexicon), {});
    ASSERT_EQ(a.entries.size(), 1u);
    ASSERT_EQ(b.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].key, b.entries[0].key);
    EXPECT_NE(a.entries[0].shown, b.entries[0].shown);
}

TEST(CompareTest, PagesAreReadOnceEachAndAFaultyPageIsNamed) {
    const auto lexicon = MakeLexicon();
    const std::map<std::string, std::string> files = {
        {"a.txt", "Сад и сады."}, {"b.txt", "Яблоня в саду."}, {"empty.txt", ""}};
    std::atomic<int> reads = 0;
    const PageReader read = [&](const std::string& name,
                                const std::function<void(std::string_view)>& part) {
        ++reads;
        const auto found = files.find(name);
        if (found == files.end()) throw FileError("Cannot open file " + name, "No such file");
        part(Utf8ToCp1251(found->second));
        return std::string("UTF-8");
    };
    CompetitorPages pages(CompareOptions{});
    const std::vector<std::string> names = {"a.txt", "missing.txt", "b.txt", "a.txt", "empty.txt"};
    int lastDone = 0;
    std::mutex progressLock;
    const std::vector<PageOutcome> outcomes =
        AddPageFiles(pages, names, read, *lexicon, {}, [&](int done, int total) {
            const std::lock_guard lock(progressLock);
            EXPECT_EQ(total, 4);
            lastDone = std::max(lastDone, done);
        });
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(lastDone, 4);
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].fileName, "a.txt");
    EXPECT_EQ(outcomes[0].words, 3);
    EXPECT_EQ(outcomes[0].encoding, "UTF-8");
    EXPECT_EQ(outcomes[1].error, "Cannot open file missing.txt: No such file");
    EXPECT_EQ(outcomes[2].words, 3);
    EXPECT_EQ(outcomes[3].fileName, "empty.txt");
    EXPECT_EQ(outcomes[3].words, 0);
    EXPECT_EQ(pages.Count(), 3);
    EXPECT_DOUBLE_EQ(RowOf(pages.Compare(Page(10, {})), "сад")->df, 200.0 / 3);

    std::stop_source stop;
    stop.request_stop();
    CompetitorPages cancelled(CompareOptions{});
    EXPECT_THROW(AddPageFiles(cancelled, names, read, *lexicon, stop.get_token()),
                 AnalysisCancelled);
}

TEST(CompareTest, EachPageReadIsHandedOverByItsPlaceAmongTheOutcomes) {
    const auto lexicon = MakeLexicon();
    const PageReader read = [](const std::string& name,
                               const std::function<void(std::string_view)>& part) {
        if (name == "missing.txt") throw FileError("Cannot open file " + name, "No such file");
        part(Utf8ToCp1251(name == "a.txt" ? "Сад и сады." : "Яблоня в саду у дома."));
        return std::string("UTF-8");
    };
    std::map<std::size_t, std::int64_t> handed;  // place: words
    const std::vector<std::string> names = {"a.txt", "missing.txt", "a.txt", "b.txt"};
    const std::vector<PageOutcome> outcomes = ReadPageFiles(
        names, read, *lexicon, CompareOptions{}, [&](std::size_t index, Vocabulary&& vocabulary) {
            EXPECT_FALSE(handed.contains(index));
            handed[index] = vocabulary.words;
        });
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(handed, (std::map<std::size_t, std::int64_t>{{0, 3}, {2, 5}}));
    EXPECT_EQ(outcomes[2].fileName, "b.txt");
    EXPECT_EQ(outcomes[2].words, 5);
}

}  // namespace
}  // namespace quillmark::semantics
