// Every command gives the same output with one thread as with several: where
// the system refuses a thread (a process limit, as in a container), the work
// runs on a thread that already runs.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli_test_support.h"
#include "text/threads.h"

namespace quillmark::cli {
namespace {

using testing::Cp;
using testing::ReadWhole;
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

// The real program as an unprivileged user whose process limit allows no
// second thread: it must work on one and give what it gives on several.
TEST(ProcessLimit, TheCoreOfALongTextComesOutWhole) {
    const TempDir dir;
    const std::string book = dir.Write("book.txt", LongText());
    const std::string expected = Succeeds({"core", book}).out;

    // Looked up before the fork: the child may only make system calls.
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    const bool root = ::geteuid() == 0;
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) GTEST_SKIP() << "no user 'nobody' to run the program as";
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    const int input = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
    const int output = ::open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int errors = ::open(dir.File("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(input, 0);
    ASSERT_GE(output, 0);
    ASSERT_GE(errors, 0);
    // The leak checker stops the program at its end with a thread of its own, which the limit
    // refuses; the program's own threads are what this test is about.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*entry);
    }
    const char* const asanOptions = std::getenv("ASAN_OPTIONS");
    environment.push_back(
        "ASAN_OPTIONS=" +
        (asanOptions != nullptr ? std::string(asanOptions) + ":" : std::string()) +
        "detect_leaks=0");
    std::vector<char*> childEnvironment;
    for (std::string& entry : environment) childEnvironment.push_back(entry.data());
    childEnvironment.push_back(nullptr);
    constexpr int kCannotLimit = 77;
    constexpr int kCannotRun = 78;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            ::_exit(kCannotLimit);
        }
        const rlimit one{1, 1};
        if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(kCannotLimit);
        // The limit holds when not even a process can be made.
        const pid_t probe = ::fork();
        if (probe == 0) ::_exit(0);
        if (probe > 0) ::_exit(kCannotLimit);
        if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0) {
            ::_exit(kCannotRun);
        }
        char program[] = QUILLMARK_CLI_PATH;
        char command[] = "core";
        char standardInput[] = "-";
        char* const argv[] = {program, command, standardInput, nullptr};
        ::execve(program, argv, childEnvironment.data());
        ::_exit(kCannotRun);
    }
    ::close(input);
    ::close(output);
    ::close(errors);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << WTERMSIG(status) << ": " << ReadWhole(dir.File("err"));
    if (WEXITSTATUS(status) == kCannotLimit) {
        GTEST_SKIP() << "a process limit cannot be set for this user here";
    }
    if (WEXITSTATUS(status) == kCannotRun) {
        GTEST_SKIP() << "the program cannot be started as that user here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWhole(dir.File("err"));
    EXPECT_EQ(ReadWhole(dir.File("err")), "");
    const std::string rows = ReadWhole(dir.File("out"));
    EXPECT_FALSE(rows.empty());
    EXPECT_TRUE(rows == expected) << rows.size() << " bytes against " << expected.size();
}

}  // namespace
}  // namespace quillmark::cli
