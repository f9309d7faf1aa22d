/*
 * Runs the words, strip and page commands end to end through RunTool and Succeeds, on files that
 * TempDir writes in Cp encoding and on standard input. Printed results come out in UTF-8.
 * Generated pages are compared byte for byte with the worked example or parsed with Html5Document.
 * The error tests fix the exact message and exit code for each kind of unreadable input or output,
 * and check that number options are rejected before any file is opened. The words results are also
 * checked against FindFrequentWords run on LoadLineList's lines.
 */
#include "cli/cli_commands.h"

#include <gtest/gtest.h>
#include <quillmark/config.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "analysis/word_analysis.h"
#include "cli/usage_text.h"
#include "cli_test_support.h"
#include "html5_document.h"
#include "page/worked_example.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark::cli {
namespace {

namespace fs = std::filesystem;
using quillmark::testing::Html5Document;
using testing::Cp;
using testing::Outcome;
using testing::ReadWhole;
using testing::RunTool;
using testing::Succeeds;
using testing::TempDir;

// Counting is case-sensitive: "мама" occurs 4 times and "Мама" once. A word must have more letters
// than --min-length and more occurrences than --min-repeats. With the defaults of 3, "мыла" at 3
// occurrences is left out, and a length of 4 drops even the four-letter words.
TEST(CliWords, PrintsRankedRowsAsCountTabWordInUtf8) {
    TempDir dir;
    const std::string file =
        dir.Write("t.txt", Cp("мама мыла раму, мама мыла.\r\nмама! Мама мама\nмыла раму 12\r"));
    EXPECT_EQ(Succeeds({"words", file}).out, "4\tмама\n");
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "0", file}).out,
              "4\tмама\n3\tмыла\n2\tраму\n1\tМама\n");
    // "$1" is hexadecimal 1, so every word seen once, here "Мама", falls out.
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "$1", file}).out, "4\tмама\n3\tмыла\n2\tраму\n");
    EXPECT_EQ(Succeeds({"words", "--min-length", " 4", "--min-repeats", "0", file}).out, "");
    // A negative length lets the empty word left of "12" count.
    const std::string all =
        Succeeds({"words", "--min-length", "-1", "--min-repeats", "x0", file}).out;
    EXPECT_TRUE(all.starts_with("4\tмама\n3\tмыла\n2\tраму\n")) << all;
    EXPECT_NE(all.find("\n1\t\n"), std::string::npos) << all;
}

// The quotes around the second "мама" are not part of the word. With the default min-repeats of 3,
// neither count of 3 nor 2 passes, so JSON prints an empty array.
TEST(CliWords, WritesItsTableInEveryFormat) {
    TempDir dir;
    const std::string file = dir.Write("t.txt", Cp("мама, \"мама\" мама мыла мыла"));
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", "--format", "tsv", file}).out,
              "3\tмама\n2\tмыла\n");
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", "--format", "csv", file}).out,
              "count,word\r\n3,мама\r\n2,мыла\r\n");
    // The excel-ru style puts three bytes before the header and separates fields with ';'.
    EXPECT_EQ(
        Succeeds({"words", "--min-repeats=1", "--format=csv", "--csv-style=excel-ru", file}).out,
        "\xEF\xBB\xBF"
        "count;word\r\n3;мама\r\n2;мыла\r\n");
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", "--format", "json", file}).out,
              "[\n{\"count\":3,\"word\":\"мама\"},\n{\"count\":2,\"word\":\"мыла\"}\n]\n");
    EXPECT_EQ(Succeeds({"words", "--format", "json", file}).out, "[]\n");
}

