// The rows of the semantic commands on a generated text, byte for byte, against
// digests recorded before the analysis was made faster: a change made for speed or memory
// must not change a single row. The text is read whole and in small chunks
// handed to several lanes, which must give the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "generated_russian_text.h"
#include "semantics/analysis_data.h"
#include "semantics/lemmatiser_sources.h"

namespace quillmark::cli {
namespace {

using testing::RunTool;
using testing::TempDir;

bool DictionariesInstalled() {
    return std::filesystem::exists(semantics::ApertiumRussianAnalyser) &&
           std::filesystem::exists(semantics::HunspellRussianAffixes) &&
           std::filesystem::exists(semantics::HunspellRussianWords);
}

std::string Digest(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Each call with its name in the digest file.
struct Call {
    std::string name;
    std::vector<std::string> args;
};

std::string Digests(const std::string& file) {
    const std::string keywords =
        "сон, ребенок, человек, путь, ка, белая яблоня, из-за, день, что, сну, дети, новый сад";
    const std::vector<Call> calls = {
        {"core", {"core", file}},
        {"core-all",
         {"core", "--keep-function-words", "--min-repeats", "1", "--min-length", "1", file}},
        {"core-forms", {"core", "--no-grouping", "--keep-function-words", file}},
        {"core-json", {"core", "--format", "json", file}},
        {"phrases", {"phrases", file}},
        {"phrases-3", {"phrases", "--words", "3", file}},
        {"phrases-once", {"phrases", "--min-repeats", "1", file}},
        {"phrases-forms", {"phrases", "--no-grouping", "--words", "3", file}},
        {"stats", {"stats", file}},
        {"density", {"density", "--keywords", keywords, file}},
        {"density-forms", {"density", "--no-grouping", "--keywords", keywords, file}},
    };
    std::string out;
    for (const Call& call : calls) {
        const testing::Outcome outcome = RunTool(call.args);
        EXPECT_EQ(outcome.exitCode, 0) << call.name << ": " << outcome.err;
        const auto rows = std::count(outcome.out.begin(), outcome.out.end(), '\n');
        out += call.name + "\t" + std::to_string(rows) + "\t" + Digest(outcome.out) + "\n";
    }
    return out;
}

TEST(GoldenRows, TheSemanticCommandsGiveTheRecordedRows) {
    if (!DictionariesInstalled())
        GTEST_SKIP() << "hunspell-ru or apertium-rus-ukr is not installed";
    const std::string data = QUILLMARK_TEST_DATA_DIR;
    std::ifstream recorded(data + "/golden/semantic_rows.txt");
    std::stringstream expected;
    expected << recorded.rdbuf();

    TempDir dir;
    const std::string file =
        dir.Write("text.txt", quillmark::testing::GeneratedRussianText(
                                  quillmark::testing::GoldenWords(data), 400 << 10, 20));
    EXPECT_EQ(Digests(file), expected.str());
    // Chunks of a few kilobytes go to the lanes in turn, as a long text's do.
    semantics::detail::SetChunkSize(4096);
    EXPECT_EQ(Digests(file), expected.str()) << "in small chunks";
    semantics::detail::SetChunkSize(4 << 20);
}

}  // namespace
}  // namespace quillmark::cli

namespace quillmark::cli {
namespace {

// Keywords of one word are counted from the groups, without the words in their
// order, unless another keyword has several words: both ways give the same rows.
TEST(GoldenRows, OneWordKeywordsCountTheSameWithAndWithoutTheWordOrder) {
    if (!DictionariesInstalled())
        GTEST_SKIP() << "hunspell-ru or apertium-rus-ukr is not installed";
    TempDir dir;
    const std::string file = dir.Write(
        "text.txt", quillmark::testing::GeneratedRussianText(
                        quillmark::testing::GoldenWords(QUILLMARK_TEST_DATA_DIR), 100 << 10, 20));
    const std::string words = "сон, ребенок, человек, ка, из-за, день, что, сну, дети";
    for (const std::vector<std::string>& grouping :
         {std::vector<std::string>{}, std::vector<std::string>{"--no-grouping"}}) {
        std::vector<std::string> alone = {"density"};
        alone.insert(alone.end(), grouping.begin(), grouping.end());
        std::vector<std::string> withPhrase = alone;
        alone.insert(alone.end(), {"--keywords", words, file});
        withPhrase.insert(withPhrase.end(), {"--keywords", words + ", белая яблоня", file});
        const std::string one = RunTool(alone).out;
        std::string both = RunTool(withPhrase).out;
        // The phrase's row is the last one.
        both.erase(both.rfind('\n', both.size() - 2) + 1);
        EXPECT_EQ(one, both);
        EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 9);  // a row a keyword
    }
}

}  // namespace
}  // namespace quillmark::cli
