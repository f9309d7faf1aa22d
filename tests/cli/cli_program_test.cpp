// Runs the real quillmark-cli program through the shell, to see what a script
// sees: exit codes, and which bytes reach standard output and standard error.

#include <gtest/gtest.h>
#include <quillmark/config.h>
#include <sys/wait.h>

#include <cstdlib>

#include "cli/cli_arguments.h"
#include "cli/usage_text.h"
#include "cli_test_support.h"
#include "page/worked_example.h"
#include "text/codepage.h"

namespace quillmark::cli {
namespace {

using testing::Outcome;
using testing::ReadWhole;
using testing::TempDir;

// Wraps text in single quotes for the POSIX shell; each quote inside becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s' and no argument is split or expanded.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs the built program as a separate process, so exit codes and stream bytes are those a shell
// script would see rather than those of the in-process RunTool.
class CliProgram : public ::testing::Test {
protected:
    // `before` may pipe into the program, `after` may redirect its input.
    Outcome RunProgram(const std::vector<std::string>& args, const std::string& before = "",
                       const std::string& after = "") {
        // before is not quoted, so it can hold a pipe ending in | or an env prefix that sets the
        // locale.
        std::string command = before + Quote(QUILLMARK_CLI_PATH);
        for (const std::string& arg : args) command += " " + Quote(arg);
        // after is also unquoted so it can redirect input; both streams go to files in the test's
        // directory, overwritten by each call, so calls must run one at a time.
        command += " " + after + " >" + Quote(dir_.File("out")) + " 2>" + Quote(dir_.File("err"));
        const int status = std::system(command.c_str());
        Outcome outcome;
        // A status that is not a normal exit is reported as -1, which no case expects.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadWhole(dir_.File("out"));
        outcome.err = ReadWhole(dir_.File("err"));
        return outcome;
    }

    // Holds the input files and the out and err captures, new for each test.
    TempDir dir_;
};

TEST_F(CliProgram, ExitCodesAndStreams) {
    // The file is written in windows-1251 with CRLF endings while expected outputs are UTF-8
    // literals, so each case also checks decoding and line-ending conversion.
    const std::string text = dir_.Write("t.txt", Utf8ToCp1251("сады сады сады сады\r\nогород\r\n"));
    const std::string missing = dir_.File("missing.txt");
    // Each case names the arguments, the shell text around them, and the exact exit code and bytes
    // expected on both streams.
    const struct {
        std::vector<std::string> args;
        std::string before;
        std::string after;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {{"words", text}, "", "", 0, "4\tсады\n", ""},
        {{"words", "-"}, "cat " + Quote(text) + " | ", "", 0, "4\tсады\n", ""},
        {{"words", "--min-repeats", "0", "-"},
         "",
         "<" + Quote(text),
         0,
         "4\tсады\n1\tогород\n",
         ""},
        {{"strip", text}, "", "", 0, "сады сады сады сады\nогород\n", ""},
        {{"core", text}, "", "", 0, "4\t80.00\tсад\tсады 4\n", ""},
        {{"density", "--keywords=сад, огород", "-"},
         "cat " + Quote(text) + " | ",
         "",
         0,
         "сад\t4\t80.00\t!\nогород\t1\t20.00\t!\n",
         ""},
        {{"stats", "--format", "csv", "-"},
         "",
         "</dev/null",
         0,
         "name,value\r\ncharacters,0\r\ncharacters_without_spaces,0\r\nwords,0\r\n"
         "distinct_words,0\r\ndistinct_lemmas,0\r\nfunction_words,0\r\nwater_percent,0.00\r\n"
         "classic_nausea,0.00\r\nacademic_nausea,0.00\r\nsentences,0\r\nsyllables,0\r\n"
         "letters,0\r\ncomplex_words,0\r\nflesch_reading_ease,0.00\r\n"
         "readability_grade,0.00\r\ngrade_fk,0.00\r\ngrade_cl,0.00\r\ngrade_smog,0.00\r\n"
         "grade_dc,0.00\r\ngrade_ari,0.00\r\nspelling_errors,0\r\nstyle_findings,0\r\n"
         "long_sentences,0\r\nrepeats,0\r\n",
         ""},
        {{"words", "--min-repeats=0", "-"}, "", "</dev/null", 0, "", ""},
        {{"words", missing},
         "",
         "",
         1,
         "",
         "quillmark-cli: Cannot open file " + missing + ".\nNo such file or directory\n"},
        {{"words", "--min-length", "q", text},
         "",
         "",
         1,
         "",
         "quillmark-cli: 'q' is not a valid integer value.\n"},
        {{"--help"}, "", "", 0, UsageText(), ""},
        {{"-h"}, "", "", 0, UsageText(), ""},
        {{"--version"}, "", "", 0, std::string("quillmark-cli ") + kVersion + "\n", ""},
    };
    // сады is the only repeated word, so words lists it alone until --min-repeats 0 adds огород;
    // core and density give сад 4 of the 5 words, 80.00 per cent, and огород 1, 20.00; empty input
    // gives all-zero stats; a missing file and a bad integer exit with 1, not 2; --help, -h and
    // --version print to standard output with 0.
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(c.args, c.before, c.after);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.err, c.err) << ::testing::PrintToString(c.args);
    }
}

