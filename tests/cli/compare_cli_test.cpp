// quillmark-cli compare on pages whose figures are worked out by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli_test_support.h"

namespace quillmark::cli {
namespace {

using testing::Cp;
using testing::RunTool;
using testing::TempDir;

// Two pages of four words: наука at 250 and 750 per 1000, школа at 750 and
// 250 (median 500, q1 375, q3 625 each); my text of two words has наука at
// 500 (ok), lacks школа (missing) and has жизнь, which no page uses (over).
class CompareCli : public ::testing::Test {
protected:
    // kLengthLine's count of 2 pages shows the .doc file is left out while the upper-case .HTML
    // one is read.
    void SetUp() override {
        pages_ = dir_.path().string() + "/pages";
        std::filesystem::create_directory(pages_);
        dir_.Write("pages/a.txt", "Наука школа школа школа");  // UTF-8
        // The tags are expected not to count as words: this page's four words are Школа and three
        // наука.
        dir_.Write("pages/b.HTML", Cp("<p>Школа наука</p> <b>наука наука</b>"));
        dir_.Write("pages/notes.doc", "не страница");
        // My text is in windows-1251 while page a is in UTF-8, so lemmas must match across
        // encodings.
        mine_ = dir_.Write("mine.txt", Cp("Наука жизнь"));
    }
    // dir_ owns every file; pages_ is the competitors directory and mine_ the path of my text.
    TempDir dir_;
    std::string pages_;
    std::string mine_;
};

// Each page has 4 words, so the median and both quartiles are 4.00; my text has 2.
constexpr const char* kLengthLine =
    "quillmark-cli: length: 2 pages, median 4.00 words (q1 4.00, q3 4.00), yours 2\n";

TEST_F(CompareCli, RowsInEveryFormat) {
    // After the lemma the columns follow the CSV header checked below: pages, df, median, q1, q3,
    // mine, mine_per_1000, target_min, target_max, status.
    const testing::Outcome tsv = RunTool({"compare", "--competitors", pages_, mine_});
    EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
    EXPECT_EQ(tsv.out,
              "наука\t2\t100.00\t500.00\t375.00\t625.00\t1\t500.00\t1\t1\tok\n"
              "школа\t2\t100.00\t500.00\t375.00\t625.00\t0\t0.00\t1\t1\tmissing\n"
              "жизнь\t0\t0.00\t0.00\t0.00\t0.00\t1\t500.00\t0\t0\tover\n");
    // The length summary goes to standard error, so standard output holds only rows.
    EXPECT_EQ(tsv.err, kLengthLine);

    // The same pages named one by one, one of them twice, give the same rows.
    const testing::Outcome files =
        RunTool({"compare", "--competitors", pages_ + "/a.txt", "--competitors", pages_ + "/b.HTML",
                 "--competitors", pages_ + "/../pages/a.txt", mine_});
    // The path through .. names a.txt a second time, yet the rows match, so a page is counted once
    // however it is named.
    EXPECT_EQ(files.out, tsv.out);
    EXPECT_EQ(files.err, kLengthLine);

    const testing::Outcome csv = RunTool(
        {"compare", "--competitors", pages_, "--format", "csv", "--csv-style", "excel-ru", mine_});
    // The excel-ru style separates fields with semicolons, writes decimal commas and CRLF endings,
    // and puts three bytes in front of the header.
    EXPECT_EQ(csv.out,
              "\xEF\xBB\xBFlemma;pages;df;median;q1;q3;mine;mine_per_1000;target_min;target_max;"
              "status\r\n"
              "наука;2;100,00;500,00;375,00;625,00;1;500,00;1;1;ok\r\n"
              "школа;2;100,00;500,00;375,00;625,00;0;0,00;1;1;missing\r\n"
              "жизнь;0;0,00;0,00;0,00;0,00;1;500,00;0;0;over\r\n");

    const testing::Outcome json =
        RunTool({"compare", "--competitors", pages_, "--format=json", "--min-df", "0", mine_});
    // With JSON nothing is written to standard error; the length figures go into the document as
    // the length object.
    EXPECT_EQ(json.err, "");
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed["pages"].size(), 2u);
    // Pages are listed with a.txt first, each with its path, word count and detected encoding.
    EXPECT_EQ(parsed["pages"][0]["file"], pages_ + "/a.txt");
    EXPECT_EQ(parsed["pages"][0]["words"], 4);
    EXPECT_EQ(parsed["pages"][0]["encoding"], "UTF-8");
    EXPECT_EQ(parsed["pages"][1]["encoding"], "windows-1251");
    EXPECT_EQ(parsed["length"],
              nlohmann::json::parse(R"({"median":4.0,"q1":4.0,"q3":4.0,"mine":2})"));
    ASSERT_EQ(parsed["rows"].size(), 3u);
    EXPECT_EQ(parsed["rows"][1],
              nlohmann::json::parse(R"({"lemma":"школа","pages":2,"df":100.0,"median":500.0,
                  "q1":375.0,"q3":625.0,"mine":0,"mine_per_1000":0.0,"target_min":1,
                  "target_max":1,"status":"missing"})"));
}

TEST_F(CompareCli, PhrasesOfTwoWords) {
    std::filesystem::create_directory(dir_.File("phrases"));
    dir_.Write("phrases/a.txt", Cp("Белая яблоня. Белые яблони."));
    dir_.Write("phrases/b.txt", Cp("Белая яблоня цветёт."));
    const std::string mine = dir_.Write("phrases-mine.txt", Cp("Яблоня цветёт."));
    // For "белая яблоня" the two pages give 500 and 333.33 per 1000; their median is 416.67, and
    // quartiles interpolated between them give 333.33 + 0.25 × 166.67 = 375.00 and 333.33 + 0.75 ×
    // 166.67 = 458.33.
    const testing::Outcome outcome = RunTool(
        {"compare", "--words", "2", "--competitors", dir_.path().string() + "/phrases", mine});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // 2 phrases in 4 words and 1 in 3: 500 and 333.33 per 1000.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')),
              "белая яблоня\t2\t100.00\t416.67\t375.00\t458.33\t0\t0.00\t1\t1\tmissing");
    // My text's phrase, which page b also has, gets its own row.
    EXPECT_NE(outcome.out.find("яблоня цветёт\t"), std::string::npos);
}

