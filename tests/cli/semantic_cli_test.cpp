// The semantic commands run in-process on small fixtures whose figures are
// worked out by hand from the definitions in the manual page.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "semantics/semantic_analysis.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark::cli {
namespace {

using nlohmann::json;
using testing::Cp;
using testing::Outcome;
using testing::RunTool;
using testing::Succeeds;
using testing::TempDir;

// 16 words: наука in four forms (5 in all), жизнь in two (3), the function
// words и and в twice each, and seven words seen once.
const char* const kScience =
    "Наука и жизнь.\r\n"
    "В науке и в жизни наука важна.\n"
    "Науку любят, наукой живут. Жизнь идёт.";

// 16 words: белая яблоня in three wordings (4 in all: "белая яблоня" twice).
const char* const kAppleTrees =
    "Белая яблоня цветёт. Белые яблони цвели в саду.\r\n"
    "Под белой яблоней стоит скамья. Белая яблоня отцвела.";

class SemanticCli : public ::testing::Test {
protected:
    std::string Write(const std::string& name, std::string_view utf8) {
        return dir_.Write(name, Cp(utf8));
    }
    TempDir dir_;
};

TEST_F(SemanticCli, CoreGroupsTheFormsOfAWordAndLeavesFunctionWordsOut) {
    const std::string file = Write("science.txt", kScience);
    EXPECT_EQ(Succeeds({"core", file}).out,
              "5\t31.25\tнаука\tнаука 2, науке 1, наукой 1, науку 1\n"
              "3\t18.75\tжизнь\tжизнь 2, жизни 1\n");
    // Standard input and an HTML page of the same lines give the same rows.
    EXPECT_EQ(Succeeds({"core", "-"}, Cp(kScience)).out, Succeeds({"core", file}).out);
    const std::string page =
        Write("science.html", std::string("<p><b>Наука</b> и жизнь.</p>\r\n<p>В науке и в "
                                          "<i\r\nclass=x>жизни наука важна.\n"
                                          "Науку любят, наукой живут. Жизнь идёт.</p>"));
    EXPECT_EQ(Succeeds({"core", page}).out, Succeeds({"core", file}).out);
    // Any encoding the import reads: UTF-8 detected, or named.
    const std::string utf8 = dir_.Write("science-utf8.txt", kScience);
    EXPECT_EQ(Succeeds({"core", utf8}).out, Succeeds({"core", file}).out);
    EXPECT_EQ(Succeeds({"core", "--encoding", "utf-8", "-"}, kScience).out,
              Succeeds({"core", file}).out);

    // Function words kept and marked, and a length that lets one-letter words in.
    EXPECT_EQ(Succeeds({"core", "--keep-function-words", "--min-length", "1", file}).out,
              "5\t31.25\tнаука\tнаука 2, науке 1, наукой 1, науку 1\t\n"
              "3\t18.75\tжизнь\tжизнь 2, жизни 1\t\n"
              "2\t12.50\tв\tв 2\t*\n"
              "2\t12.50\tи\tи 2\t*\n");
    const nlohmann::json kept = nlohmann::json::parse(
        Succeeds({"core", "--keep-function-words", "--min-length=1", "--format=json", file}).out);
    ASSERT_FALSE(kept.empty());
    for (const nlohmann::json& row : kept) {
        EXPECT_EQ(row["function_word"], row["headword"] == "в" || row["headword"] == "и") << row;
    }
    // The thresholds: at least --min-repeats, at least --min-length letters.
    EXPECT_EQ(Succeeds({"core", "--min-repeats", "4", file}).out,
              "5\t31.25\tнаука\tнаука 2, науке 1, наукой 1, науку 1\n");
    EXPECT_EQ(Succeeds({"core", "--min-length", "6", file}).out, "");
    EXPECT_EQ(Succeeds({"core", "--min-length", "5", file}).out,
              "5\t31.25\tнаука\tнаука 2, науке 1, наукой 1, науку 1\n"
              "3\t18.75\tжизнь\tжизнь 2, жизни 1\n");
    // Without grouping every form is its own row.
    EXPECT_EQ(Succeeds({"core", "--no-grouping", file}).out,
              "2\t12.50\tжизнь\tжизнь 2\n"
              "2\t12.50\tнаука\tнаука 2\n");
    EXPECT_EQ(
        Succeeds({"core", "--no-grouping", "--min-repeats", "$1", "--min-length", "6", file}).out,
        "1\t6.25\tнаукой\tнаукой 1\n");
}

TEST_F(SemanticCli, ExtraFunctionWordsAreHonoured) {
    const std::string file = Write("science.txt", kScience);
    // One word a line, any letter case, ё as е; an empty line is no word.
    const std::string extra = Write("extra.txt", "ЖИЗНЬ\r\n\r\nидёт\n");
    EXPECT_EQ(Succeeds({"core", "--function-words", extra, file}).out,
              "5\t31.25\tнаука\tнаука 2, науке 1, наукой 1, науку 1\n");
    // A listed word takes its forms along: и and в twice each, жизнь (жизнь twice,
    // жизни once) and идёт once make 8 of 16; наука alone is repeated and significant.
    const std::string stats = Succeeds({"stats", "--function-words", extra, file}).out;
    EXPECT_NE(stats.find("function_words\t8\nwater_percent\t50.00\nclassic_nausea\t2.24\n"
                         "academic_nausea\t31.25\n"),
              std::string::npos)
        << stats;

    const std::string missing = dir_.File("missing.txt");
    const Outcome outcome = RunTool({"core", "--function-words", missing, file});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "quillmark-cli: Cannot open file " + missing + ".\nNo such file or directory\n");
}

