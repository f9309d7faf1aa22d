// The real program with the dictionaries' answers kept in a cache folder of the
// test's own: the rows are the same with no cache, a cold one written by two
// programs at once, a warm one and a damaged one.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "generated_russian_text.h"
#include "semantics/lemmatiser_sources.h"

namespace quillmark::cli {
namespace {

using testing::ReadWhole;
using testing::TempDir;

// Runs `quillmark-cli <command> <file>` with XDG_CACHE_HOME set to `cache`,
// `copies` programs at once; gives each one's standard output.
std::vector<std::string> RunPrograms(const TempDir& dir, const std::string& cache,
                                     const std::string& command, const std::string& file,
                                     int copies = 1) {
    std::string shell;
    for (int i = 0; i < copies; ++i) {
        shell += "XDG_CACHE_HOME='" + cache + "' '" + QUILLMARK_CLI_PATH + "' " + command + " '" +
                 file + "' >'" + dir.File("out" + std::to_string(i)) + "' 2>/dev/null & ";
    }
    shell += "wait";
    EXPECT_EQ(std::system(shell.c_str()), 0);
    std::vector<std::string> outs;
    for (int i = 0; i < copies; ++i) outs.push_back(ReadWhole(dir.File("out" + std::to_string(i))));
    return outs;
}

TEST(WordCacheProgram, TheRowsAreTheSameWithAndWithoutTheCache) {
    if (!std::filesystem::exists(semantics::HunspellRussianWords))
        GTEST_SKIP() << "hunspell-ru is not installed";
    TempDir dir;
    const std::string file = dir.Write(
        "text.txt", quillmark::testing::GeneratedRussianText(
                        quillmark::testing::GoldenWords(QUILLMARK_TEST_DATA_DIR), 30 << 10, 7));
    // A cache folder under a plain file can never be made: no cache at all.
    const std::string none = dir.Write("plain", "") + "/cache";
    const std::string cache = dir.File("cache");
    const auto cacheFile = std::filesystem::path(cache) / "quillmark" / "words.cache";

    // The lemmas' answers, and the spelling verdicts that stats counts.
    for (const std::string command : {"phrases --words 3 --min-repeats 1", "stats"}) {
        SCOPED_TRACE(command);
        std::filesystem::remove_all(cache);
        const std::string expected = RunPrograms(dir, none, command, file)[0];
        ASSERT_NE(expected.find('\n'), std::string::npos);
        for (const std::string& out : RunPrograms(dir, cache, command, file, 2))
            EXPECT_EQ(out, expected) << "cold, two at once";
        ASSERT_TRUE(std::filesystem::exists(cacheFile));
        EXPECT_EQ(RunPrograms(dir, cache, command, file)[0], expected) << "warm";
        // Cut in half: ignored and written anew.
        std::filesystem::resize_file(cacheFile, std::filesystem::file_size(cacheFile) / 2);
        EXPECT_EQ(RunPrograms(dir, cache, command, file)[0], expected) << "damaged";
    }
}

}  // namespace
}  // namespace quillmark::cli
