// Spelling over the installed dictionaries (hunspell-ru; hunspell-en-us where
// a case says so), the user's dictionary and the suggestions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <hunspell.hxx>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "semantics/hunspell_instance.h"
#include "semantics/hunspell_roots.h"
#include "semantics/lemmatiser_sources.h"
#include "semantics/normaliser.h"
#include "semantics/spelling.h"
#include "semantics/spelling_words.h"
#include "tests/temp_dir.h"
#include "text/error.h"

namespace quillmark::semantics {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Speller& Installed() {
    static const std::shared_ptr<const Speller> speller = Speller::LoadInstalled();
    return *speller;
}

// The Russian dictionary is part of running Quillmark (scripts/setup run); the
// English one only of the tests.
TEST(SpellerTest, InstalledDictionariesOpen) {
    EXPECT_TRUE(Installed().HasRussian());
    EXPECT_TRUE(Installed().HasEnglish());
}

TEST(SpellerTest, VerdictsOfWordsAsWritten) {
    struct Case {
        const char* word;
        SpellingVerdict verdict;
    };
    const Case cases[] = {
        {"корова", SpellingVerdict::Correct},
        {"Корова", SpellingVerdict::Correct},  // a capital at a sentence's start
        {"карова", SpellingVerdict::Misspelled},
        {"превет", SpellingVerdict::Misspelled},
        {"Москва", SpellingVerdict::Correct},
        {"москва", SpellingVerdict::Misspelled},  // a name in small letters
        // ё and е are one letter, whichever the dictionary has.
        {"ёжик", SpellingVerdict::Correct},
        {"ежик", SpellingVerdict::Correct},
        {"жёлтый", SpellingVerdict::Correct},
        {"желтый", SpellingVerdict::Correct},
        {"ещё", SpellingVerdict::Correct},
        {"ЁЖИК", SpellingVerdict::Unchecked},
        // Stress marks and soft hyphens do not change a spelling.
        {"коро\u0301ва", SpellingVerdict::Correct},
        {"ко\u00ADрова", SpellingVerdict::Correct},
        // Compounds: Hunspell checks their parts.
        {"из-за", SpellingVerdict::Correct},
        {"по-русски", SpellingVerdict::Correct},
        {"интернет-магазин", SpellingVerdict::Correct},
        {"карова-магазин", SpellingVerdict::Misspelled},
        // Never checked: digits, abbreviations, other alphabets.
        {"COVID19", SpellingVerdict::Unchecked},
        {"ГОСТ", SpellingVerdict::Unchecked},
        {"КАРОВА", SpellingVerdict::Unchecked},
        {"ООО", SpellingVerdict::Unchecked},
        {"λόγος", SpellingVerdict::Unchecked},
        // Latin words by the English dictionary.
        {"house", SpellingVerdict::Correct},
        {"teh", SpellingVerdict::Misspelled},
        {"unhappiness", SpellingVerdict::Correct},
        // Letters of both alphabets in one part are the mixed-alphabet check's;
        // parts in one alphabet each are checked apart.
        {"мoлоко", SpellingVerdict::Unchecked},
        {"PR-менеджер", SpellingVerdict::Correct},
        {"PR-менеджир", SpellingVerdict::Misspelled},
        {"IT-отдел", SpellingVerdict::Correct},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Installed().Check(FromUtf8(c.word)), c.verdict) << c.word;
    }
}

TEST(SpellerTest, LatinWordsAreUncheckedWithoutTheEnglishDictionary) {
    const Speller russianOnly(
        SpellingDictionary::Open(HunspellRussianAffixes, HunspellRussianWords), nullptr);
    EXPECT_EQ(russianOnly.Check(u"teh"), SpellingVerdict::Unchecked);
    EXPECT_EQ(russianOnly.Check(u"карова"), SpellingVerdict::Misspelled);
    EXPECT_EQ(russianOnly.Check(u"PR-менеджир"), SpellingVerdict::Misspelled);

    const Speller none(nullptr, nullptr);
    EXPECT_FALSE(none.HasRussian());
    EXPECT_EQ(none.Check(u"карова"), SpellingVerdict::Unchecked);
    EXPECT_THAT(none.Suggest(u"карова"), IsEmpty());
    EXPECT_EQ(SpellingDictionary::Open("/nonexistent.aff", "/nonexistent.dic"), nullptr);
}