TEST_F(SemanticCli, StatsGiveEveryMetricByItsFormula) {
    // Characters: 14 + 30 + 38 = 82 (line breaks are no characters); 12 + 24 + 33 = 69 of
    // them are no spaces. Words 16; distinct words 12 (наука, и, жизнь, в, науке, жизни,
    // важна, науку, любят, наукой, живут, идет); lemmas 8 (наука, и, жизнь, в, важный,
    // любить, жить, идти); function words 4, 4 / 16 = 25 %. The most frequent significant
    // lemma is наука (5): sqrt(5) = 2.236. Repeated significant lemmas: наука 5 and жизнь 3,
    // 8 / 16 = 50 %.
    // Readability: 4 sentences (the third line holds two); syllables (vowel letters)
    // 3+1+1 + 0+3+1+0+2+3+2 + 3+2+3+2+1+2 = 29; letters 64; no word of 5 syllables.
    // ASL = 16 / 4 = 4, ASW = 29 / 16 = 1.8125. Flesch: 206.835 - 1.3 * 4 - 60.1 * 1.8125
    // = 92.70; FK: 0.2365 * 4 + 16.9433 * 1.8125 - 34.6679 = -3.01; CL: L = 400, S = 25,
    // 0.0609 * 400 - 0.544 * 25 - 21.2046 = -10.44; SMOG: 1.9837 * 0 - 1.4327 = -1.43; DC:
    // 0 + 0.1884 * 4 - 1.3481 = -0.59; ARI: 6.4631 * 4 + 0.2559 * 4 - 31.2201 = -4.34; their
    // mean -3.97. Repeats: науке ... наука (line 2) and Науку, наукой (line 3); жизни and
    // Жизнь stand on other lines than the жизнь before them.
    const std::string file = Write("science.txt", kScience);
    const std::string expected =
        "characters\t82\n"
        "characters_without_spaces\t69\n"
        "words\t16\n"
        "distinct_words\t12\n"
        "distinct_lemmas\t8\n"
        "function_words\t4\n"
        "water_percent\t25.00\n"
        "classic_nausea\t2.24\n"
        "academic_nausea\t50.00\n"
        "sentences\t4\n"
        "syllables\t29\n"
        "letters\t64\n"
        "complex_words\t0\n"
        "flesch_reading_ease\t92.70\n"
        "readability_grade\t-3.97\n"
        "grade_fk\t-3.01\n"
        "grade_cl\t-10.44\n"
        "grade_smog\t-1.43\n"
        "grade_dc\t-0.59\n"
        "grade_ari\t-4.34\n"
        "spelling_errors\t0\n"
        "style_findings\t0\n"
        "long_sentences\t0\n"
        "repeats\t2\n";
    EXPECT_EQ(Succeeds({"stats", file}).out, expected);

    const json record = json::parse(Succeeds({"stats", "--format", "json", file}).out);
    EXPECT_EQ(record, json::parse(R"({"characters": 82, "characters_without_spaces": 69,
        "words": 16, "distinct_words": 12, "distinct_lemmas": 8, "function_words": 4,
        "water_percent": 25.0, "classic_nausea": 2.24, "academic_nausea": 50.0,
        "sentences": 4, "syllables": 29, "letters": 64, "complex_words": 0,
        "flesch_reading_ease": 92.7, "readability_grade": -3.97, "grade_fk": -3.01,
        "grade_cl": -10.44, "grade_smog": -1.43, "grade_dc": -0.59, "grade_ari": -4.34,
        "spelling_errors": 0, "style_findings": 0, "long_sentences": 0, "repeats": 2})"));

    std::string csv = "name,value\r\n";
    for (const char c : expected) csv += c == '\t' ? "," : c == '\n' ? "\r\n" : std::string(1, c);
    EXPECT_EQ(Succeeds({"stats", "--format", "csv", file}).out, csv);

    // A text without words: every formula 0, never NaN.
    EXPECT_EQ(Succeeds({"stats", "-"}, "12 - 7!").out,
              "characters\t7\ncharacters_without_spaces\t5\nwords\t0\ndistinct_words\t0\n"
              "distinct_lemmas\t0\nfunction_words\t0\nwater_percent\t0.00\n"
              "classic_nausea\t0.00\nacademic_nausea\t0.00\nsentences\t0\nsyllables\t0\n"
              "letters\t0\ncomplex_words\t0\nflesch_reading_ease\t0.00\n"
              "readability_grade\t0.00\ngrade_fk\t0.00\ngrade_cl\t0.00\ngrade_smog\t0.00\n"
              "grade_dc\t0.00\ngrade_ari\t0.00\nspelling_errors\t0\nstyle_findings\t0\n"
              "long_sentences\t0\nrepeats\t0\n");
}

