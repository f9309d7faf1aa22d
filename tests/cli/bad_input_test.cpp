// Bad input of every kind, through the tool in-process and through the real
// program: each gets its exact message and exit code 1, prints nothing on
// standard output and leaves every file as it was. Input that only looks bad
// (an empty file, a page in a locked folder) succeeds.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "bad_input_support.h"
#include "cli_test_support.h"

namespace quillmark::cli {
namespace {

namespace fs = std::filesystem;
using bad_input::BoundByFileRights;
using bad_input::FileSizeLimit;
using bad_input::FullFileSystem;
using bad_input::LockedFolder;
using bad_input::Snapshot;
using testing::Outcome;
using testing::ReadWhole;
using testing::TempDir;

// The tool runs either through testing::RunTool inside this process or as the built program in a
// child process.
enum class Runner { InProcess, Program };

// Lets gtest print the parameter readably in failure messages.
void PrintTo(Runner runner, std::ostream* out) {
    *out << (runner == Runner::InProcess ? "in-process" : "program");
}

// Every TEST_P below runs once with each Runner.
class CliBadInput : public ::testing::TestWithParam<Runner> {
protected:
    // Runs the tool with `input` on standard input; `fileSizeLimit` applies to
    // the tool's own writes only, and so does boundByRights_.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
                std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        // In-process, the size limit and the id switch are optional RAII objects made only on
        // request and undone on return, once RunTool has finished, so they cover only the tool's
        // own work.
        if (GetParam() == Runner::InProcess) {
            std::optional<FileSizeLimit> limit;
            if (fileSizeLimit) limit.emplace(*fileSizeLimit);
            std::optional<BoundByFileRights> bound;
            if (boundByRights_) bound.emplace();
            return testing::RunTool(args, input);
        }
        // A child process gets the same limit and id switch, set in the child alone so the test
        // process keeps its own.
        return RunProgram(args, input, fileSizeLimit);
    }

    Outcome RunProgram(const std::vector<std::string>& args, const std::string& input,
                       std::optional<rlim_t> fileSizeLimit) {
        // The streams live outside the folder under test, which must not change.
        const std::string in = streams_.Write("in", input);
        // Only paths are made here; the child creates and truncates these files.
        const std::string out = streams_.File("out");
        const std::string err = streams_.File("err");
        // The argv entries point into the strings of args, which outlive the fork and exec.
        std::vector<char*> argv = {const_cast<char*>(QUILLMARK_CLI_PATH)};
        // Opened first: "nobody" may not pass through the folders above it.
        const int program = ::open(QUILLMARK_CLI_PATH, O_PATH | O_CLOEXEC);
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        // Everything from here to _exit runs in the child only.
        const pid_t child = ::fork();
        if (child == 0) {
            const int inFd = ::open(in.c_str(), O_RDONLY);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Exit codes 125, 126 and 127 mark setup failures in the child, which never equal the
            // tool's 1, so ExpectFailure reports them.
            if (inFd < 0 || outFd < 0 || errFd < 0) ::_exit(126);
            ::dup2(inFd, 0);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            // An ignored SIGXFSZ turns an oversized write into an error instead of killing the
            // child; setting both the soft and the hard limit is enough because the child never
            // restores them.
            if (fileSizeLimit) {
                ::signal(SIGXFSZ, SIG_IGN);
                // Room for the message on standard error, which is a file here too.
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // As root, drop the supplementary groups, then the gid, then the uid, in that order,
            // because after setuid to nobody the gid and the groups could no longer change. Unlike
            // BoundByFileRights the switch is permanent, which suits a child about to exec. A
            // non-root runner is bound already.
            if (boundByRights_ && ::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(BoundByFileRights::kNobody) != 0 ||
                 ::setuid(BoundByFileRights::kNobody) != 0)) {
                ::_exit(125);
            }
            ::fexecve(program, argv.data(), environ);
            ::_exit(127);
        }
        ::close(program);
        // A child killed by a signal gets -1, which never matches an expected exit code.
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadWhole(out);
        outcome.err = ReadWhole(err);
        return outcome;
    }

