// quillmark-cli check in-process: its formats, options and files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "cli/check_command.h"
#include "cli_test_support.h"

namespace quillmark::cli {
namespace {

using nlohmann::json;
using testing::Cp;
using testing::Outcome;
using testing::RunTool;
using testing::Succeeds;
using testing::TempDir;

// One finding of each category but spelling on its own line.
const char* const kArticle =
    "На сегодняшний день мы продаём молоко.\r\n"
    "Кот сидел на окне, и кот смотрел на мoлоко.\r\n"
    "Раз два три четыре пять шесть семь восемь девять десять одиннадцать двенадцать "
    "тринадцать четырнадцать пятнадцать шестнадцать семнадцать восемнадцать девятнадцать "
    "двадцать ещё и ещё и ещё слова.\r\n";

// Gives each test a fresh temporary folder that also serves as XDG_DATA_HOME, so the tool's
// default user dictionary is looked for inside it.
class CheckCli : public ::testing::Test {
protected:
    // The third argument 1 makes setenv replace any value already set in the environment.
    void SetUp() override {
        // Never the user's own dictionary.
        ::setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    }
    // Both the environment variable and the speller loader outlive a test. Resetting them here
    // keeps the loader installed by AMissingDictionaryIsSaidOnceAndSpellingSkipped from reaching
    // later tests.
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        testing::SetSpellerLoader({});
    }
    // Writes the UTF-8 text after converting it with Cp, so the tool reads bytes in that encoding,
    // and returns the path that dir_.Write gives.
    std::string Write(const std::string& name, std::string_view utf8) {
        return dir_.Write(name, Cp(utf8));
    }
    TempDir dir_;
};

TEST_F(CheckCli, FindingsInTextOrderOneALine) {
    const std::string file = Write("article.txt", kArticle);
    EXPECT_EQ(Succeeds({"check", "--only", "style,repeat,mixed-alphabet,long-sentence", file}).out,
              "1\t1\t19\tstyle\tcliche\tНа сегодняшний день\tПроще: «сейчас», «сегодня» — или "
              "уберите.\n"
              "2\t22\t3\trepeat\t\tкот\tПовтор: «Кот» — 5 слов назад\n"
              "2\t37\t6\tmixed-alphabet\t\tмoлоко\tЛатинская буква «o» в русском слове\n"
              "3\t1\t194\tlong-sentence\t\tРаз два три четыре пять шесть семь восемь девять десять "
              "одиннадцать двенадцать тринадцать четырнадцать пятнадцать шестнадцать семнадцать "
              "восемнадцать девятнадцать двадцать ещё и ещё и ещё слова.\tДлинное предложение: 26 "
              "слов (больше 25); разбейте его\n");
    // Thresholds of the call's own.
    EXPECT_EQ(Succeeds({"check", "--only=long-sentence", "--long-sentence", "26", file}).out, "");
    // The repeated "кот" is 5 words after "Кот", so a window of 4 words no longer sees it.
    EXPECT_EQ(Succeeds({"check", "--only", "repeat", "--repeat-window=4", file}).out, "");
    // Without findings: no output, exit code 0 all the same.
    EXPECT_EQ(Succeeds({"check", "-"}, Cp("Корова дала молоко.")).out, "");
}

TEST_F(CheckCli, SpellingGivesSuggestionsInTheHintAndInJson) {
    const std::string file = Write("cow.txt", "Сабака лает.\nПишите на sabaka@mail.ru");
    const Outcome tsv = Succeeds({"check", file});
    // rfind at position 0 checks only the prefix, because the hint may list more suggestions after
    // the first.
    EXPECT_EQ(tsv.out.rfind("1\t1\t6\tspelling\t\tСабака\tНет в словаре. Возможно: Собака", 0), 0u)
        << tsv.out;
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 1);

    // The JSON output is an array with one object per finding, carrying the same fields as a TSV
    // row plus the suggestions.
    const json rows = json::parse(Succeeds({"check", "--format", "json", file}).out);
    ASSERT_EQ(rows.size(), 1u);
    const json& row = rows[0];
    EXPECT_EQ(row["line"], 1);
    EXPECT_EQ(row["column"], 1);
    EXPECT_EQ(row["length"], 6);
    EXPECT_EQ(row["category"], "spelling");
    EXPECT_EQ(row["kind"], "");
    EXPECT_EQ(row["fragment"], "Сабака");
    EXPECT_EQ(row["suggestions"][0], "Собака");
    EXPECT_LE(row["suggestions"].size(), 5u);
    // Plain json stores its keys sorted, so the output is parsed again as ordered_json to see the
    // order in which the keys were written.
    std::vector<std::string> keys;  // in the order written
    const nlohmann::ordered_json ordered =
        nlohmann::ordered_json::parse(Succeeds({"check", "--format", "json", file}).out);
    for (const auto& item : ordered[0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"line", "column", "length", "category", "kind",
                                              "fragment", "hint", "suggestions"}));
}

// The repeat hint has no comma and stays unquoted. The cliché hint contains commas, so it is
// wrapped in double quotes. An empty kind leaves two commas side by side, and each record ends in
// CR LF.
TEST_F(CheckCli, CsvHasAHeaderAndQuotesItsFields) {
    const std::string file = Write("article.txt", kArticle);
    const std::string csv =
        Succeeds({"check", "--only", "style,repeat", "--format", "csv", file}).out;
    EXPECT_EQ(csv,
              "line,column,length,category,kind,fragment,hint\r\n"
              "1,1,19,style,cliche,На сегодняшний день,\"Проще: «сейчас», «сегодня» — или "
              "уберите.\"\r\n"
              "2,22,3,repeat,,кот,Повтор: «Кот» — 5 слов назад\r\n");
}

