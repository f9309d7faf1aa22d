// The text checks category by category on small texts, over the installed
// dictionaries, and the places of their findings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "semantics/check_text.h"
#include "semantics/checks.h"
#include "semantics/normaliser.h"
#include "text/codepage.h"

namespace quillmark::semantics {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loaded on the first call and kept for the whole run; the shared checker and every AnalyseText
// call in these tests take this same lexicon, so an analysis and the checker that reads it agree
// on the words.
const std::shared_ptr<const Lexicon>& InstalledLexicon() {
    static const std::shared_ptr<const Lexicon> lexicon = Lexicon::LoadInstalled();
    return lexicon;
}

// Built once on first use and shared by all tests, with no user words, so any result that depends
// on a user dictionary needs its own Checker.
const Checker& Installed() {
    static const Checker checker({.lexicon = InstalledLexicon(),
                                  .speller = Speller::LoadInstalled(),
                                  .styles = StyleList::BuiltIn(),
                                  .userDictionary = {}});
    return checker;
}

// Starts from default options and enables a single category, so each test sees only that check's
// findings while window, limit and suggestion settings stay at their defaults.
CheckOptions Only(CheckCategory category) {
    CheckOptions options;
    options.categories = CategorySet::None().Add(category);
    return options;
}

// The findings of a text written in UTF-8 here, as the engine's windows-1251.
std::vector<Finding> Check(std::string_view utf8, const CheckOptions& options,
                           const Checker& checker = Installed()) {
    // Converts the UTF-8 literal to the engine's windows-1251 text before checking; the findings'
    // fragments and hints come back in UTF-8, so they compare directly with literals.
    return checker.Check(Utf8ToCp1251(utf8), options);
}

// Keeps the findings' order, so each expectation also fixes the order in which the checker reports
// them.
std::vector<std::string> Fragments(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.fragment);
    return out;
}

// Every category must survive a round trip through its name; the lookup is case-sensitive, so
// "Spelling" finds nothing, and the None kind has an empty name.
TEST(ChecksTest, CategoriesAndKindsHaveTheirNames) {
    for (const CheckCategory category : kCheckCategories)
        EXPECT_EQ(CategoryNamed(CategoryName(category)), category);
    EXPECT_EQ(CategoryName(CheckCategory::MixedAlphabet), "mixed-alphabet");
    EXPECT_EQ(CategoryName(CheckCategory::LongSentence), "long-sentence");
    EXPECT_EQ(CategoryNamed("Spelling"), std::nullopt);
    EXPECT_EQ(StyleKindName(StyleKind::Bureaucratese), "bureaucratese");
    EXPECT_EQ(StyleKindNamed("parenthetical"), StyleKind::Parenthetical);
    EXPECT_EQ(StyleKindName(StyleKind::None), "");
}

TEST(ChecksTest, SpellingFlagsWordsTheDictionaryLacks) {
    struct Case {
        const char* text;
        std::vector<std::string> flagged;
    };
    // Each case lists the fragments expected, in text order; an empty list means nothing in the
    // text may be flagged.
    const Case cases[] = {
        {"Карова дала малако.", {"Карова", "малако"}},
        {"Корова дала молоко.", {}},
        {"Ёжик и ежик, жёлтый и желтый.", {}},
        // Digits, capitals, addresses are never flagged.
        {"COVID19 и 5-го числа ГОСТ КАРОВА.", {}},
        {"Пишите на karova@malako.ru или на www.karova.ru/malako, сайт karova.рф.", {}},
        {"Смотрите https://example.com/karova?malako=1.", {}},
        // A word that mixes alphabets is the other check's.
        {"мoлоко", {}},
        // Latin words by the English dictionary.
        {"Teh house", {"Teh"}},
    };
    // The text is streamed into the failure message so a failing case names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(Fragments(Check(c.text, Only(CheckCategory::Spelling))), c.flagged) << c.text;
    }
    const std::vector<Finding> found = Check("Сабака", Only(CheckCategory::Spelling));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].suggestions.front(), "Собака");
    // rfind with position 0 only matches at the start, so this checks that the hint begins with
    // the first suggestion and allows more to follow.
    EXPECT_EQ(found[0].hint.rfind("Нет в словаре. Возможно: Собака", 0), 0u) << found[0].hint;
}