TEST_F(SemanticCli, PhrasesAreGroupedByLemmasAndShownByTheirMostFrequentWording) {
    const std::string file = Write("apples.txt", kAppleTrees);
    // 4 x 2 words / 16 words = 50 %.
    EXPECT_EQ(Succeeds({"phrases", file}).out,
              "4\t50.00\tбелая яблоня\tбелая яблоня 2, белой яблоней 1, белые яблони 1\n");
    EXPECT_EQ(Succeeds({"phrases", "--no-grouping", file}).out,
              "2\t25.00\tбелая яблоня\tбелая яблоня 2\n");
    // No phrase crosses a sentence or begins or ends with a function word (в, под).
    const std::string all = Succeeds({"phrases", "--min-repeats", "1", file}).out;
    EXPECT_EQ(all.find("цветет белые"), std::string::npos) << all;
    EXPECT_EQ(all.find("цвели в"), std::string::npos) << all;
    EXPECT_EQ(all.find("под белой"), std::string::npos) << all;
    EXPECT_NE(all.find("\tстоит скамья\t"), std::string::npos) << all;

    const std::string three = Succeeds({"phrases", "--words", "3", "--min-repeats", "1", file}).out;
    EXPECT_NE(three.find("1\t18.75\tбелая яблоня цветёт\t"), std::string::npos) << three;

    const json rows = json::parse(Succeeds({"phrases", "--format", "json", file}).out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["count"], 4);
    EXPECT_EQ(rows[0]["percent"], 50.0);
    EXPECT_EQ(rows[0]["phrase"], "белая яблоня");
    EXPECT_EQ(rows[0]["wordings"][0], json::parse(R"({"wording": "белая яблоня", "count": 2})"));
}

