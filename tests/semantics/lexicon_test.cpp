/*
 * Tests the Lexicon: its built-in and file-extended function word lists, function words found by
 * form and through their lemma, and a lemmatiser that opens once in the background. The loading
 * tests run twice, with thread starts given and refused. They check that concurrent lookups all
 * wait for a single open, and that a failure to open is kept and thrown again by every later wait
 * and by analysis.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "semantics/fake_lemmatiser.h"
#include "semantics/function_words.h"
#include "semantics/semantic_analysis.h"
#include "temp_dir.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/threads.h"

namespace quillmark::semantics {
namespace {

using testing::FakeLemmatiser;
using testing::Words;

TEST(LexiconTest, BuiltInListHoldsEveryKindOfFunctionWord) {
    // The identity lemmatiser keys each word by itself, so only the list decides here.
    const Lexicon lexicon(Lemmatiser::Identity(), detail::BuiltInFunctionWords());
    // A preposition, a compound one, conjunctions, particles, pronoun forms, modal words;
    // ё listed as written is found as е.
    for (const char* word : {"в", "из-за", "и", "чтобы", "же", "не", "который", "которых", "ее",
                             "мне", "себя", "это", "еще", "можно", "должен", "был"}) {
        EXPECT_TRUE(lexicon.IsFunctionWord(FromUtf8(word))) << word;
    }
    // Ordinary words, signs and the empty word must each fail to match.
    for (const char* word : {"наука", "сад", "ка#", "#", ""}) {
        EXPECT_FALSE(lexicon.IsFunctionWord(FromUtf8(word))) << word;
    }
    EXPECT_GT(detail::BuiltInFunctionWords().size(), 300u);
}

TEST(LexiconTest, ExtendedFromAFileInUtf8OrWindows1251) {
    const quillmark::testing::TempDir dir;
    Lexicon lexicon(Lemmatiser::Identity(), Words({"и"}));
    // One file carries a BOM, CRLF endings, a comment line, capitals, ё and two words on a line
    // joined by a comma; each must still be read.
    lexicon.AddFunctionWordsFromFile(
        dir.Write("utf8.txt", "\xEF\xBB\xBF# свои слова\r\nСад\nЁлка, ТИПА\n"));
    // The same reader must also take Windows-1251 bytes, with no BOM to mark them.
    lexicon.AddFunctionWordsFromFile(dir.Write("cp1251.txt", Utf8ToCp1251("Котлета\r\n")));
    for (const char* word : {"и", "сад", "елка", "типа", "котлета"}) {
        EXPECT_TRUE(lexicon.IsFunctionWord(FromUtf8(word))) << word;
    }
    EXPECT_FALSE(lexicon.IsFunctionWord(FromUtf8("свои")));  // in a comment

    const std::string missing = dir.File("missing.txt");
    // A missing file throws an Error whose message names the path.
    try {
        lexicon.AddFunctionWordsFromFile(missing);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing);
    }
}

TEST(LexiconTest, FunctionWordsAreHonouredByForm) {
    // Function words by their form, and through their lemma: мной is not listed but its lemma is.
    auto lemmatiser =
        std::make_unique<FakeLemmatiser>(std::map<std::string, std::vector<std::string>>{
            {"мной", {"я"}}, {"уже", {"узкий", "уже"}}, {"узкий", {"узкий"}}});
    // уже is listed by its form. мной is found only through its lemma я. узкий is not a function
    // word, even though уже offers it as a lemma.
    const Lexicon lexicon(std::move(lemmatiser), Words({"я", "уже"}));
    const TextAnalysis analysis = AnalyseText(Utf8ToCp1251("Я и мной уже узкий"), lexicon);
    EXPECT_EQ(analysis.Metrics().functionWords, 3);  // я, мной, уже
    std::string rows;
    for (const CoreRow& row :
         analysis.Core({.keepFunctionWords = true, .minLength = 1, .minRepeats = 1})) {
        // An asterisk marks function-word rows. и gets none because this lexicon's list lacks it.
        rows += row.headword + (row.functionWord ? "* " : " ");
    }
    EXPECT_EQ(rows, "я* и уже* узкий ");
}

// Refuses thread starts for the test's scope and lifts the refusal on destruction, even if an
// assertion leaves the test early.
struct RefusedStarts {
    explicit RefusedStarts(bool refuse) { quillmark::testing::RefuseThreadStarts(refuse); }
    ~RefusedStarts() { quillmark::testing::RefuseThreadStarts(false); }
};

// With threads refused (as under a process limit) the dictionaries open in the first wait.
class LexiconLoading : public ::testing::TestWithParam<bool> {
protected:
    bool ThreadsRefused() const { return GetParam(); }
};

TEST_P(LexiconLoading, OpensInTheBackgroundOnceAndWaitsOnlyWhenAsked) {
    const RefusedStarts refused(ThreadsRefused());
    // Held shut until the test has seen the lexicon not ready; nothing to hold without a thread.
    std::atomic<bool> gate{ThreadsRefused()};
    std::atomic<int> opens{0};
    const Lexicon lexicon(
        [&]() -> std::unique_ptr<Lemmatiser> {
            // Counted so the test can show the factory runs only once.
            ++opens;
            while (!gate) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::make_unique<FakeLemmatiser>(std::map<std::string, std::vector<std::string>>{
                {"сад", {"сад"}}, {"сады", {"сад"}}});
        },
        Words({"и"}));
    EXPECT_FALSE(lexicon.Ready());
    EXPECT_TRUE(lexicon.IsFunctionWord(u"и"));  // known before the dictionaries are open

    // Several threads ask at once while the dictionaries open: all wait, one opens them.
    std::jthread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate = true;
    });
    std::atomic<int> grouped{0};
    // Four callers race on the first lookup. The expected count of 1 when refused shows the task
    // then runs once, not on four threads.
    RunOnThreads(4, [&] {
        if (lexicon.lemmatiser().Lookup(u"сады").lemmas == std::vector<std::u16string>{u"сад"})
            ++grouped;
    });
    EXPECT_EQ(grouped, ThreadsRefused() ? 1 : 4);
    EXPECT_TRUE(lexicon.Ready());
    lexicon.WaitUntilReady();
    // However many callers waited, the dictionaries were opened a single time.
    EXPECT_EQ(opens, 1);
    const std::vector<CoreRow> rows =
        AnalyseText(Utf8ToCp1251("Сад и сады"), lexicon).Core({.minLength = 1, .minRepeats = 2});
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.front().headword, "сад");
}

TEST_P(LexiconLoading, AFailureToOpenIsThrownByEveryWait) {
    const RefusedStarts refused(ThreadsRefused());
    std::atomic<int> opens{0};
    const Lexicon lexicon(
        [&]() -> std::unique_ptr<Lemmatiser> {
            ++opens;
            // The factory fails every time it is called, so a count of 1 proves the failure is
            // stored, not retried.
            throw Error("Cannot open file /usr/share/hunspell/ru_RU.dic");
        },
        {});
    // Two rounds: both must rethrow the stored message, and Ready stays true after a failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            lexicon.WaitUntilReady();
            FAIL() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file /usr/share/hunspell/ru_RU.dic");
        }
        EXPECT_TRUE(lexicon.Ready());
    }
    // Analysis waits on the lexicon too, so it throws the same error.
    EXPECT_THROW(AnalyseText(Utf8ToCp1251("Сад"), lexicon), Error);
    EXPECT_EQ(opens, 1);
}

// Bool yields false then true; the lambda names each instance Given or Refused.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutThreads, LexiconLoading, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Refused" : "Given"; });

}  // namespace
}  // namespace quillmark::semantics