TEST(ChecksTest, TheUsersDictionaryIsNeverFlagged) {
    // The user words cover an upper-case inflected form (КВИЛЛМАРКА) and a capitalised one
    // (Карова), so only малако, which is in neither dictionary, stays flagged.
    const Checker checker(
        {.lexicon = Lexicon::LoadInstalled(),
         .speller = Speller::LoadInstalled(),
         .styles = StyleList::BuiltIn(),
         .userDictionary = UserDictionary(std::vector<std::u16string>{u"Квиллмарк", u"карова"})});
    EXPECT_EQ(Fragments(Check("Квиллмарк КВИЛЛМАРКА карова Карова малако",
                              Only(CheckCategory::Spelling), checker)),
              std::vector<std::string>{"малако"});
}

TEST(ChecksTest, WithoutTheRussianDictionaryNoSpellingIsChecked) {
    // With no lexicon and a speller built from null parts, spelling reports itself unavailable,
    // and the check returns nothing instead of flagging every word.
    const Checker checker({.lexicon = nullptr,
                           .speller = std::make_shared<Speller>(nullptr, nullptr),
                           .styles = StyleList::BuiltIn(),
                           .userDictionary = {}});
    EXPECT_FALSE(checker.SpellingAvailable());
    EXPECT_THAT(Check("Карова дала малако", Only(CheckCategory::Spelling), checker), IsEmpty());
    // The tests expect the installed dictionaries to be present wherever they run.
    EXPECT_TRUE(Installed().SpellingAvailable());
}

TEST(ChecksTest, MixedAlphabetsNameTheForeignLetters) {
    struct Case {
        const char* text;
        std::vector<std::string> fragments;
        std::vector<std::string> hints;
    };
    // Each hint names every foreign letter in the order it appears; several letters take the
    // plural wording, and the wording says which alphabet intrudes into which.
    const Case cases[] = {
        {"мoлоко", {"мoлоко"}, {"Латинская буква «o» в русском слове"}},
        {"Cлон пьёт вoду из pечки",
         {"Cлон", "вoду", "pечки"},
         {"Латинская буква «C» в русском слове", "Латинская буква «o» в русском слове",
          "Латинская буква «p» в русском слове"}},
        {"сахaрoк", {"сахaрoк"}, {"Латинские буквы «a», «o» в русском слове"}},
        {"Mоscow", {"Mоscow"}, {"Русская буква «о» в латинском слове"}},
        // Parts in one alphabet each are fine; so are words of one alphabet.
        {"PR-менеджер, IT-отдел, e-mail, молоко, milk", {}, {}},
        // Inside an address nothing is flagged.
        {"www.mоlоkо.ru", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> found = Check(c.text, Only(CheckCategory::MixedAlphabet));
        EXPECT_EQ(Fragments(found), c.fragments) << c.text;
        std::vector<std::string> hints;
        for (const Finding& f : found) hints.push_back(f.hint);
        EXPECT_EQ(hints, c.hints) << c.text;
    }
}

TEST(ChecksTest, RepeatsAreSignificantLemmasWithinTheWindow) {
    struct Case {
        const char* text;
        int window;
        std::vector<std::string> flagged;
    };
    // Words are counted from 0, so in the first three cases кот stands at word 0 and again at word
    // 5, a distance of 5: windows 10 and 5 include it and window 4 does not, so a repeat needs a
    // distance no greater than the window.
    const Case cases[] = {
        // кот(0) ... кот(5): 5 words apart.
        {"Кот сидел на окне, и кот смотрел.", 10, {"кот"}},
        {"Кот сидел на окне, и кот смотрел.", 5, {"кот"}},
        {"Кот сидел на окне, и кот смотрел.", 4, {}},
        // Any form of the lemma; the later one is flagged, each time.
        {"Дом у дома, в доме домов.", 10, {"дома", "доме", "домов"}},
        // Function words never count.
        {"И он и она и они были на месте.", 10, {}},
        // A line is a paragraph: no repeat over a line break.
        {"Кот сидел.\r\nКот смотрел.", 10, {}},
        // Words inside an address do not count.
        {"Сайт сайт.ru и сайт.", 10, {"сайт"}},
    };
    for (const Case& c : cases) {
        CheckOptions options = Only(CheckCategory::Repeat);
        options.repeatWindow = c.window;
        EXPECT_EQ(Fragments(Check(c.text, options)), c.flagged) << c.text << " / " << c.window;
    }
    // Uses the default window, which the last check below fixes at 10; the hint quotes the earlier
    // word as written ("Кот", capitalised) and its distance in words.
    const std::vector<Finding> found =
        Check("Кот сидел на окне, и кот смотрел.", Only(CheckCategory::Repeat));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].hint, "Повтор: «Кот» — 5 слов назад");
    EXPECT_EQ(CheckOptions{}.repeatWindow, 10);
}

