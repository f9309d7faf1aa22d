#include <gtest/gtest.h>

#include "semantics/fake_lemmatiser.h"
#include "semantics/function_words.h"
#include "semantics/semantic_analysis.h"
#include "temp_dir.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark::semantics {
namespace {

using testing::FakeLemmatiser;
using testing::Words;

TEST(LexiconTest, BuiltInListHoldsEveryKindOfFunctionWord) {
    const Lexicon lexicon(Lemmatiser::Identity(), detail::BuiltInFunctionWords());
    // A preposition, a compound one, conjunctions, particles, pronoun forms, modal words;
    // ё listed as written is found as е.
    for (const char* word : {"в", "из-за", "и", "чтобы", "же", "не", "который", "которых", "ее",
                             "мне", "себя", "это", "еще", "можно", "должен", "был"}) {
        EXPECT_TRUE(lexicon.IsFunctionWord(FromUtf8(word))) << word;
    }
    for (const char* word : {"наука", "сад", "ка#", "#", ""}) {
        EXPECT_FALSE(lexicon.IsFunctionWord(FromUtf8(word))) << word;
    }
    EXPECT_GT(detail::BuiltInFunctionWords().size(), 300u);
}

TEST(LexiconTest, ExtendedFromAFileInUtf8OrWindows1251) {
    const quillmark::testing::TempDir dir;
    Lexicon lexicon(Lemmatiser::Identity(), Words({"и"}));
    lexicon.AddFunctionWordsFromFile(
        dir.Write("utf8.txt", "\xEF\xBB\xBF# свои слова\r\nСад\nЁлка, ТИПА\n"));
    lexicon.AddFunctionWordsFromFile(dir.Write("cp1251.txt", Utf8ToCp1251("Котлета\r\n")));
    for (const char* word : {"и", "сад", "елка", "типа", "котлета"}) {
        EXPECT_TRUE(lexicon.IsFunctionWord(FromUtf8(word))) << word;
    }
    EXPECT_FALSE(lexicon.IsFunctionWord(FromUtf8("свои")));  // in a comment

    const std::string missing = dir.File("missing.txt");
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
    const Lexicon lexicon(std::move(lemmatiser), Words({"я", "уже"}));
    const TextAnalysis analysis = AnalyseText(Utf8ToCp1251("Я и мной уже узкий"), lexicon);
    EXPECT_EQ(analysis.Metrics().functionWords, 3);  // я, мной, уже
    std::string rows;
    for (const CoreRow& row :
         analysis.Core({.keepFunctionWords = true, .minLength = 1, .minRepeats = 1})) {
        rows += row.headword + (row.functionWord ? "* " : " ");
    }
    EXPECT_EQ(rows, "я* и уже* узкий ");
}

}  // namespace
}  // namespace quillmark::semantics