TEST_F(CliProgram, WrongCallsSayWhyAndWhereTheUsageIsAndExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{}, "no command given"},
        {{"words"}, "words needs a FILE"},
        {{"page", "--colour", "red"}, "unknown option '--colour' for page"},
    };
    // Wrong calls write nothing to standard output and end standard error with a hint to --help.
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(c.args);
        EXPECT_EQ(outcome.exitCode, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "quillmark-cli: " + c.reason + "\nTry 'quillmark-cli --help'.\n");
    }
}

// The usage and the hint after a wrong call speak the locale's language, as the
// environment of a real shell sets it.
TEST_F(CliProgram, SpeaksRussianInARussianLocale) {
    // Each environment is a prefix put before the program; unsetting the other variables with -u
    // keeps the outer shell's locale from leaking in.
    const struct {
        std::string environment;
        UsageLanguage language;
    } cases[] = {
        {"env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ru_RU.UTF-8 ", UsageLanguage::Russian},
        {"env -u LC_ALL -u LANGUAGE LANG=en_US.UTF-8 LC_MESSAGES=ru_RU.UTF-8 ",
         UsageLanguage::Russian},
        {"env LC_ALL=C.UTF-8 LANG=ru_RU.UTF-8 LANGUAGE=ru ", UsageLanguage::English},
        {"env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 ", UsageLanguage::English},
    };
    // LC_MESSAGES wins over LANG, LC_ALL=C wins even with LANG and LANGUAGE set to Russian, and a
    // locale other than Russian gives English.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const Outcome help = RunProgram({"--help"}, c.environment);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out, UsageText(c.language));
        // The reason stays in English in every locale; only the hint line after it is translated.
        const Outcome wrong = RunProgram({"core"}, c.environment);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.err, "quillmark-cli: core needs a FILE\n" +
                                 std::string(TryHelpLine(c.language)) + "\n");
    }
    EXPECT_EQ(TryHelpLine(UsageLanguage::Russian), "Подробнее: 'quillmark-cli --help'.");
}

// The page is compared byte for byte, so any change to line endings or encoding on the way to
// standard output would fail it.
TEST_F(CliProgram, PageBytesReachStandardOutputUnchanged) {
    std::string text;
    for (const std::string_view line : worked_example::kTextLines) {
        // The worked example's lines are kept in UTF-8 in the source and turned into a
        // windows-1251 file with CRLF endings.
        text += Utf8ToCp1251(line) + "\r\n";
    }
    const Outcome outcome = RunProgram({"page", "--title", std::string(worked_example::kTitle),
                                        "--keywords", std::string(worked_example::kKeywords),
                                        "--description", std::string(worked_example::kDescription),
                                        "--text", dir_.Write("text.txt", text)});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The default page is windows-1251, so the expected UTF-8 page is converted before comparison.
    EXPECT_EQ(outcome.out, Utf8ToCp1251(worked_example::PageUtf8(kHomePage, kCaption)));
}

TEST_F(CliProgram, AFullDiskIsNotSuccess) {
    dir_.Write("t.txt", "word word word word\n");
    for (const std::string command : {"words", "core", "stats"}) {
        // The command is built here instead of through RunProgram, whose fixed redirection of
        // standard output to a file would not send it to /dev/full.
        const std::string line = Quote(QUILLMARK_CLI_PATH) + " " + command + " " +
                                 Quote(dir_.File("t.txt")) + " >/dev/full 2>" +
                                 Quote(dir_.File("err"));
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // Every write to /dev/full fails, so the program must see the failed write to standard
        // output and exit with 1 instead of 0.
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        EXPECT_EQ(ReadWhole(dir_.File("err")), "quillmark-cli: Cannot write to standard output.\n")
            << command;
    }
}

}  // namespace
}  // namespace quillmark::cli