TEST_F(CompareCli, BadPagesAreNamedAndTheOthersCompared) {
    // A file whose bytes are not text sits among the pages; it is expected to be reported and
    // skipped.
    dir_.Write("pages/binary.txt", std::string("\x7F"
                                               "ELF\0\0\0\x01\x02",
                                               9));
    dir_.Write("pages/empty.txt", "");
    std::string line;
    while (line.size() < 10'000'000) line += "наука школа ";
    // The loop stops once the line passes 10,000,000 bytes, so a very large page must still be
    // read and counted.
    dir_.Write("pages/long.txt", line);
    const testing::Outcome outcome =
        RunTool({"compare", "--competitors", pages_, "--competitors",
                 dir_.path().string() + "/none.txt", "--min-df", "0", mine_});
    // Unreadable or missing pages do not fail the run: exit code 0, with one message per bad file
    // on standard error.
    EXPECT_EQ(outcome.exitCode, 0);
    // Each message starts with the file's name; the one for this page is in Russian, unlike the
    // one for the missing file.
    EXPECT_NE(outcome.err.find("binary.txt: Файл " + pages_ + "/binary.txt не является текстом"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("none.txt: Cannot open file " + dir_.path().string() +
                               "/none.txt: No such file or directory\n"),
              std::string::npos)
        << outcome.err;
    // a, b, the empty page and the long one; наука is on three of four.
    EXPECT_NE(outcome.err.find("length: 4 pages"), std::string::npos) << outcome.err;
    // Of the four pages read, наука is on a, b and the long one, so its df is 3 of 4, 75.00 per
    // cent.
    EXPECT_NE(outcome.out.find("наука\t3\t75.00\t"), std::string::npos) << outcome.out;
}

TEST_F(CompareCli, NothingToCompareWith) {
    std::filesystem::create_directory(dir_.path().string() + "/empty");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // Missing --competitors and --words 3 are wrong calls with 2; no readable pages or a --min-df
    // over 100 give 1; a missing file alone is reported first and then leaves no pages.
    const Case cases[] = {
        {{"compare", mine_}, 2, "quillmark-cli: compare needs --competitors\n"},
        {{"compare", "--competitors", dir_.path().string() + "/empty", mine_},
         1,
         "quillmark-cli: No competitor pages to compare with.\n"},
        {{"compare", "--competitors", dir_.path().string() + "/none.txt", mine_},
         1,
         "quillmark-cli: " + dir_.path().string() + "/none.txt: Cannot open file " +
             dir_.path().string() +
             "/none.txt: No such file or directory\n"
             "quillmark-cli: No competitor pages to compare with.\n"},
        {{"compare", "--competitors", pages_, "--min-df", "101", mine_},
         1,
         "quillmark-cli: Bad --min-df '101': a per cent from 0 to 100.\n"},
        {{"compare", "--competitors", pages_, "--words", "3", mine_},
         2,
         "quillmark-cli: --words takes 1 or 2, not '3'\n"},
    };
    for (const Case& c : cases) {
        const testing::Outcome outcome = RunTool(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
        // Only the start of standard error is compared, so later lines are allowed.
        EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err);
        // No case writes any row.
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
}  // namespace quillmark::cli
