// Every command gives the same output with one thread as with several: where
// the system refuses a thread (a process limit, as in a container), the work
// runs on a thread that already runs.

#include <gtest/gtest.h>

#include <random>

#include "cli_test_support.h"
#include "text/threads.h"

namespace quillmark::cli {
namespace {

using testing::Cp;
using testing::Succeeds;
using testing::TempDir;

// A text of several megabytes in windows-1251: long enough for both lanes of
// the analysis, for several parts read ahead and for many dictionary look-ups.
std::string LongText() {
    const std::vector<std::string> words = {
        "сад",     "сады",    "саду",     "яблоко",  "яблоки", "яблоня", "груша",  "урожай",
        "и",       "в",       "на",       "не",      "осень",  "осенью", "дерево", "деревья",
        "зелёный", "красные", "поливать", "поливаю", "грядки", "пчела",  "пчёлы",  "мёд"};
    std::mt19937 random(11);
    std::string text;
    while (text.size() < (std::size_t{9} << 20)) {
        const int length = 3 + static_cast<int>(random() % 12);
        for (int w = 0; w < length; ++w) {
            // Made-up words too, so that no two blocks of look-ups are alike.
            if (random() % 8 == 0) {
                text += "слово" + std::to_string(random() % 50000);
            } else {
                text += words[random() % words.size()];
            }
            text += w + 1 < length ? " " : ".\r\n";
        }
    }
    return Cp(text);
}

class OneThread : public ::testing::Test {
protected:
    void TearDown() override { quillmark::testing::RefuseThreadStarts(false); }
};

TEST_F(OneThread, EveryCommandGivesWhatSeveralThreadsGive) {
    const TempDir dir;
    const std::string text = LongText();
    const std::string book = dir.Write("book.txt", text);
    const std::string page = dir.Write("book.html", "<html><body><p>\r\n" + text + "</p></body>");
    const std::vector<std::string> calls[] = {
        {"words", book},
        {"words", "--min-repeats", "0", page},
        {"strip", page},
        {"encoding", book},
        {"page", "--title", "Сад", "--text", book},
        {"core", book},
        {"core", "--no-grouping", "--keep-function-words", page},
        {"phrases", "--words", "3", book},
        {"stats", book},
        {"density", "--keywords", "сад, красные яблоки, мёд", book},
    };
    for (const std::vector<std::string>& args : calls) {
        SCOPED_TRACE(::testing::PrintToString(args));
        quillmark::testing::RefuseThreadStarts(false);
        const std::string several = Succeeds(args).out;
        quillmark::testing::RefuseThreadStarts(true);
        const std::string one = Succeeds(args).out;
        EXPECT_FALSE(several.empty());
        // Not printed whole: the tables run to megabytes.
        EXPECT_TRUE(one == several) << one.size() << " bytes against " << several.size();
    }
}

}  // namespace
}  // namespace quillmark::cli
