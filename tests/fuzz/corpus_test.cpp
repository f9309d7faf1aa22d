// Replays every input kept in fuzz/corpus through the check of its fuzz target,
// so that the seeds and every case the fuzzers once found stay covered in the
// ordinary and the sanitizer builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "checks.h"

namespace quillmark::fuzz {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::string (*check)(std::string_view);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class CorpusTest : public testing::TestWithParam<Target> {};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(CorpusTest, EveryKeptInputPasses) {
    const fs::path folder = fs::path(QUILLMARK_FUZZ_CORPUS_DIR) / GetParam().name;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int inputs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        ++inputs;
        EXPECT_EQ(GetParam().check(ReadAll(entry.path())), "") << entry.path();
    }
    EXPECT_GT(inputs, 0) << "no seeds in " << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CorpusTest,
    testing::Values(Target{"line_list", CheckLineList}, Target{"strip_tags", CheckStripTags},
                    Target{"integer", CheckInteger}, Target{"word_analysis", CheckWordAnalysis},
                    Target{"page", CheckPage}, Target{"encoding", CheckEncoding},
                    Target{"semantics", CheckSemantics}, Target{"checks", CheckChecks}),
    [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::fuzz
