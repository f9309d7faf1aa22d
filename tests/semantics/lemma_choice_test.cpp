// The lemma the analysis takes for the words the installed dictionaries read
// in more than one way, and the core and the density agreeing on every row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "semantics/fake_lemmatiser.h"
#include "semantics/lemmatiser_sources.h"
#include "semantics/semantic_analysis.h"
#include "text/codepage.h"
#include "analysis/text_import.h"
#include "text/text_file.h"

namespace quillmark::semantics {
namespace {

bool DictionariesInstalled() {
    return std::filesystem::exists(ApertiumRussianAnalyser) &&
           std::filesystem::exists(HunspellRussianAffixes) &&
           std::filesystem::exists(HunspellRussianWords);
}

// One lexicon over the installed dictionaries for the whole program: loading takes a moment.
const Lexicon& Installed() {
    static const std::shared_ptr<Lexicon> lexicon = Lexicon::LoadInstalled();
    return *lexicon;
}

TextAnalysis Analyse(const std::string& utf8, const Lexicon& lexicon) {
    return AnalyseText(Utf8ToCp1251(utf8), lexicon);
}

// Every core row as "headword count: form count, ...", most frequent first.
std::string Rows(const TextAnalysis& analysis) {
    std::string out;
    for (const CoreRow& row : analysis.Core({.minLength = 1, .minRepeats = 1})) {
        out += (out.empty() ? "" : "; ") + row.headword + " " + std::to_string(row.count) + ":";
        for (const FormCount& form : row.forms)
            out += " " + form.form + " " + std::to_string(form.count);
    }
    return out;
}

struct Case {
    std::string text;
    std::string rows;  // the whole core, one row per lemma
};

// Words the dictionaries read in more than one way, each with the lemma a
// reader means: an adverb, not a verb's imperative; names keep their gender; a
// form keeps the noun of its own stem before a wrong reading; plurals and
// irregular pasts the Hunspell dictionary lists as words of their own reach
// their word; adjectives become nouns keep the noun.
TEST(LemmaChoiceTest, WordsReadInSeveralWaysTakeTheLemmaMeant) {
    if (!DictionariesInstalled())
        GTEST_SKIP() << "hunspell-ru or apertium-rus-ukr is not installed";
    const std::vector<Case> cases = {
        {"Вечером поехали домой, домой пешком.",
         "домой 2: домой 2; вечер 1: вечером 1; пешком 1: пешком 1; поехать 1: поехали 1"},
        {"Евгений и Евгения пришли, Евгений ушёл.",
         "евгений 2: евгений 2; евгения 1: евгения 1; прийти 1: пришли 1; уйти 1: ушёл 1"},
        {"Реки и реку, редкая и редких.", "редкий 2: редкая 1 редких 1; река 2: реки 1 реку 1"},
        {"Пчелы летят к пчелам.", "пчела 2: пчелам 1 пчелы 1; лететь 1: летят 1"},
        {"Ушёл, ушел, ушла.", "уйти 3: ушёл 2 ушла 1"},
        {"В гостиной, в гостиной и в гостиной.", "гостиная 3: гостиной 3"},
        {"Столовая, столовой; учёный, учёного.",
         "столовая 2: столовая 1 столовой 1; ученый 2: учёного 1 учёный 1"},
    };
    for (const Case& c : cases) {
        const std::string core = Rows(Analyse(c.text, Installed()));
        // Function words (и, к, в) are left out of the rows.
        EXPECT_EQ(core, c.rows) << c.text;
    }
}

TEST(LemmaChoiceTest, KeywordsAreLookedUpAsTheCoreGroupsTheText) {
    if (!DictionariesInstalled())
        GTEST_SKIP() << "hunspell-ru or apertium-rus-ukr is not installed";
    struct Density {
        std::string text;
        std::string keyword;
        std::int64_t occurrences;
    };
    const std::vector<Density> cases = {
        {"Пчелы летят к пчелам.", "пчела", 2},
        {"Пчелы летят к пчелам.", "пчелами", 2},
        {"редкая", "река", 0},
        {"редкая", "редкий", 1},
        {"Вечером поехали домой, домой пешком.", "домыть", 0},
        {"Евгений и Евгения пришли, Евгений ушёл.", "евгения", 1},
        {"Евгений и Евгения пришли, Евгений ушёл.", "уйти", 1},
    };
    for (const Density& c : cases) {
        const std::vector<std::string> keywords = {c.keyword};
        EXPECT_EQ(Analyse(c.text, Installed()).Density(keywords).at(0).occurrences, c.occurrences)
            << c.keyword << " in " << c.text;
    }
}

// Texts of the words the tests know: dictionary words in many forms (the word
// families of the lemma bench), made-up words, function words, ё and е, in
// sentences of a few words.
std::string GeneratedText(std::uint32_t seed, const std::vector<std::string>& vocabulary) {
    std::mt19937 random(seed);
    const std::vector<std::string> made = {"котлета", "котлеты", "блогеры", "жадибуд",
                                           "ёжики",   "ежики",   "и",       "в",
                                           "не",      "что-то",  "Сталь",   "стали"};
    std::string text;
    for (int sentence = 0; sentence < 200; ++sentence) {
        const int words = 2 + static_cast<int>(random() % 9);
        for (int w = 0; w < words; ++w) {
            const auto& from = random() % 4 == 0 ? made : vocabulary;
            text += from[random() % from.size()];
            text += w + 1 < words ? (random() % 7 == 0 ? ", " : " ") : ".\n";
        }
    }
    return text;
}

std::vector<std::string> FamilyForms() {
    std::vector<std::string> forms;
    std::ifstream file(QUILLMARK_WORD_FAMILIES);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string word; words >> word;) forms.push_back(word);
    }
    return forms;
}

