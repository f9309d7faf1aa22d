#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "semantics/lemmatiser.h"
#include "semantics/lemmatiser_sources.h"
#include "tests/temp_dir.h"

namespace quillmark::semantics {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// One dictionary-backed chain for the whole test program: loading takes a moment.
const Lemmatiser& Installed() {
    static const std::unique_ptr<Lemmatiser> lemmatiser = Lemmatiser::OpenInstalled();
    return *lemmatiser;
}

std::string Utf8(std::u16string_view text) {
    std::string utf8;
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(utf8);
    return utf8;
}

std::vector<std::u16string> LemmasOf(const Lemmatiser& lemmatiser, std::u16string_view word) {
    return lemmatiser.Lookup(word).lemmas;
}

// The dictionaries Debian installs must be found: without them every family
// below falls apart quietly into stems.
TEST(LemmatiserSourcesTest, InstalledDictionariesOpen) {
    EXPECT_NE(OpenApertium(ApertiumRussianAnalyser), nullptr);
    EXPECT_NE(OpenHunspell(HunspellRussianAffixes, HunspellRussianWords), nullptr);
}

struct Family {
    std::u16string lemma;
    std::vector<std::u16string> forms;
};

// Forms whose stems differ (fleeting vowels, suppletive plurals, stem changes),
// adjectives one dictionary lacks, and forms written with ё in the dictionary.
TEST(LemmatiserTest, FormsOfAFamilyOfferItsLemma) {
    const std::vector<Family> families = {
        {u"сон", {u"сон", u"сна", u"снами"}},
        {u"ребенок", {u"ребенок", u"ребенка", u"дети", u"детьми"}},
        {u"человек", {u"человек", u"люди", u"людей"}},
        {u"путь", {u"путь", u"пути", u"путем"}},
        {u"дерево", {u"дерево", u"деревья", u"деревьев"}},
        {u"время", {u"время", u"времени", u"времена"}},
        {u"окно", {u"окно", u"окон"}},
        {u"любовь", {u"любовь", u"любви"}},
        {u"красивый", {u"красивый", u"красивая", u"красивыми"}},
        {u"синий", {u"синий", u"синяя", u"синего"}},
        {u"идти", {u"идти", u"иду", u"шел", u"шли"}},
        {u"брать", {u"брать", u"беру", u"брала"}},
        {u"наука", {u"наука", u"науки", u"науке", u"науку"}},
        {u"елка", {u"елка", u"елки"}},
        {u"мед", {u"мед", u"медом", u"меда"}},
        {u"зеленый", {u"зеленый", u"зеленые", u"зеленых"}},
    };
    for (const Family& family : families)
        for (const std::u16string& form : family.forms)
            EXPECT_THAT(LemmasOf(Installed(), form), Contains(family.lemma))
                << Utf8(form) << " should offer " << Utf8(family.lemma);
}

// Words that look alike but are not one word share no lemma.
TEST(LemmatiserTest, DifferentWordsShareNoLemma) {
    const std::vector<std::pair<std::u16string, std::u16string>> pairs = {
        {u"статья", u"стать"}, {u"статьи", u"стал"}, {u"сталью", u"стала"},
        {u"сон", u"сонный"},   {u"мир", u"мирный"},  {u"весть", u"веду"},
    };
    for (const auto& [a, b] : pairs) {
        const auto lemmasA = LemmasOf(Installed(), a);
        ASSERT_THAT(lemmasA, Not(IsEmpty()));
        for (const auto& lemma : LemmasOf(Installed(), b))
            EXPECT_THAT(lemmasA, Not(Contains(lemma))) << Utf8(a) << " and " << Utf8(b);
    }
}

// A form of two words offers both, so that the text can decide.
TEST(LemmatiserTest, AmbiguousFormOffersEveryLemma) {
    const auto lemmas = LemmasOf(Installed(), u"стали");
    EXPECT_THAT(lemmas, Contains(u"сталь"));
    EXPECT_THAT(lemmas, Contains(u"стать"));
}

TEST(LemmatiserTest, LemmasAreNormalisedAndStemAlwaysGiven) {
    // Apertium numbers homonyms (заговорить¹) and writes ё; Hunspell capitalises names.
    for (const std::u16string word :
         {u"елки", u"ребенка", u"москвы", u"шел", u"что-то", u"заговоривший", u"нажмем"}) {
        const LemmaCandidates candidates = Installed().Lookup(word);
        EXPECT_FALSE(candidates.stem.empty());
        EXPECT_THAT(candidates.lemmas, Not(IsEmpty())) << Utf8(word);
        for (const std::u16string& lemma : candidates.lemmas) {
            std::u16string normalised = lemma;
            NormaliseLemma(normalised);
            EXPECT_EQ(lemma, normalised);
            for (const char16_t c : lemma)
                EXPECT_TRUE((c >= u'а' && c <= u'я') || c == u'-') << Utf8(lemma);
        }
    }
}

// Words no dictionary knows keep only the stem, which joins their own forms.
TEST(LemmatiserTest, UnknownWordsFallBackToTheStem) {
    const LemmaCandidates made = Installed().Lookup(u"жадибудагщы");
    EXPECT_THAT(made.lemmas, IsEmpty());
    EXPECT_FALSE(made.stem.empty());
    const LemmaCandidates one = Installed().Lookup(u"коворкингами");
    const LemmaCandidates other = Installed().Lookup(u"коворкингом");
    EXPECT_EQ(one.stem, other.stem);
    EXPECT_EQ(Installed().Lookup(u"").lemmas.size(), 0u);
}

// Whatever the tokeniser hands over: digits, Latin, signs, characters outside
// the basic plane, a lone surrogate, a very long word.
TEST(LemmatiserTest, OddWordsGiveAStemAndNoCrash) {
    const std::u16string longWord(300, u'а');
    for (const std::u16string& word :
         {std::u16string(u"2024"), std::u16string(u"covid-19"), std::u16string(u"x"),
          std::u16string(u"ёжик😀"), std::u16string(1, char16_t{0xD800}), std::u16string(u"-"),
          std::u16string(u"а-а-а"), longWord}) {
        const LemmaCandidates candidates = Installed().Lookup(word);
        EXPECT_FALSE(candidates.stem.empty()) << Utf8(word);
    }
}

TEST(LemmatiserTest, MissingDictionariesLeaveTheStemmer) {
    const testing::TempDir dir;
    const auto missing = dir.path() / "missing.bin";
    EXPECT_EQ(OpenApertium(missing), nullptr);
    EXPECT_EQ(OpenHunspell(missing, dir.path() / "missing.dic"), nullptr);
    const auto empty = dir.path() / "empty.bin";
    std::ofstream(empty).put('\n');
    EXPECT_EQ(OpenHunspell(empty, empty), nullptr);
    EXPECT_EQ(OpenApertium(empty), nullptr);
    // A damaged analyser (cut short, as by a failed download) is left out too.
    std::ifstream whole(ApertiumRussianAnalyser, std::ios::binary);
    std::string start(4096, '\0');
    whole.read(start.data(), static_cast<std::streamsize>(start.size()));
    const auto cut = dir.path() / "cut.bin";
    std::ofstream(cut, std::ios::binary) << start;
    EXPECT_EQ(OpenApertium(cut), nullptr);

    const auto stemmerOnly = MakeLemmatiserChain({});
    const LemmaCandidates candidates = stemmerOnly->Lookup(u"книгами");
    EXPECT_THAT(candidates.lemmas, IsEmpty());
    EXPECT_EQ(candidates.stem, u"книг");
    EXPECT_EQ(stemmerOnly->Lookup(u"книга").stem, u"книг");
}

TEST(LemmatiserTest, IdentityKeysEveryWordByItself) {
    const auto identity = Lemmatiser::Identity();
    EXPECT_THAT(identity->Lookup(u"дети").lemmas, IsEmpty());
    EXPECT_EQ(identity->Lookup(u"дети").stem, u"дети");
}

// Several threads look words up at once and see what one thread sees.
TEST(LemmatiserTest, ThreadsGetTheSameAnswers) {
    const std::vector<std::u16string> words = {u"стали", u"красивая", u"дети", u"коворкинге",
                                               u"шел",   u"москвы",   u"беру", u"жадибудагщы"};
    std::vector<LemmaCandidates> expected;
    for (const auto& word : words) expected.push_back(Installed().Lookup(word));
    std::vector<int> mismatches(4, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 200; ++round)
                    for (std::size_t i = 0; i < words.size(); ++i) {
                        const LemmaCandidates got = Installed().Lookup(words[i]);
                        if (got.lemmas != expected[i].lemmas || got.stem != expected[i].stem)
                            ++mismatches[static_cast<std::size_t>(t)];
                    }
            });
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// A plural the dictionary keeps as a root of its own is offered its singular
// first, so a text that has only the plural still shows the dictionary form;
// a root of another word (стекло, стечь) keeps its place.
TEST(LemmatiserTest, PluralRootsOfferTheSingularFirst) {
    const std::vector<std::pair<std::u16string, std::u16string>> firstLemmas = {
        {u"пчелы", u"пчела"}, {u"стекло", u"стекло"}, {u"пила", u"пила"}};
    for (const auto& [word, lemma] : firstLemmas) {
        const std::vector<std::u16string> lemmas = LemmasOf(Installed(), word);
        ASSERT_FALSE(lemmas.empty()) << Utf8(word);
        EXPECT_EQ(lemmas.front(), lemma) << Utf8(word);
    }
}

}  // namespace
}  // namespace quillmark::semantics