    // A failed call: exit code 1, the message alone on standard error after the
    // program's name (the lines of a message with a reason end in "\n"),
    // nothing on standard output, and the folder under test exactly as it was.
    void ExpectFailure(const std::vector<std::string>& args, const std::string& message,
                       const std::string& input = "",
                       std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        // The snapshot taken before the run is compared with one taken after it, so any file
        // created, removed or altered in dir_ fails the test.
        const auto before = Snapshot(dir_.path());
        const Outcome outcome = Run(args, input, fileSizeLimit);
        const std::string call = ::testing::PrintToString(args);
        EXPECT_EQ(outcome.exitCode, 1) << call;
        // WithReason messages already end in "\n"; a plain message gets one added here.
        EXPECT_EQ(outcome.err, "quillmark-cli: " + message + (message.ends_with('\n') ? "" : "\n"))
            << call;
        EXPECT_EQ(outcome.out, "") << call;
        EXPECT_EQ(Snapshot(dir_.path()), before) << call << ": files changed";
    }

    // The folder under test; the snapshots cover it alone.
    TempDir dir_;
    // Holds stdin, stdout and stderr of the program runs apart from dir_, so writing them never
    // shows up as a change.
    TempDir streams_;
    // Set by a test before Run; in-process it becomes a BoundByFileRights, and for the program a
    // permanent id switch in the child.
    bool boundByRights_ = false;  // run the tool as a user whom file rights bind
};

// A message about a file followed by the system's reason.
std::string WithReason(const std::string& message, const std::string& reason) {
    // WithReason("Cannot open file x", "Is a directory") gives "Cannot open file x.\nIs a
    // directory\n".
    return message + ".\n" + reason + "\n";
}

std::string NotText(const std::string& source) {
    return source + " holds binary data or a 16-bit encoding, not windows-1251 text.";
}

// Missing files, a folder, a path through a regular file, /proc/self/mem and a FIFO each give a
// named reason, and every reading command reports the same message for them.
TEST_P(CliBadInput, FilesThatCannotBeReadAreNamed) {
    const std::string plain = dir_.Write("plain.txt", "text");
    const std::string fifo = dir_.File("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string oldPage = dir_.Write("old.htm", "old page\r\n");
    // Each of these fails for root as well: rights alone would not.
    const struct {
        std::string name;
        const char* reason;
    } cases[] = {
        {dir_.File("missing.txt"), "No such file or directory"},
        {dir_.File("missing.htm"), "No such file or directory"},
        {dir_.path().string(), "Is a directory"},
        {plain + "/inner.txt", "Not a directory"},
        {"/proc/self/mem", "Input/output error"},
        {fifo, "Not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        const std::string message = WithReason("Cannot open file " + name, reason);
        ExpectFailure({"words", name}, message);
        ExpectFailure({"strip", name}, message);
        // The separate and the "=" option forms must fail alike, and the old page must stay
        // untouched.
        ExpectFailure({"page", "--text", name, "--output", oldPage}, message);
        ExpectFailure({"page", "--text=" + name, "--output=" + oldPage}, message);
        ExpectFailure({"core", name}, message);
    }
    // Every semantic command reads its FILE the same way.
    const std::string missing = dir_.File("missing.txt");
    // Each call is valid apart from its file, which is why density gets a keyword, so only the
    // open can fail.
    for (const std::vector<std::string>& call : {std::vector<std::string>{"phrases", missing},
                                                 {"stats", "--format", "json", missing},
                                                 {"density", "--keywords", "сад", missing}}) {
        ExpectFailure(call, WithReason("Cannot open file " + missing, "No such file or directory"));
    }
}

// Formats recognized by their first bytes get a Russian message naming the format; any other
// binary or 16-bit content gets the English NotText message.
TEST_P(CliBadInput, ContentThatIsNoTextIsRefused) {
    const std::string oldPage = dir_.Write("old.htm", "old page\r\n");
    const struct {
        const char* name;
        std::string bytes;
        const char* what;  // a format known by its first bytes; otherwise a NUL tells
    } cases[] = {
        {"image", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x20", 20), "изображение PNG"},
        {"nul-first", std::string("\0first line\r\nsecond line\r\n", 25), nullptr},
        // 16-bit text is decoded; a U+0000 in it, or no byte order mark, is binary all the same.
        {"utf16-holding-nul", std::string("\xFF\xFEh\0\0\0i\0\r\0\n\0", 12), nullptr},
        {"utf16-unmarked", std::string("h\0i\0", 4), nullptr},
        {"utf32-big-endian-holding-nul", std::string("\0\0\xFE\xFF\0\0\0h\0\0\0\0", 12), nullptr},
    };
    // Chooses the message form for this case, with wording for a file or for standard input.
    for (const auto& c : cases) {
        const auto notText = [&c](const std::string& english, const std::string& russian) {
            return c.what == nullptr
                       ? NotText(english)
                       : russian + " не является текстом: " + std::string(c.what) + ".";
        };
        // Both extensions fail the same way, so the bytes decide, not the name.
        for (const std::string extension : {".txt", ".htm"}) {
            const std::string file = dir_.Write(c.name + extension, c.bytes);
            const std::string message = notText("File " + file, "Файл " + file);
            ExpectFailure({"words", file}, message);
            ExpectFailure({"strip", file}, message);
            ExpectFailure({"page", "--text", file, "--output", oldPage}, message);
            ExpectFailure({"core", file}, message);
        }
        // The same bytes arrive through "-" on standard input; stats is checked only in this form.
        const std::string message = notText("Standard input", "Стандартный ввод");
        ExpectFailure({"words", "-"}, message, c.bytes);
        ExpectFailure({"strip", "-"}, message, c.bytes);
        ExpectFailure({"page", "--text", "-", "--output", oldPage}, message, c.bytes);
        ExpectFailure({"stats", "-"}, message, c.bytes);
    }
}

// An empty file or empty standard input succeeds silently, and the page made from it equals a page
// made without a text.
TEST_P(CliBadInput, AnEmptyInputIsATextWithoutWords) {
    // The baseline page comes from a run with no text; the assert keeps the later comparison from
    // passing on an empty or broken page.
    const std::string emptyPage = Run({"page", "--title", "t"}).out;
    ASSERT_NE(emptyPage.find("<BODY "), std::string::npos);
    for (const std::string name : {"empty.txt", "empty.htm", "-"}) {
        const std::string file = name == "-" ? name : dir_.Write(name, "");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"words", file}, {"strip", file}, {"core", file}}) {
            const Outcome outcome = Run(args);
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, "");
        }
        // The page has no text lines, as one made without a text.
        const Outcome outcome = Run({"page", "--title", "t", "--text", file});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, emptyPage);
    }
}