// The likeliest correction comes first, and a capital stays.
TEST(SpellerTest, SuggestionsPutTheCommonSlipsFirst) {
    struct Case {
        const char* word;
        const char* first;
    };
    const Case cases[] = {
        {"сабака", "собака"},           // an unstressed vowel
        {"Карова", "Корова"},           // the capital stays
        {"превет", "привет"},           // е for и
        {"малако", "молоко"},           // two unstressed vowels
        {"расчитать", "рассчитать"},    // a double consonant
        {"лесница", "лестница"},        // a silent consonant
        {"чуствовать", "чувствовать"},  // a silent consonant
        {"карандашь", "карандаш"},      // ь
        {"жолтый", "желтый"},           // о after ж
        {"москва", "Москва"},           // a name in small letters
        {"незнаю", "не знаю"},          // two words as one
        {"ghbdtn", "привет"},           // typed with the English layout on
        {"собакка", "собака"},          // a letter too many
        {"домашня", "домашняя"},        // a letter missing
        {"машына", "машина"},           // a wrong letter
        {"хорощий", "хороший"},         // the key next to the right one
        {"кнмга", "книга"},
        {"шёлкавый", "шелковый"},  // ё in a word the dictionary spells with е
        {"teh", "the"},            // two letters swapped
        {"recieve", "receive"},
    };
    for (const Case& c : cases) {
        const std::vector<std::u16string> found = Installed().Suggest(FromUtf8(c.word));
        ASSERT_FALSE(found.empty()) << c.word;
        EXPECT_EQ(ToUtf8(found.front()), c.first) << c.word;
        EXPECT_LE(found.size(), 5u);
        // Each suggestion is a word the dictionaries accept.
        for (const std::u16string& word : found) {
            for (const std::u16string_view part : detail::HyphenParts(word)) {
                std::u16string each(part);
                for (std::size_t space; (space = each.find(u' ')) != std::u16string::npos;) {
                    EXPECT_EQ(Installed().Check(each.substr(0, space)), SpellingVerdict::Correct);
                    each.erase(0, space + 1);
                }
                EXPECT_EQ(Installed().Check(each), SpellingVerdict::Correct) << ToUtf8(word);
            }
        }
    }
    // No suggestions for what is never checked, or for a word too long to be one.
    EXPECT_THAT(Installed().Suggest(u"COVID19"), IsEmpty());
    EXPECT_THAT(Installed().Suggest(u"мoлоко"), IsEmpty());
    EXPECT_THAT(Installed().Suggest(std::u16string(50, u'ы')), IsEmpty());
    EXPECT_THAT(Installed().Suggest(u"карова", 2), ::testing::SizeIs(2));
}

// The quick reading of the dictionary's files may only turn down what
// Hunspell turns down: every word Hunspell accepts, in any case, passes it.
TEST(RootFinderTest, MayBeWordPassesEveryWordHunspellAccepts) {
    struct Dictionary {
        std::filesystem::path affixes;
        std::filesystem::path words;
        std::string sample;  // a file of words, one a line, or text
    };
    const std::string source = QUILLMARK_SOURCE_DIR;
    const Dictionary dictionaries[] = {
        {HunspellRussianAffixes, HunspellRussianWords, source + "/bench/lemma/word_families.txt"},
        {HunspellRussianAffixes, HunspellRussianWords,
         source + "/bench/encoding/russian_texts.txt"},
        {HunspellRussianAffixes, HunspellRussianWords, source + "/data/style-words-ru.txt"},
        {HunspellEnglishAffixes, HunspellEnglishWords, source + "/README.md"},
        {HunspellEnglishAffixes, HunspellEnglishWords, source + "/COPYING"},
    };
    for (const Dictionary& d : dictionaries) {
        detail::RootFinder roots;
        ASSERT_TRUE(roots.Load(d.affixes, d.words));
        const detail::HunspellInstance hunspell(d.affixes, d.words);
        std::ifstream file(d.sample);
        std::stringstream text;
        text << file.rdbuf();
        std::u16string all = FromUtf8(text.str());
        std::size_t accepted = 0;
        std::u16string word;
        all += u' ';
        for (const char16_t unit : all) {
            if (detail::IsCyrillicLetter(unit) || detail::IsLatinLetter(unit)) {
                word += unit;
                continue;
            }
            if (word.empty()) continue;
            const std::u16string lower = NormaliseWord(word);
            for (const std::u16string& spelling : {word, lower, detail::Capitalised(lower)}) {
                if (!hunspell.get().spell(ToUtf8(spelling))) continue;
                ++accepted;
                EXPECT_TRUE(roots.MayBeWord(lower)) << ToUtf8(word) << " in " << d.sample;
                break;
            }
            word.clear();
        }
        EXPECT_GT(accepted, 400u) << d.sample;
    }
}