// A repeat is two words of one row of the core: the word's group is the one
// the analysis of the whole text gives it, not a lemma of the word alone.
TEST(ChecksTest, RepeatsFollowTheGroupsOfTheWholeText) {
    // стали is a form of стать and of сталь; this text makes it сталь.
    const Text text = Utf8ToCp1251(
        "Сталь крепкая. Сталью гордятся.\nКрепость стали и стали мало.\nОни стали сильнее и стать "
        "смогли.");
    // The analysis of the whole text decides which group an ambiguous form belongs to, and the
    // check below reads that decision instead of lemmatising each word alone.
    const TextAnalysis analysis = AnalyseText(text, *InstalledLexicon());
    ASSERT_EQ(analysis.HeadwordOf("стали"), "сталь");
    std::vector<std::string> flagged;
    for (const Finding& f : Installed().Check(text, analysis, Only(CheckCategory::Repeat))) {
        flagged.push_back(f.fragment);
        // The hint is UTF-8, where « and » take two bytes each, so the earlier word starts 2 bytes
        // past «, and its length is the gap between the two marks less those 2 bytes.
        const std::string earlier =
            f.hint.substr(f.hint.find("«") + 2, f.hint.find("»") - f.hint.find("«") - 2);
        EXPECT_EQ(analysis.HeadwordOf(earlier), analysis.HeadwordOf(f.fragment)) << f.hint;
    }
    // In the third line стали is in сталь's group too, so стать repeats nothing.
    EXPECT_THAT(flagged, ElementsAre("Сталью", "стали"));
    // Checked alone with the whole text's analysis, a line gives the same.
    EXPECT_EQ(Installed()
                  .Check(text.substr(text.rfind('\n') + 1), analysis, Only(CheckCategory::Repeat))
                  .size(),
              0u);
}

// "Слово" plus 24 × " слово" is 5 + 24 × 6 = 149 characters; the first sentence has exactly 25
// words and is not flagged.
TEST(ChecksTest, LongSentencesHaveMoreWordsThanTheLimit) {
    // 25 words (149 characters), then 26 words ending with "!»".
    std::string words25;
    for (int i = 0; i < 25; ++i) words25 += i == 0 ? "Слово" : " слово";
    const std::string text = words25 + ". " + words25 + " ещё!» Коротко.\nЕщё" + " строка.";
    const std::vector<Finding> found = Check(text, Only(CheckCategory::LongSentence));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 1);
    // The second sentence starts after 149 characters and ". ", at column 149 + 2 + 1 = 152.
    EXPECT_EQ(found[0].column, 152);
    // " ещё!»" adds 6 characters, and the closing » belongs to the sentence ended by "!".
    EXPECT_EQ(found[0].length, 149 + 6);
    EXPECT_EQ(found[0].fragment, words25 + " ещё!»");
    EXPECT_EQ(found[0].hint, "Длинное предложение: 26 слов (больше 25); разбейте его");

    CheckOptions options = Only(CheckCategory::LongSentence);
    options.longSentenceWords = 24;
    // A limit of 24 flags both sentences (25 and 26 words); a limit of 26 flags neither.
    EXPECT_EQ(Check(text, options).size(), 2u);
    options.longSentenceWords = 26;
    EXPECT_THAT(Check(text, options), IsEmpty());
    // A line break ends a sentence.
    std::string broken = words25;
    broken.replace(words25.size() / 2, 1, "\r\n");
    options.longSentenceWords = 12;
    EXPECT_EQ(Check(broken, options).size(), 2u);
}