TEST_P(CliBadInput, ThresholdsThatAreNoIntegersAreNamed) {
    const std::string text = dir_.Write("t.txt", "word word word word\r\n");
    // A trailing space ("5 "), a lone sign and 99999999999, which is beyond a 32-bit int, are each
    // refused with the text quoted as typed.
    for (const std::string threshold : {"q", "-", "$", " ", "5 ", "99999999999"}) {
        const std::string message = "'" + threshold + "' is not a valid integer value.";
        ExpectFailure({"words", "--min-length", threshold, text}, message);
        ExpectFailure({"words", "--min-repeats", threshold, text}, message);
        ExpectFailure({"words", "--min-repeats=" + threshold, text}, message);
        ExpectFailure({"words", "--min-length", threshold, "-"}, message, "word word word word");
        ExpectFailure({"core", "--min-length", threshold, text}, message);
        ExpectFailure({"core", "--min-repeats", threshold, "-"}, message, "word word word word");
        ExpectFailure({"phrases", "--min-repeats", threshold, text}, message);
    }
}

TEST_P(CliBadInput, AKeywordsLineWithoutKeywordsIsRefused) {
    const std::string text = dir_.Write("t.txt", "word word word word\r\n");
    // Blanks and commas alone leave no keyword, whatever their number.
    for (const std::string keywords : {"", " ", ",", " , ,, "}) {
        ExpectFailure({"density", "--keywords", keywords, text}, "No keywords given.");
    }
}

TEST_P(CliBadInput, AFiftyMegabyteLineIsTakenWhole) {
    // One line of 50 MB without a line break, read, stripped and written in one piece.
    const std::size_t kPieces = bad_input::kLongLinePieces;
    std::string line = bad_input::FiftyMegabyteLine();
    const std::string text = dir_.Write("long.txt", line);
    const std::string page = dir_.Write("long.htm", line);
    const std::string count = std::to_string(kPieces);

    Outcome outcome = Run({"words", text});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // In a .txt file the tags are plain text and their '<', '>' and '/' vanish, giving "bwordb";
    // the .htm file drops the tags and leaves "word". Either way there is one word per piece.
    EXPECT_EQ(outcome.out, count + "\tbwordb\n");  // '<', '>' and '/' are delimiters
    outcome = Run({"words", page});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, count + "\tword\n");

    outcome = Run({"strip", page});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Each piece strips to "word " (5 bytes), and one newline ends the output.
    ASSERT_EQ(outcome.out.size(), kPieces * 5 + 1);
    EXPECT_TRUE(outcome.out.starts_with("word word ") && outcome.out.ends_with("word \n"));

    const std::string output = dir_.File("out.htm");
    outcome = Run({"page", "--text", text, "--output", output});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The page holds the whole text line after "\r\n<br>".
    EXPECT_NE(ReadWhole(output).find("\r\n<br>" + line + "\r\n"), std::string::npos);
}