// Words with hyphens are turned down early by their parts: never one that
// Hunspell accepts, and the verdict is always Hunspell's.
TEST(SpellingDictionaryTest, WordsWithHyphensGetHunspellsVerdict) {
    struct Dictionary {
        std::filesystem::path affixes;
        std::filesystem::path words;
        std::vector<std::string> parts;  // without е and ё, which Accepts tries both ways
    };
    const Dictionary dictionaries[] = {
        {HunspellRussianAffixes,
         HunspellRussianWords,
         {"корова", "карова", "по", "русски", "из", "за", "магазин", "Москва", "москва", "кто",
          "куда", "абракадабра", ""}},
        {HunspellEnglishAffixes,
         HunspellEnglishWords,
         {"house", "teh", "blue", "sky", "xyzzy", ""}},
    };
    for (const Dictionary& d : dictionaries) {
        const auto dictionary = SpellingDictionary::Open(d.affixes, d.words);
        ASSERT_NE(dictionary, nullptr);
        const detail::HunspellInstance hunspell(d.affixes, d.words);
        std::size_t accepted = 0;
        for (const std::string& a : d.parts) {
            for (const std::string& b : d.parts) {
                for (const std::string& word : {a + "-" + b, a + "-" + b + "-" + a}) {
                    const bool expected = hunspell.get().spell(word);
                    accepted += expected;
                    EXPECT_EQ(dictionary->Accepts(FromUtf8(word)), expected) << word;
                }
            }
        }
        EXPECT_GT(accepted, 10u);
    }
}

TEST(UserDictionaryTest, WordsOfAFileInAnyCaseAndWithEitherE) {
    quillmark::testing::TempDir dir;
    const std::string file =
        dir.Write("dictionary.txt", "# my words\r\nКарова\n\nЁжичек\r\nQuillmark  # the name\n");
    const UserDictionary words = UserDictionary::FromFile(file);
    EXPECT_TRUE(words.Contains(u"карова"));
    EXPECT_TRUE(words.Contains(u"ежичек"));
    EXPECT_TRUE(words.Contains(u"quillmark"));
    EXPECT_FALSE(words.Contains(u"my"));
    EXPECT_FALSE(words.Contains(u"корова"));
    EXPECT_THROW(UserDictionary::FromFile(dir.File("missing.txt")), Error);
}

TEST(UserDictionaryTest, TheDefaultFileIsInTheUsersDataFolder) {
    quillmark::testing::TempDir dir;
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(DefaultUserDictionaryPath(), dir.path() / "quillmark" / "dictionary.txt");
    // No file yet: an empty dictionary, no error.
    EXPECT_TRUE(UserDictionary::FromDefaultFile().empty());
    std::filesystem::create_directories(dir.path() / "quillmark");
    dir.Write("quillmark/dictionary.txt", "карова\n");
    EXPECT_TRUE(UserDictionary::FromDefaultFile().Contains(u"карова"));
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say.
    ::setenv("XDG_DATA_HOME", "relative/folder", 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(DefaultUserDictionaryPath(),
              dir.path() / ".local" / "share" / "quillmark" / "dictionary.txt");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace quillmark::semantics