// The fixed seed 7 makes the random text the same on every run. The 12 pieces and 8 kinds of
// separator mix every line break the tool must handle.
TEST(CliWords, GivesWhatTheAnalysisGivesOnTheImportedLines) {
    // The file path analyses the bytes where they lie; it must agree with the
    // analysis of the lines as the window imports them, whatever the line breaks.
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {"альфа", "Альфа",   "бета",    "gamma",
                                             "Gamma", "дельта",  "эпсилон", "x",
                                             "12",    "(альфа)", "бета,",   "-"};
    const std::vector<std::string> breaks = {" ", " ", " ", "  ", "\r\n", "\n", "\r", "\t"};
    std::string utf8;
    for (int i = 0; i < 4000; ++i) {
        utf8 += pieces[random() % pieces.size()];
        utf8 += breaks[random() % breaks.size()];
    }
    TempDir dir;
    const std::string file = dir.Write("random.txt", Cp(utf8));
    for (const int minRepeats : {0, 3, 40}) {
        // Each threshold gets its own AnalysisState, so no analysis result is carried from one
        // threshold to the next.
        AnalysisState state;
        std::string expected;
        for (const ResultRow& row : FindFrequentWords(LoadLineList(file), 2, minRepeats, state)) {
            // FindFrequentWords returns words in windows-1251, so they are converted to UTF-8 to
            // match what the tool prints.
            expected += std::to_string(row.count) + "\t" + Cp1251ToUtf8(row.word) + "\n";
        }
        // This keeps the comparison meaningful: even at 40 occurrences, some words must remain.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Succeeds({"words", "--min-length", "2", "--min-repeats",
                            std::to_string(minRepeats), file})
                      .out,
                  expected);
        EXPECT_EQ(Succeeds({"words", "--min-length", "2", "--min-repeats",
                            std::to_string(minRepeats), "-"},
                           ReadWhole(file))
                      .out,
                  expected);
    }
}

// Only the lowercase ".html" and uppercase ".HTM" extensions mark a page here; ".Html" is read as
// plain text.
TEST(CliWords, StripsHtmlPagesButNotStandardInput) {
    TempDir dir;
    // Stripped: "word word " and "word" (the tag runs on over the line break).
    const std::string page = "<b>word</b> word word <i\nclass=x>word\n";
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", dir.Write("p.html", page)}).out,
              "4\tword\n");
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", dir.Write("p.HTM", page)}).out, "4\tword\n");
    // Other spellings of the extension are plain text, and so is standard input:
    // "<b>word</b>" is then the word "bwordb".
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", dir.Write("p.Html", page)}).out,
              "2\tword\n");
    EXPECT_EQ(Succeeds({"words", "--min-repeats", "1", "-"}, page).out, "2\tword\n");
}

// Stripping keeps one output line per input line. The "<a" line, which is taken up entirely by a
// tag, becomes empty, and the last line gets a "\n" even without a break.
TEST(CliStrip, PrintsTheImportedLinesInUtf8) {
    TempDir dir;
    const std::string page = Cp("<html><b>Привет</b>, мир\r\n<a\r\nhref='x'>ссылка</a>\r\n\r\nend");
    EXPECT_EQ(Succeeds({"strip", dir.Write("p.htm", page)}).out, "Привет, мир\n\nссылка\n\nend\n");
    // Not an HTML page: the lines unchanged, each ended by "\n" whatever break it had.
    EXPECT_EQ(Succeeds({"strip", dir.Write("p.txt", page)}).out,
              "<html><b>Привет</b>, мир\n<a\nhref='x'>ссылка</a>\n\nend\n");
    // Standard input is never treated as HTML, and each of CR, LF and CR LF ends one line.
    EXPECT_EQ(Succeeds({"strip", "-"}, "a\rb\n\nc\r\n").out, "a\nb\n\nc\n");
    // Every windows-1251 byte prints as the character the window shows for it.
    EXPECT_EQ(
        Succeeds({"strip", "--encoding", "windows-1251", "-"}, "\x98\xA0\xAD\x88\xB9\xFF").out,
        "\u0098\u00A0\u00AD€№я\n");
}