// A style file holds "[kind]" lines followed by "word | hint" entries. The entry for "хороший"
// matches the inflected "хорошую" at column 18 with length 7, and "вещь" is then at column 26.
TEST_F(CheckCli, TheUsersFilesAddStyleEntriesAndWords) {
    const std::string file = Write("text.txt", "Квиллмарк делает хорошую вещь.");
    // The built-in list knows хороший; an entry of one's own changes its hint and adds another.
    const std::string styles =
        Write("styles.txt", "[evaluative]\nхороший | Чем хороша?\n[vague]\nвещь | Какая?\n");
    EXPECT_EQ(Succeeds({"check", "--only", "style", "--style-words", styles, file}).out,
              "1\t18\t7\tstyle\tevaluative\tхорошую\tЧем хороша?\n"
              "1\t26\t4\tstyle\tvague\tвещь\tКакая?\n");
    // The user's dictionary: named, or the default one in the data folder.
    EXPECT_NE(Succeeds({"check", "--only", "spelling", file}).out, "");
    // The lowercase entry is enough to accept the capitalised "Квиллмарк" in the text.
    const std::string words = Write("words.txt", "квиллмарк\n");
    EXPECT_EQ(Succeeds({"check", "--only", "spelling", "--dictionary", words, file}).out, "");
    // Without --dictionary, the tool reads quillmark/dictionary.txt under XDG_DATA_HOME, which
    // SetUp pointed at this folder.
    std::filesystem::create_directories(dir_.path() / "quillmark");
    Write("quillmark/dictionary.txt", "Квиллмарк\n");
    EXPECT_EQ(Succeeds({"check", "--only", "spelling", file}).out, "");
}

// File problems exit with 1 and name the file and the system's reason. Bad calls exit with 2 and
// point to --help. Neither writes anything to standard output.
TEST_F(CheckCli, BadFilesAndCallsAreReported) {
    const std::string file = Write("text.txt", "Слово.");
    const std::string missing = dir_.File("missing.txt");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const std::string bad = Write("bad.txt", "очень | Лишнее.\n");
    const Case cases[] = {
        {{"check", "--style-words", missing, file},
         1,
         "quillmark-cli: Cannot open file " + missing + ".\nNo such file or directory\n"},
        {{"check", "--dictionary", missing, file},
         1,
         "quillmark-cli: Cannot open file " + missing + ".\nNo such file or directory\n"},
        {{"check", "--style-words", bad, file},
         1,
         "quillmark-cli: " + bad + ", line 1: an entry before the first [kind] line.\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunTool(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
    // The calls are: an unknown category, an empty category list, a zero sentence limit, a
    // non-numeric window, an option that belongs to words, and no FILE at all.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "--only", "grammar", file},
          {"check", "--only", "", file},
          {"check", "--long-sentence", "0", file},
          {"check", "--repeat-window", "ten", file},
          {"check", "--min-length", "3", file},
          {"check"}}) {
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(outcome.err.find("Try 'quillmark-cli --help'."), std::string::npos);
    }
}

// The loader gives a Speller built from two null pointers, and the tool then treats the dictionary
// as not installed. It still exits with 0 and reports the other categories, such as "Очень" at
// column 21 after the 20 characters of the first sentence.
TEST_F(CheckCli, AMissingDictionaryIsSaidOnceAndSpellingSkipped) {
    testing::SetSpellerLoader(
        [] { return std::make_shared<const semantics::Speller>(nullptr, nullptr); });
    const std::string file = Write("text.txt", "Карова дала малако. Очень.");
    const Outcome outcome = RunTool({"check", file});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.err,
              "quillmark-cli: the Russian spelling dictionary (hunspell-ru) is not installed: "
              "spelling is not checked\n");
    EXPECT_EQ(outcome.out,
              "1\t21\t5\tstyle\tintensifier\tОчень\tОбычно лишнее: уберите или "
              "замените точным словом.\n");
    // Not a word of it when spelling is not asked for.
    EXPECT_EQ(RunTool({"check", "--only", "style", file}).err, "");
}

// kArticle has one long sentence, one repeat and one cliché under the defaults. Raising the
// sentence limit to 30, above its 26 words, and narrowing the window to 3, below the 5-word
// distance, drop both.
TEST_F(CheckCli, StatsCountTheFindingsWithTheSameOptions) {
    const std::string file = Write("article.txt", kArticle);
    const json all = json::parse(Succeeds({"stats", "--format", "json", file}).out);
    EXPECT_EQ(all["long_sentences"], 1);
    EXPECT_EQ(all["repeats"], 1);
    EXPECT_EQ(all["style_findings"], 1);
    EXPECT_EQ(all["spelling_errors"], 0);
    const json loose = json::parse(Succeeds({"stats", "--format", "json", "--long-sentence", "30",
                                             "--repeat-window", "3", file})
                                       .out);
    EXPECT_EQ(loose["long_sentences"], 0);
    EXPECT_EQ(loose["repeats"], 0);
}

TEST_F(CheckCli, AnHtmlPageIsCheckedAsItsText) {
    const std::string page =
        Write("page.html", "<p>На <b>сегодняшний</b> день</p>\r\n<p class=\"x\">Карова</p>");
    const Outcome outcome = Succeeds({"check", "--only", "spelling", page});
    EXPECT_EQ(outcome.out.rfind("2\t", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("\tКарова\t"), std::string::npos);
}

}  // namespace
}  // namespace quillmark::cli