// Fragments and kinds are parallel lists: the n-th fragment is expected to have the n-th kind.
TEST(ChecksTest, StyleFindsEveryFormOfAnExpression) {
    struct Case {
        const char* text;
        std::vector<std::string> fragments;
        std::vector<StyleKind> kinds;
    };
    const Case cases[] = {
        {"Компания осуществляет доставку. Мы осуществили проект.",
         {"осуществляет доставку", "осуществили"},
         {StyleKind::Bureaucratese, StyleKind::Bureaucratese}},
        {"На сегодняшний день ни для кого не секрет, что это очень важно.",
         {"На сегодняшний день", "ни для кого не секрет", "очень"},
         {StyleKind::Cliche, StyleKind::Cliche, StyleKind::Intensifier}},
        {"Лучшие цены и широкий ассортимент.",
         {"Лучшие", "широкий ассортимент"},
         {StyleKind::Evaluative, StyleKind::Cliche}},
        {"Некоторые люди, кроме того, в определённой степени правы.",
         {"Некоторые", "кроме того", "в определённой степени"},
         {StyleKind::Vague, StyleKind::Parenthetical, StyleKind::Vague}},
        // Exact forms: "в целях" but not "в цель"; данный is no form of дать here.
        {"В целях экономии он попал в цель. Она дала данную книгу.",
         {"В целях", "данную"},
         {StyleKind::Bureaucratese, StyleKind::Bureaucratese}},
        // An expression never runs over a sentence's end.
        {"На сегодняшний. День настал.", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> found = Check(c.text, Only(CheckCategory::Style));
        EXPECT_EQ(Fragments(found), c.fragments) << c.text;
        std::vector<StyleKind> kinds;
        for (const Finding& f : found) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.text;
    }
}

// Every entry of our lists, written out as a sentence, is found whole as itself.
TEST(ChecksTest, EveryBuiltInEntryFindsItsOwnWords) {
    // Each entry is written out from the first form of each of its words, joined by single spaces,
    // so the finding must start at column 1 and span exactly the whole text's characters.
    const StyleList list = StyleList::BuiltIn();
    EXPECT_GT(list.entries().size(), 300u);
    std::map<StyleKind, int> kinds;
    for (const StyleEntry& entry : list.entries()) {
        ++kinds[entry.kind];
        std::u16string text;
        for (const StyleWord& word : entry.words) {
            if (!text.empty()) text += u' ';
            text += word.forms.front();
        }
        const std::vector<Finding> found =
            Installed().Check(Utf16ToCp1251(text), Only(CheckCategory::Style));
        ASSERT_FALSE(found.empty()) << ToUtf8(text);
        EXPECT_EQ(found[0].column, 1) << ToUtf8(text);
        EXPECT_EQ(found[0].length, static_cast<std::int64_t>(text.size())) << ToUtf8(text);
        EXPECT_FALSE(found[0].hint.empty());
    }
    // Counting entries per kind also proves that the built-in list uses six distinct kinds.
    EXPECT_EQ(kinds.size(), 6u);
}

TEST(ChecksTest, PlacesAreLinesAndCharactersAsTheLineShows) {
    // Line breaks of every kind; a character windows-1251 lacks (₽) is a
    // reference in the engine's text and one character on the screen.
    const std::string text =
        "Да.\r\nЦена 5 ₽, карова!\rВторая\nтретья малако";
    const Text engine = Utf8ToCp1251(text);
    ASSERT_NE(engine.find("&#8381;"), Text::npos);
    const std::vector<Finding> found = Installed().Check(engine, Only(CheckCategory::Spelling));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].column, 11);
    EXPECT_EQ(found[0].length, 6);
    EXPECT_EQ(found[0].fragment, "карова");
    // offset and size are bytes in the engine text, while column and length count characters on
    // screen.
    EXPECT_EQ(engine.substr(found[0].offset, found[0].size), Utf8ToCp1251("карова"));
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].column, 8);
    // A reference inside a fragment shows as its character.
    const std::vector<Finding> mixed =
        Installed().Check(Utf8ToCp1251("Мo\u0301локо"), Only(CheckCategory::MixedAlphabet));
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].fragment, "Мo\u0301локо");
    EXPECT_EQ(mixed[0].length, 7);
    // The first line's number is the caller's.
    const TextAnalysis analysis = AnalyseText(engine, *InstalledLexicon());
    // The last argument numbers the text's first line; with 41 there, the finding on the fourth
    // line reports 44.
    EXPECT_EQ(Installed().Check(engine, analysis, Only(CheckCategory::Spelling), {}, 41)[1].line,
              44);
}