TEST_F(SemanticCli, DensityCountsKeywordsAsLemmaSequencesAndWarnsAboveThreePerCent) {
    const std::string file = Write("apples.txt", kAppleTrees);
    // белая яблоня: 4 x 2 / 16 = 50 %; сад: once (саду), 1 / 16 = 6.25 %; the reversed
    // order and a word not in the text: none.
    EXPECT_EQ(
        Succeeds({"density", "--keywords", " Белые яблони, сад,, яблоня белая ,груша", file}).out,
        "Белые яблони\t4\t50.00\t!\n"
        "сад\t1\t6.25\t!\n"
        "яблоня белая\t0\t0.00\t\n"
        "груша\t0\t0.00\t\n");

    // 1 in 40 words: 2.5 %, below the warning; 2 in 40: 5 %.
    std::string text;
    for (int i = 0; i < 18; ++i) text += "трава зелёная ";
    text += "сад скамья. Сад цветёт";
    const std::string meadow = Write("meadow.txt", text);
    EXPECT_EQ(Succeeds({"density", "--keywords", "скамья, сад", meadow}).out,
              "скамья\t1\t2.50\t\n"
              "сад\t2\t5.00\t!\n");

    const json rows = json::parse(
        Succeeds({"density", "--keywords", "сад, скамья", "--format", "json", meadow}).out);
    EXPECT_EQ(rows, json::parse(R"([
        {"keyword": "сад", "occurrences": 2, "density": 5.0, "too_dense": true},
        {"keyword": "скамья", "occurrences": 1, "density": 2.5, "too_dense": false}])"));

    EXPECT_EQ(Succeeds({"density", "--keywords", "сад,скамья", "--format", "csv", meadow}).out,
              "keyword,occurrences,density,too_dense\r\nсад,2,5.00,!\r\nскамья,1,2.50,\r\n");
}

TEST_F(SemanticCli, CoreInCsvAndJson) {
    const std::string file = Write("science.txt", kScience);
    EXPECT_EQ(Succeeds({"core", "--format", "csv", file}).out,
              "count,percent,headword,forms\r\n"
              "5,31.25,наука,\"наука 2, науке 1, наукой 1, науку 1\"\r\n"
              "3,18.75,жизнь,\"жизнь 2, жизни 1\"\r\n");
    const json rows = json::parse(Succeeds({"core", "--format", "json", file}).out);
    EXPECT_EQ(rows, json::parse(R"([
        {"count": 5, "percent": 31.25, "headword": "наука", "forms": [
            {"form": "наука", "count": 2}, {"form": "науке", "count": 1},
            {"form": "наукой", "count": 1}, {"form": "науку", "count": 1}]},
        {"count": 3, "percent": 18.75, "headword": "жизнь", "forms": [
            {"form": "жизнь", "count": 2}, {"form": "жизни", "count": 1}]}])"));
    EXPECT_EQ(json::parse(Succeeds({"core", "--format", "json", "-"}, "12 34").out), json::array());
}

TEST_F(SemanticCli, ALargeFileGivesWhatTheWholeTextGives) {
    // Several megabytes, read in parts that split lines, words and character
    // references; the figures must be those of the whole text at once.
    std::string utf8;
    const char* const pieces[] = {"Наука ",   "науки, ", "и ",       "жизнь.\r\n", "Белая ",
                                  "яблоня ",  "&nbsp;",  "&#8212; ", "в ",         "саду\n",
                                  "яблони. ", "Жизни\r", "науке ",   "идёт "};
    for (int i = 0; i < 400000; ++i) utf8 += pieces[(i * 7 + i / 13) % std::size(pieces)];
    const std::string file = Write("large.txt", utf8);
    ASSERT_GT(utf8.size(), std::size_t{3} << 20);

    const std::shared_ptr<semantics::Lexicon> lexicon = semantics::Lexicon::LoadInstalled();
    const semantics::TextAnalysis whole =
        semantics::AnalyseText(JoinLines(LoadLineList(file)), *lexicon);
    const semantics::TextMetrics m = whole.Metrics();
    const std::string stats = Succeeds({"stats", file}).out;
    EXPECT_TRUE(stats.starts_with(
        "characters\t" + std::to_string(m.characters) + "\ncharacters_without_spaces\t" +
        std::to_string(m.charactersWithoutSpaces) + "\nwords\t" + std::to_string(m.words) + "\n"))
        << stats;
    const std::vector<semantics::CoreRow> rows = whole.Core({});
    ASSERT_FALSE(rows.empty());
    const std::string core = Succeeds({"core", file}).out;
    EXPECT_TRUE(core.starts_with(std::to_string(rows[0].count) + "\t")) << core.substr(0, 200);
    EXPECT_EQ(std::count(core.begin(), core.end(), '\n'), static_cast<long>(rows.size()));
}

}  // namespace
}  // namespace quillmark::cli