// Builds the expected page bytes from the worked example's UTF-8 page with kHomePage and kCaption,
// converted by Cp.
Text WorkedExamplePage() { return Cp(worked_example::PageUtf8(kHomePage, kCaption)); }

// Every line, the last one included, is followed by CR LF.
std::string WorkedExampleText() {
    std::string text;
    for (const std::string_view line : worked_example::kTextLines) text += Cp(line) + "\r\n";
    return text;
}

// Callers append further options such as --output or --template after these arguments.
std::vector<std::string> WorkedExampleArgs(const std::string& textFile) {
    return {"page",
            "--title",
            std::string(worked_example::kTitle),
            "--keywords",
            std::string(worked_example::kKeywords),
            "--description",
            std::string(worked_example::kDescription),
            "--text",
            textFile};
}

// A page written with --output leaves standard output empty, while an output name of "-" sends the
// page to standard output.
TEST(CliPage, WorkedExampleComesOutByteForByte) {
    TempDir dir;
    const std::string textFile = dir.Write("text.txt", WorkedExampleText());
    EXPECT_EQ(Succeeds(WorkedExampleArgs(textFile)).out, WorkedExamplePage());
    EXPECT_EQ(Succeeds(WorkedExampleArgs("-"), WorkedExampleText()).out, WorkedExamplePage());

    std::vector<std::string> args = WorkedExampleArgs(textFile);
    args.insert(args.end(), {"--output", dir.File("page.htm")});
    EXPECT_EQ(Succeeds(args).out, "");
    EXPECT_EQ(ReadWhole(dir.File("page.htm")), WorkedExamplePage());
    args.back() = "-";
    EXPECT_EQ(Succeeds(args).out, WorkedExamplePage());
}

// With no options the page has 28 lines. A "\n" typed into --keywords becomes CR LF and adds a
// line, giving 29. The "日" in the title becomes a character reference.
TEST(CliPage, BuildsFromWhateverIsGiven) {
    const std::string empty = Succeeds({"page"}).out;
    EXPECT_EQ(SplitLines(empty).size(), 28u);
    EXPECT_TRUE(empty.starts_with("<HTML>\r\n<HEAD>\r\n"));
    EXPECT_TRUE(empty.ends_with("</BODY>\r\n</HTML>\r\n"));
    EXPECT_NE(empty.find("<TITLE></TITLE>\r\n"), std::string::npos);

    // Line breaks typed into an argument become the page's CR LF; quotes in
    // meta contents are entities; the title passes unchanged.
    const std::string page = Succeeds({"page", "--keywords", "a,\nb", "--description", "say \"hi\"",
                                       "--title", "<i>&\"日\""})
                                 .out;
    EXPECT_NE(page.find("<META name=\"keywords\" content=\"a,\r\nb\">\r\n"), std::string::npos);
    EXPECT_NE(page.find("content=\"say &quot;hi&quot;\">"), std::string::npos);
    EXPECT_NE(page.find("<TITLE><i>&\"&#26085;\"</TITLE>"), std::string::npos);
    EXPECT_EQ(SplitLines(page).size(), 29u);

    // The text file is read by the line rules, never stripped, lines never cut.
    TempDir dir;
    const std::string longLine(10000, 'w');
    const std::string text = "<b>x</b>\r\n\r\n" + longLine + "\n";
    // The three text lines of this .html file become four page lines: each line gets a "<br>" in
    // front, the empty line becomes "<p>" and "<br>", and the tags stay in place.
    const LineList lines = SplitLines(Succeeds({"page", "--text", dir.Write("t.html", text)}).out);
    ASSERT_EQ(lines.size(), 28u + 4u);
    EXPECT_EQ(LineList(lines.begin() + 21, lines.begin() + 25),
              (LineList{"<br><b>x</b>", "<p>", "<br>", "<br>" + longLine}));
}