// A paragraph checked alone gives the findings it gives inside the whole text,
// which lets the editor check only what changed.
TEST(ChecksTest, EachLineAloneGivesWhatTheWholeTextGives) {
    // Holds a finding of every kind, plus an empty line between "\r\n" breaks, which the loop
    // below must step over without losing its line count.
    const std::string text =
        "На сегодняшний день карова дала малако, и кот смотрел на кота.\r\n"
        "\r\n"
        "Мы оказываем помощь в кратчайшие сроки; мoлоко очень вкусное, очень.\n"
        "Слово слово слово слово слово слово слово слово слово слово слово слово слово "
        "слово слово слово слово слово слово слово слово слово слово слово слово слово.";
    const Text engine = Utf8ToCp1251(text);
    const std::vector<Finding> whole = Installed().Check(engine, {});
    EXPECT_GT(whole.size(), 8u);
    // The editor has the analysis of the whole text.
    const TextAnalysis analysis = AnalyseText(engine, *InstalledLexicon());
    std::vector<Finding> byLine;
    std::int64_t number = 1;
    std::size_t at = 0;
    // Splits the text as the checker does; each line is checked alone with the whole text's
    // analysis and its own first line number, and its byte offsets are shifted by the line's start
    // so that they compare with the whole-text findings.
    while (at < engine.size()) {
        std::size_t end = engine.find_first_of("\r\n", at);
        if (end == Text::npos) end = engine.size();
        for (Finding f : Installed().Check(engine.substr(at, end - at), analysis, {}, {}, number)) {
            f.offset += at;
            byLine.push_back(f);
        }
        // "\r\n" is one break of two bytes, any other break one byte. At the end, end equals
        // engine.size(), the comparison fails, and at passes the size, which ends the loop.
        at = end + (engine.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
    }
    // Finding equality covers lines, columns and offsets, so the per-line results must match the
    // whole-text ones in every field and in order.
    EXPECT_EQ(byLine, whole);
    // In text order, an enclosing finding before what lies inside it.
    for (std::size_t i = 1; i < whole.size(); ++i) {
        EXPECT_LE(whole[i - 1].offset, whole[i].offset);
        if (whole[i - 1].offset == whole[i].offset) {
            EXPECT_GE(whole[i - 1].size, whole[i].size);
        }
    }
}

TEST(ChecksTest, ATextFedInPartsGivesWhatItGivesWhole) {
    std::string text;
    // Each of the 300 lines holds two misspellings (карова, малако) and one repeat (кот … кота),
    // hence the counts 600 and 300 below. The breaks rotate through "\r\n", "\n" and "\r".
    for (int i = 0; i < 300; ++i)
        text += "Карова дала малако, и кот на окне видел кота. Очень длинная строка " +
                std::to_string(i) +
                (i % 3 == 0   ? "\r\n"
                 : i % 3 == 1 ? "\n"
                              : "\r");
    const Text engine = Utf8ToCp1251(text);
    const std::vector<Finding> whole = Installed().Check(engine, {});
    const TextAnalysis analysis = AnalyseText(engine, *InstalledLexicon());
    // With 1-byte parts, every "\r\n" and every "&#…;" reference is split across two Feed calls,
    // and the results must still match the whole-text check.
    for (const std::size_t part : {1u, 7u, 4096u}) {
        std::vector<Finding> parts;
        TextChecker checker(Installed(), analysis, {},
                            [&parts](std::span<const FindingView> found) {
                                // Each handed-over view is turned into a Finding before it is
                                // stored, so the findings can be compared with the whole-text
                                // results after the run.
                                for (const FindingView& f : found) parts.push_back(ToFinding(f));
                            });
        for (std::size_t at = 0; at < engine.size(); at += part)
            checker.Feed(std::string_view(engine).substr(at, part));
        // Finish is called after the last Feed; the text ends in a lone "\r", which only the end
        // of input shows to be a whole break.
        checker.Finish();
        EXPECT_EQ(parts, whole) << part;
        EXPECT_EQ(checker.counts()[CheckCategory::Spelling], 600);
        EXPECT_EQ(checker.counts()[CheckCategory::Repeat], 300);
    }
}

TEST(ChecksTest, ACountingRunCountsWhatAFullRunFinds) {
    // Every category, in several lines: a mixed word is no misspelling, a
    // style expression spans words, a repeat's first word is not flagged.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "В целях оптимизации карова дала малако, мoлоко и молоко; кот видел кота, "
                "а кот видел кота снова и снова, и это было очень важно для нас всех, кто "
                "видел, как кот и кошка сидели на окне и смотрели на улицу долго.\n";
    const Text engine = Utf8ToCp1251(text);
    const TextAnalysis analysis = AnalyseText(engine, *InstalledLexicon());
    // Runs one checker over the whole text in a single Feed and returns its counts; handedOver
    // adds up how many findings the callback received.
    const auto countsOf = [&](const CheckOptions& options, std::size_t& handedOver) {
        TextChecker checker(Installed(), analysis, options,
                            [&handedOver](std::span<const FindingView> found) {
                                handedOver += found.size();
                            });
        checker.Feed(engine);
        checker.Finish();
        return checker.counts();
    };
    CheckOptions counting;
    counting.countOnly = true;
    std::size_t findings = 0;
    std::size_t none = 0;
    const FindingCounts full = countsOf({}, findings);
    const FindingCounts counted = countsOf(counting, none);
    // A counting run reports the same per-category counts but hands no finding to the callback.
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(counted.byCategory, full.byCategory);
    std::int64_t total = 0;
    for (const CheckCategory category : kCheckCategories) {
        EXPECT_GT(full[category], 0) << CategoryName(category);
        total += full[category];
    }
    // In a full run, the counts add up to exactly the findings handed over, so nothing is counted
    // without being reported.
    EXPECT_EQ(total, static_cast<std::int64_t>(findings));
}

TEST(ChecksTest, SuggestionsAreLookedForTheFirstWordsOfARun) {
    CheckOptions options = Only(CheckCategory::Spelling);
    // Suggestions are searched for only one distinct misspelled word: карова, the second, gets
    // none and the bare hint. The repeated Сабака is the same word as written, so it gets the
    // first one's suggestions.
    options.suggestedWords = 1;
    const std::vector<Finding> found = Check("Сабака карова Сабака", options);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_FALSE(found[0].suggestions.empty());
    EXPECT_THAT(found[1].suggestions, IsEmpty());
    EXPECT_EQ(found[1].hint, "Нет в словаре");
    EXPECT_EQ(found[2].suggestions, found[0].suggestions) << "the same word as written";
    // The installed speller does have a suggestion for карова, so its empty list above comes from
    // the limit and not from the dictionary.
    EXPECT_EQ(Installed().Suggest("карова").front(), "корова");
}

TEST(ChecksTest, AStoppedCheckEndsAtOnce) {
    std::stop_source stop;
    // The stop is requested before Check starts, so it must throw AnalysisCancelled and return no
    // partial findings.
    stop.request_stop();
    EXPECT_THROW(Installed().Check(Utf8ToCp1251("Карова дала малако."), {}, stop.get_token()),
                 AnalysisCancelled);
}

TEST(ChecksTest, CountsGoIntoTheMetrics) {
    // Two spelling findings and one of each other category; MixedAlphabet is added but no metric
    // is checked for it.
    FindingCounts counts;
    counts.Add(CheckCategory::Spelling);
    counts.Add(CheckCategory::Spelling);
    counts.Add(CheckCategory::Style);
    counts.Add(CheckCategory::LongSentence);
    counts.Add(CheckCategory::Repeat);
    counts.Add(CheckCategory::MixedAlphabet);
    TextMetrics metrics;
    AddFindingCounts(counts, metrics);
    EXPECT_EQ(metrics.spellingErrors, 2);
    EXPECT_EQ(metrics.styleFindings, 1);
    EXPECT_EQ(metrics.longSentences, 1);
    EXPECT_EQ(metrics.repeats, 1);
}

TEST(CheckTextTest, AddressesAreFoundWhole) {
    struct Case {
        const char* line;
        std::vector<std::string> addresses;
    };
    // Each expected address excludes the punctuation around it (".", ",", ")" and the quotes); the
    // scheme matches in any letter case, and a Cyrillic domain counts.
    const Case cases[] = {
        {"Пишите на info@example.com.", {"info@example.com"}},
        {"Адрес: https://example.com/a?b=c, и всё.", {"https://example.com/a?b=c"}},
        {"(см. www.site.ru/page)", {"www.site.ru/page"}},
        {"Сайт пример.рф и example.org/path.", {"пример.рф", "example.org/path"}},
        {"FTP://files.net/x «http://a.b/c»", {"FTP://files.net/x", "http://a.b/c"}},
        // Not addresses: initials, abbreviations, a full stop without a space.
        {"А.С. Пушкин, т.е. и т.д., версия 1.2, конец.Начало", {}},
        {"@ и name@ и @host.ru", {}},
    };
    for (const Case& c : cases) {
        const Text line = Utf8ToCp1251(c.line);
        std::vector<std::string> found;
        // FindAddresses returns byte spans of the windows-1251 line; they are converted back to
        // UTF-8 for the comparison.
        for (const detail::ByteSpan& span : detail::FindAddresses(line))
            found.push_back(Cp1251ToUtf8(line.substr(span.begin, span.end - span.begin)));
        EXPECT_EQ(found, c.addresses) << c.line;
    }
}

TEST(CheckTextTest, ColumnsCountAReferenceAsOneCharacter) {
    // Bytes: a at 0, "&#8364;" at 1–7, b at 8, "&nbsp;" at 9–14, c at 15, "&#x1F600;" at 16–24, d
    // at 25. Numeric references take one column each, but "&nbsp;" keeps its six, so byte 15 maps
    // to column 3 + 6 = 9.
    const std::string line = "a&#8364;b&nbsp;c&#x1F600;d";
    EXPECT_THAT(detail::DisplayColumns(line, {0, 1, 8, 9, 15, 16, 25}),
                ElementsAre(0, 1, 2, 3, 9, 10, 11));
    // Decimal and hexadecimal numeric references become their characters, while the named "&nbsp;"
    // stays as written.
    EXPECT_EQ(DisplayTextUtf8(line), "a€b&nbsp;c😀d");
    // Follows Russian plural agreement: a final 1 takes "слово" (1, 101), a final 2–4 takes
    // "слова" (3, 22), and 11 or a final 5 take "слов".
    EXPECT_EQ(detail::CountOfWords(1), "1 слово");
    EXPECT_EQ(detail::CountOfWords(3), "3 слова");
    EXPECT_EQ(detail::CountOfWords(11), "11 слов");
    EXPECT_EQ(detail::CountOfWords(22), "22 слова");
    EXPECT_EQ(detail::CountOfWords(25), "25 слов");
    EXPECT_EQ(detail::CountOfWords(101), "101 слово");
}

}  // namespace
}  // namespace quillmark::semantics