// Each of these output paths cannot be created, and the snapshot shows that nothing in dir_
// changed.
TEST_P(CliBadInput, APageThatCannotBeSavedLeavesEverythingAsItWas) {
    const std::string plain = dir_.Write("plain.txt", "text");
    const struct {
        std::string output;
        const char* reason;
    } cases[] = {
        {plain + "/page.htm", "Not a directory"},
        {dir_.File("missing/page.htm"), "No such file or directory"},
        {dir_.path().string(), "Is a directory"},
    };
    for (const auto& [output, reason] : cases) {
        ExpectFailure({"page", "--title", "t", "--output", output},
                      WithReason("Cannot create file " + output, reason));
    }
}

// As nobody, the tool may rewrite the 0666 file but may not create anything in the 0555 folder. An
// unchanged inode shows the file was rewritten in place, and a folder still holding one entry
// shows no file was left beside it.
TEST_P(CliBadInput, APageInAFolderThatCannotBeWrittenIsReplacedInPlace) {
    const LockedFolder locked(dir_.path() / "locked", "page.htm", "old page\r\n");
    const std::string page = locked.file().string();
    struct stat before {};
    ASSERT_EQ(::stat(page.c_str(), &before), 0);
    // The probe is undone when the if statement ends, before the tool runs; it only checks that
    // the switch is possible.
    if (const BoundByFileRights probe; !probe.bound()) {
        GTEST_SKIP() << "cannot take the ids of nobody here (" << probe.error()
                     << "), and file rights do not bind the superuser";
    }
    boundByRights_ = true;

    const Outcome outcome = Run({"page", "--title", "new", "--output", page});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(ReadWhole(page).find("<TITLE>new</TITLE>"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat(page.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(std::distance(fs::directory_iterator(locked.file().parent_path()),
                            fs::directory_iterator()),
              1);

    // A new file cannot be made there at all.
    const std::string newPage = (locked.file().parent_path() / "new.htm").string();
    // Creating a new page where nothing may be created fails with "Permission denied".
    ExpectFailure({"page", "--title", "t", "--output", newPage},
                  WithReason("Cannot create file " + newPage, "Permission denied"));
}

// 100000 'x' plus CRLF makes a page well past the 16384-byte limit, so the write begins and then
// fails with "File too large", both when replacing a page and when creating one.
TEST_P(CliBadInput, AWriteThatFailsMidwayKeepsTheOldFile) {
    // A page of about 100 kB against a limit of 16 kB: the write starts and then fails.
    const std::string text = dir_.Write("text.txt", std::string(100000, 'x') + "\r\n");
    const std::string oldPage = dir_.Write("old.htm", "old page\r\n");
    ExpectFailure({"page", "--text", text, "--output", oldPage},
                  WithReason("Cannot create file " + oldPage, "File too large"), "", 16384);
    const std::string newPage = dir_.File("new.htm");
    ExpectFailure({"page", "--text", text, "--output", newPage},
                  WithReason("Cannot create file " + newPage, "File too large"), "", 16384);
}

// A 64k tmpfs is mounted and then filled, which needs root and mount rights; otherwise the test is
// skipped.
TEST_P(CliBadInput, APageOnAFullFileSystemKeepsTheOldFile) {
    const FullFileSystem full(dir_.path() / "full");
    if (!full.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << full.error()
                     << "); the full file system case needs root and mount rights";
    }
    const std::string oldPage = dir_.Write("full/old.htm", "old page\r\n");
    // The old page is written first, so it exists on the file system when no space is left.
    full.Fill();
    ExpectFailure({"page", "--title", "t", "--output", oldPage},
                  WithReason("Cannot create file " + oldPage, "No space left on device"));
    const std::string newPage = (dir_.path() / "full" / "new.htm").string();
    ExpectFailure({"page", "--title", "t", "--output", newPage},
                  WithReason("Cannot create file " + newPage, "No space left on device"));
}

// The name generator labels each instance InProcess or Program instead of with an index.
INSTANTIATE_TEST_SUITE_P(Runners, CliBadInput,
                         ::testing::Values(Runner::InProcess, Runner::Program),
                         [](const ::testing::TestParamInfo<Runner>& info) {
                             return info.param == Runner::InProcess ? "InProcess" : "Program";
                         });

}  // namespace
}  // namespace quillmark::cli