// The density of a core row's headword given as a keyword is the row's count,
// for every row, grouped or not, with function words or without.
void ExpectHeadwordsCountAsTheirRows(const TextAnalysis& analysis, const std::string& name) {
    for (const bool group : {true, false}) {
        for (const bool function : {false, true}) {
            const CoreOptions options{.groupForms = group,
                                      .keepFunctionWords = function,
                                      .minLength = 0,
                                      .minRepeats = 1};
            const std::vector<CoreRow> rows = analysis.Core(options);
            std::vector<std::string> keywords;
            for (const CoreRow& row : rows) keywords.push_back(row.headword);
            const std::vector<DensityRow> density = analysis.Density(keywords, options);
            ASSERT_EQ(density.size(), rows.size());
            int wrong = 0;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (density[r].occurrences == rows[r].count) continue;
                if (++wrong <= 5)
                    ADD_FAILURE() << name << (group ? "" : ", no grouping")
                                  << (function ? ", function words" : "") << ": "
                                  << rows[r].headword << " " << rows[r].count << " in the core, "
                                  << density[r].occurrences << " as a keyword";
            }
            if (group && !function) {
                for (const CoreRow& row : rows)
                    EXPECT_EQ(analysis.HeadwordOf(row.headword), row.headword) << name;
            }
        }
    }
}

std::vector<std::filesystem::path> RealTexts() {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : {std::filesystem::path(QUILLMARK_EXAMPLES_DIR),
                               std::filesystem::path(QUILLMARK_TEST_DATA_DIR) / "encoding"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

Text ReadText(const std::filesystem::path& file) {
    Text text;
    ImportInParts(TextSource{.fileName = file.string()}, {},
                  [&text](Text&& part) { text.append(part); });
    return text;
}

TEST(CoreAndDensityTest, HeadwordsCountAsTheirRowsWithTheInstalledDictionaries) {
    if (!DictionariesInstalled())
        GTEST_SKIP() << "hunspell-ru or apertium-rus-ukr is not installed";
    const std::vector<std::string> vocabulary = FamilyForms();
    ASSERT_GT(vocabulary.size(), 500u);
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
        ExpectHeadwordsCountAsTheirRows(Analyse(GeneratedText(seed, vocabulary), Installed()),
                                        "generated text " + std::to_string(seed));
    for (const auto& file : RealTexts())
        ExpectHeadwordsCountAsTheirRows(AnalyseText(ReadText(file), Installed()),
                                        file.filename().string());
}

// The same with a small dictionary where forms share lemmas in every way the
// choice can go: a form of two lemmas, a form that is itself another group's
// lemma, words no dictionary knows.
TEST(CoreAndDensityTest, HeadwordsCountAsTheirRowsWithAFakeDictionary) {
    const Lexicon lexicon(
        std::make_unique<testing::FakeLemmatiser>(std::map<std::string, std::vector<std::string>>{
            {"стали", {"сталь", "стать"}},
            {"сталь", {"сталь"}},
            {"стать", {"стать"}},
            {"стал", {"стать"}},
            {"начало", {"начать", "начало"}},
            {"начал", {"начать"}},
            {"началом", {"начало"}},
            {"мыла", {"мыло", "мыть"}},
            {"мыло", {"мыло", "мыть"}},
            {"мыл", {"мыть"}},
            {"ежики", {"ежик"}},
            {"меньший", {"маленький"}},
            {"меньшего", {"меньший"}},
            {"и", {"и"}},
        }),
        testing::Words({"и", "в", "не"}));
    const std::vector<std::string> vocabulary = {
        "стали", "сталь", "стать", "стал",    "начало",   "начал",   "началом", "мыла",
        "мыло",  "мыл",   "ежики", "меньший", "меньшего", "котлета", "котлеты"};
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
        ExpectHeadwordsCountAsTheirRows(Analyse(GeneratedText(seed, vocabulary), lexicon),
                                        "generated text " + std::to_string(seed));
}

}  // namespace
}  // namespace quillmark::semantics