// The windows-1251 page is converted to UTF-8 first, so both pages can be parsed and checked the
// same way. The meta charset must name the encoding actually written.
TEST(CliPage, TemplateHtml5WritesAModernPageAndClassicStaysTheDefault) {
    TempDir dir;
    const std::string textFile = dir.Write("text.txt", WorkedExampleText());
    std::vector<std::string> args = WorkedExampleArgs(textFile);
    args.insert(args.end(), {"--template", "classic"});
    EXPECT_EQ(Succeeds(args).out, WorkedExamplePage());

    args.back() = "html5";
    const std::string windows1251 = Succeeds(args).out;
    args.insert(args.end(), {"--page-encoding", "utf-8"});
    const std::string utf8 = Succeeds(args).out;
    for (const auto& [page, charset] :
         {std::pair{Cp1251ToUtf8(windows1251), "windows-1251"}, std::pair{utf8, "utf-8"}}) {
        SCOPED_TRACE(charset);
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n")) << page;
        const Html5Document document(page);
        EXPECT_EQ(document.ParseErrors(), 0u);
        EXPECT_EQ(Html5Document::Attribute(*document.Elements(GUMBO_TAG_META).at(0), "charset"),
                  charset);
        EXPECT_EQ(Html5Document::Text(*document.Elements(GUMBO_TAG_TITLE).at(0)),
                  worked_example::kTitle);
        const auto paragraphs = document.Elements(GUMBO_TAG_P);
        ASSERT_EQ(paragraphs.size(), 2u);
        EXPECT_EQ(Html5Document::Text(*paragraphs[1]), worked_example::kTextLines[2]);
        // No footer link and none of the classic page's old meta tags.
        EXPECT_TRUE(document.Elements(GUMBO_TAG_A).empty());
        EXPECT_EQ(page.find("pragma"), std::string::npos);
    }

    const Outcome wrong = RunTool({"page", "--template", "xhtml"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(
        wrong.err.starts_with("quillmark-cli: unknown page template 'xhtml' (classic or html5)\n"))
        << wrong.err;
}

// The 100000-byte old content must be gone entirely, and the file's 0640 mode must be kept.
TEST(CliPage, OutputFileIsReplacedWhole) {
    TempDir dir;
    const std::string target = dir.Write("page.htm", std::string(100000, 'x'));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    Succeeds({"page", "--title", "new", "--output", target});
    const std::string written = ReadWhole(target);
    EXPECT_TRUE(written.starts_with("<HTML>\r\n") && written.ends_with("</HTML>\r\n"));
    EXPECT_NE(written.find("<TITLE>new</TITLE>"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Through a symbolic link the file it points to is replaced; the link stays.
    const std::string link = dir.File("link.htm");
    // The page is written through the symbolic link, and the link must remain a link afterwards.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    Succeeds({"page", "--title", "again", "--output", link});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadWhole(target).find("<TITLE>again</TITLE>"), std::string::npos);

    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Each target fails for its own reason: a missing folder, a folder in place of the file, and a
// plain file used as a folder. In every case the tool exits with 1 and writes nothing to standard
// output.
TEST(CliPage, OutputThatCannotBeCreatedIsReportedByNameAndReason) {
    TempDir dir;
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {dir.File("missing/page.htm"), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
        {dir.Write("plain", "x") + "/p.htm", "Not a directory"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunTool({"page", "--output", c.name});
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "quillmark-cli: Cannot create file " + c.name + ".\n" + c.reason + "\n");
    }
    EXPECT_EQ(ReadWhole(dir.File("plain")), "x");
    // Only "plain" remains in the folder, so the failed writes left no files behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Each bad input must give the same message from words, strip and page --text. A FIFO is reported
// as not a regular file, and any U+0000, even inside an HTML page, counts as binary.
TEST(CliErrors, BadInputIsReportedAsTheErrorDisplayWordsIt) {
    TempDir dir;
    const std::string missing = dir.File("missing.txt");
    const std::string folder = dir.path().string();
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string binary = dir.Write("data.bin", std::string("GIF89a\x01\x00\x02", 9));
    // 16-bit text is decoded; a U+0000 in it is binary all the same.
    const std::string utf16 = dir.Write("u16.txt", std::string("\xFF\xFEh\0\0\0i\0", 8));
    const std::string utf16Unmarked = dir.Write("u16ru.txt", std::string("h\0i\0", 4));
    const std::string binaryPage = dir.Write("data.html", std::string("<b>\0</b>", 8));
    const std::string notText = " holds binary data or a 16-bit encoding, not windows-1251 text.\n";
    const std::string program = "quillmark-cli: ";
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {missing, "Cannot open file " + missing + ".\nNo such file or directory\n"},
        {folder, "Cannot open file " + folder + ".\nIs a directory\n"},
        {fifo, "Cannot open file " + fifo + ".\nNot a regular file\n"},
        {binary, "Файл " + binary + " не является текстом: изображение GIF.\n"},
        {utf16, "File " + utf16 + notText},
        {utf16Unmarked, "File " + utf16Unmarked + notText},
        {binaryPage, "File " + binaryPage + notText},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"words", c.file},
                                                     {"strip", c.file},
                                                     {"page", "--text", c.file}}) {
            const Outcome outcome = RunTool(args);
            EXPECT_EQ(outcome.exitCode, 1) << ::testing::PrintToString(args);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, program + c.message);
        }
    }

    if (::geteuid() != 0) {  // root reads a file whatever its rights
        const std::string locked = dir.Write("locked.txt", "text");
        // Mode 0 removes every permission, so opening the file fails with "Permission denied".
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(RunTool({"words", locked}).err,
                  program + "Cannot open file " + locked + ".\nPermission denied\n");
    }

    // Input read from standard input is named "Standard input" in the message instead of a path.
    EXPECT_EQ(RunTool({"strip", "-"}, std::string("a\0b", 3)).err,
              program + "Standard input" + notText);
}

// The first case names a file that does not exist, yet only the 'q' is reported, so thresholds are
// parsed before the file is opened. A bad threshold exits with 1, not with the usage code 2.
TEST(CliErrors, BadThresholdsAreReportedBeforeTheFileIsRead) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"words", "--min-length", "q", "missing.txt"}, "'q' is not a valid integer value.\n"},
        {{"words", "--min-repeats", "99999999999", "-"},
         "'99999999999' is not a valid integer value.\n"},
        {{"words", "--min-length", "5 ", "-"}, "'5 ' is not a valid integer value.\n"},
        {{"words", "--min-repeats", "пять", "-"}, "'пять' is not a valid integer value.\n"},
        {{"words", "--min-length", "-", "-"}, "'-' is not a valid integer value.\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunTool(c.args, "some text");
        EXPECT_EQ(outcome.exitCode, 1) << ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "quillmark-cli: " + c.message);
    }
}

// An ostream built with a null buffer fails every write, so printing the rows must turn into exit
// code 1 and a message.
TEST(CliErrors, AFailedWriteToStandardOutputIsAnError) {
    std::istringstream in("word word word word\n");
    std::ostream broken(nullptr);
    std::ostringstream err;
    const std::vector<std::string> args = {"words", "-"};
    EXPECT_EQ(RunCli(args, in, broken, err), 1);
    EXPECT_EQ(err.str(), "quillmark-cli: Cannot write to standard output.\n");
}

// "page --help" prints the same full UsageText, and the version line joins the tool name with
// kVersion.
TEST(CliHelp, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(Succeeds({"--help"}).out, UsageText());
    EXPECT_EQ(Succeeds({"page", "--help"}).out, UsageText());
    EXPECT_EQ(Succeeds({"--version"}).out, std::string("quillmark-cli ") + kVersion + "\n");
}

}  // namespace
}  // namespace quillmark::cli
