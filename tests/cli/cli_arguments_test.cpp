/*
 * Checks how ParseArguments turns the arguments after the program name into a CliCall: the command
 * kind, its FILE, the output format, the CSV style and each command's option values. Numeric
 * options are kept as the raw strings typed, and ParseThreshold checks them separately with its
 * own rules for signs, hexadecimal prefixes and range. Wrong calls must throw UsageError, and when
 * run through RunTool they must exit with 2 and print a two-line message. PageArgument prepares
 * typed page texts for windows-1251 or UTF-8 pages with CR LF line breaks.
 */
#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/cli_commands.h"
#include "cli_test_support.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark::cli {
namespace {

using Args = std::vector<std::string>;

// The words thresholds default to the strings "3" and "3", the format to TSV and the CSV style to
// RFC 4180.
TEST(ParseArguments, ReadsCommandsOptionsAndFiles) {
    CliCall call = ParseArguments(Args{"words", "a.txt"});
    EXPECT_EQ(call.kind, CommandKind::Words);
    EXPECT_EQ(call.file, "a.txt");
    EXPECT_EQ(call.words.minWordLength, "3");
    EXPECT_EQ(call.words.minRepeats, "3");
    EXPECT_EQ(call.format, OutputFormat::Tsv);
    EXPECT_EQ(call.csvStyle, CsvStyle::Rfc4180);

    // Options stand before or after FILE; a value is taken whatever it looks like.
    call = ParseArguments(Args{"words", "a.txt", "--min-length", "-1", "--min-repeats", "--x"});
    // An option always consumes the next argument as its value, so "-1" and "--x" are values, not
    // options.
    EXPECT_EQ(call.words.minWordLength, "-1");
    EXPECT_EQ(call.words.minRepeats, "--x");
    // The second --min-repeats replaces the first, and "-" is a valid FILE.
    call = ParseArguments(Args{"words", "--min-repeats", "", "--min-repeats", "7", "-"});
    EXPECT_EQ(call.words.minRepeats, "7");
    EXPECT_EQ(call.file, "-");
    // After "--" a name that begins with '-' is a FILE.
    EXPECT_EQ(ParseArguments(Args{"strip", "--", "--odd.txt"}).file, "--odd.txt");

    // page takes no FILE, and its optional text and output files stay unset when not given.
    call = ParseArguments(Args{"page"});
    EXPECT_EQ(call.kind, CommandKind::Page);
    EXPECT_EQ(call.page.title, "");
    EXPECT_FALSE(call.page.textFile);
    EXPECT_FALSE(call.page.outputFile);
    // "--name=value" as well as "--name value", for every option; the value runs
    // from the first '=' to the end and may be empty.
    for (const Args& args : {Args{"page", "--title", "a=b", "--keywords", "K", "--description",
                                  "--x", "--text", "t.txt", "--output", "o.htm"},
                             Args{"page", "--title=a=b", "--keywords=K", "--description=--x",
                                  "--text=t.txt", "--output=o.htm"}}) {
        // Both argument lists must give identical fields, "a=b" included, since only the first '='
        // splits name from value.
        call = ParseArguments(args);
        EXPECT_EQ(call.page.title, "a=b");
        EXPECT_EQ(call.page.keywords, "K");
        EXPECT_EQ(call.page.description, "--x");
        EXPECT_EQ(call.page.textFile, "t.txt");
        EXPECT_EQ(call.page.outputFile, "o.htm");
    }
    // As the value of --title, "--help" is plain text and does not ask for help.
    EXPECT_EQ(ParseArguments(Args{"page", "--title", "--help"}).page.title, "--help");
    call = ParseArguments(Args{"words", "--min-length=-1", "--min-repeats=", "a.txt"});
    EXPECT_EQ(call.words.minWordLength, "-1");
    EXPECT_EQ(call.words.minRepeats, "");
    EXPECT_EQ(ParseArguments(Args{"page", "--title", "--keywords=K"}).page.title, "--keywords=K");
    // Tables in every format, CSV in either style, from words and encoding too.
    call = ParseArguments(Args{"words", "--format=csv", "--csv-style", "excel-ru", "a.txt"});
    EXPECT_EQ(call.format, OutputFormat::Csv);
    EXPECT_EQ(call.csvStyle, CsvStyle::ExcelRussian);
    EXPECT_EQ(ParseArguments(Args{"encoding", "--format", "json", "a"}).format, OutputFormat::Json);
    EXPECT_EQ(ParseArguments(Args{"stats", "--csv-style=rfc4180", "a"}).csvStyle,
              CsvStyle::Rfc4180);
    // After "--", even text shaped like a valid option is the FILE.
    EXPECT_EQ(ParseArguments(Args{"strip", "--", "--min-length=3"}).file, "--min-length=3");

    // A help option outside an option's value gives Help even where the call would otherwise lack
    // its FILE, as "words --help" shows.
    for (const std::string help : {"--help", "-h"}) {
        EXPECT_EQ(ParseArguments(Args{help}).kind, CommandKind::Help);
        EXPECT_EQ(ParseArguments(Args{"words", help}).kind, CommandKind::Help);
        EXPECT_EQ(ParseArguments(Args{"page", "--title=T", help}).kind, CommandKind::Help);
    }
    EXPECT_EQ(ParseArguments(Args{"--version"}).kind, CommandKind::Version);
}

// core, phrases, stats and density all store their options in call.semantic.
TEST(ParseArguments, ReadsTheSemanticCommands) {
    CliCall call = ParseArguments(Args{"core", "a.txt"});
    EXPECT_EQ(call.kind, CommandKind::Core);
    EXPECT_EQ(call.file, "a.txt");
    EXPECT_EQ(call.format, OutputFormat::Tsv);
    // The core's own defaults: at least 3 letters, at least 2 occurrences.
    EXPECT_EQ(call.semantic.minLength, "3");
    EXPECT_EQ(call.semantic.minRepeats, "2");
    EXPECT_TRUE(call.semantic.groupForms);
    EXPECT_FALSE(call.semantic.keepFunctionWords);
    EXPECT_FALSE(call.semantic.functionWordsFile);

    // Flags take no value, and the numeric strings "$5" and "-1" are not checked at this stage.
    call = ParseArguments(Args{"core", "--keep-function-words", "--min-length", "$5", "a.txt",
                               "--no-grouping", "--min-repeats", "-1", "--function-words", "f.txt",
                               "--format", "csv"});
    EXPECT_TRUE(call.semantic.keepFunctionWords);
    EXPECT_FALSE(call.semantic.groupForms);
    EXPECT_EQ(call.semantic.minLength, "$5");
    EXPECT_EQ(call.semantic.minRepeats, "-1");
    EXPECT_EQ(call.semantic.functionWordsFile, "f.txt");
    EXPECT_EQ(call.format, OutputFormat::Csv);

    // Unlike the thresholds, phraseWords is parsed here as a number and defaults to 2. Only 2 and
    // 3 appear as accepted values; 1, 4, "" and "x2" are usage errors below.
    call = ParseArguments(Args{"phrases", "-"});
    EXPECT_EQ(call.kind, CommandKind::Phrases);
    EXPECT_EQ(call.semantic.phraseWords, 2);
    EXPECT_EQ(call.file, "-");
    call = ParseArguments(Args{"phrases", "--words=3", "--no-grouping", "--format=json", "a"});
    EXPECT_EQ(call.semantic.phraseWords, 3);
    EXPECT_FALSE(call.semantic.groupForms);
    EXPECT_EQ(call.format, OutputFormat::Json);

    call = ParseArguments(Args{"stats", "--format", "tsv", "--function-words", "f", "a"});
    EXPECT_EQ(call.kind, CommandKind::Stats);
    EXPECT_EQ(call.semantic.functionWordsFile, "f");

    // The keywords line is kept exactly as typed, with its comma and inner space.
    call = ParseArguments(Args{"density", "--keywords", "сад, яблоня белая", "a"});
    EXPECT_EQ(call.kind, CommandKind::Density);
    EXPECT_EQ(call.semantic.densityKeywords, "сад, яблоня белая");
    // The density looks keywords up as the core groups the text's words.
    call = ParseArguments(
        Args{"density", "--no-grouping", "--function-words", "f", "--keywords", "сад", "a"});
    EXPECT_FALSE(call.semantic.groupForms);
    EXPECT_EQ(call.semantic.functionWordsFile, "f");
    // An empty keywords line is given; that it holds no keyword is the command's error.
    EXPECT_EQ(ParseArguments(Args{"density", "--keywords", "", "a"}).semantic.densityKeywords, "");
    EXPECT_EQ(ParseArguments(Args{"stats", "--help"}).kind, CommandKind::Help);
}

// Among the usage errors: flags given "=value", format values in the wrong case or unknown,
// options that belong to another command, page with a FILE, and density without --keywords or
// without FILE.
TEST(ParseArguments, WrongCallsAreUsageErrors) {
    const Args wrongCalls[] = {
        {},
        {"frob"},
        {"-x"},
        {"words"},
        {"words", "a", "b"},
        {"words", "--min-length"},
        {"words", "a", "--min-repeats"},
        {"words", "--bogus", "a"},
        {"words", "--title", "t", "a"},
        {"words", "--min-length=4"},
        {"words", "--bogus=4", "a"},
        {"words", "--=4", "a"},
        {"words", "-h=1", "a"},
        {"strip"},
        {"strip", "--min-length", "3", "a"},
        {"strip", "--min-length=3", "a"},
        {"page", "extra"},
        {"page", "--title"},
        {"page", "--min-repeats", "3"},
        {"--version", "x"},
        {"core"},
        {"core", "a", "b"},
        {"core", "--format", "xml", "a"},
        {"core", "--format", "TSV", "a"},
        {"core", "--format"},
        {"core", "--words", "2", "a"},
        {"core", "--keep-function-words=yes", "a"},
        {"core", "--no-grouping=", "a"},
        {"core", "--format=", "a"},
        {"stats", "--encoding", "ebcdic", "a"},
        {"words", "--no-grouping", "a"},
        {"words", "--format", "xml", "a"},
        {"words", "--csv-style", "excel", "a"},
        {"core", "--csv-style", "a"},
        {"strip", "--format", "csv", "a"},
        {"page", "--csv-style", "excel-ru"},
        {"phrases", "--words", "4", "a"},
        {"phrases", "--words", "1", "a"},
        {"phrases", "--words", "", "a"},
        {"phrases", "--words", "x2", "a"},
        {"phrases", "--keep-function-words", "a"},
        {"phrases", "--min-length", "3", "a"},
        {"stats"},
        {"stats", "--min-repeats", "2", "a"},
        {"stats", "--format", "yaml", "a"},
        {"density", "a"},
        {"density", "--keywords"},
        {"density", "--keywords", "сад"},
        {"density", "--keep-function-words", "--keywords", "сад", "a"},
    };
    // Each wrong call is checked twice: directly for the exception, and through the whole tool for
    // its exit code and messages.
    for (const Args& args : wrongCalls) {
        EXPECT_THROW(ParseArguments(args), UsageError) << ::testing::PrintToString(args);
        // One line of reason and where the usage is, as other tools say it.
        const testing::Outcome outcome = testing::RunTool(args);
        EXPECT_EQ(outcome.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with("quillmark-cli: ")) << outcome.err;
        EXPECT_TRUE(outcome.err.ends_with("\nTry 'quillmark-cli --help'.\n")) << outcome.err;
        // Two newlines mean the reason takes exactly one line above the "Try" line.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2) << outcome.err;
    }
    const testing::Outcome unknown = testing::RunTool({"words", "--bogus", "a"});
    EXPECT_EQ(unknown.err,
              "quillmark-cli: unknown option '--bogus' for words\n"
              "Try 'quillmark-cli --help'.\n");
}

// The accepted forms are optional leading spaces, an optional sign, and decimal or hexadecimal
// digits after "$", "x", "X" or "0x". For example, "$F" gives 15 and "x1A" gives 26, an empty
// string gives 0, and the upper end of int32 is still accepted.
TEST(ParseThreshold, TakesTheFormsOfTheThresholdEdits) {
    const struct {
        std::string text;
        std::int32_t value;
    } accepted[] = {
        {"3", 3},     {"99", 99},
        {"$F", 15},   {"xa", 10},
        {"x1A", 26},  {" 5", 5},
        {"-1", -1},   {"+7", 7},
        {"0x10", 16}, {"", 0},
        {"007", 7},   {"  -12", -12},
        {"X7f", 127}, {"2147483647", 2147483647},
    };
    for (const auto& c : accepted) EXPECT_EQ(ParseThreshold(c.text), c.value) << c.text;

    // Each rejected text breaks one rule: a trailing space, a sign before a hex prefix, a prefix
    // without digits, a fraction, or a value one past the int32 maximum.
    const std::string rejected[] = {"q", "99999999999", "5 ",  "-",   "$",  "x",
                                    " ", "1.5",         "- 1", "+$1", "0x", "2147483648"};
    for (const std::string& text : rejected) {
        try {
            ParseThreshold(text);
            // This line is reached only when ParseThreshold returned instead of throwing.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Error& error) {
            // The message quotes the rejected text as given, spaces included.
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

// By default, each of LF, CR LF and lone CR becomes CR LF, and the blank line between two breaks
// is kept.
TEST(PageArgument, ConvertsToWindows1251WithCrLfLineBreaks) {
    EXPECT_EQ(PageArgument(""), "");
    // Each of the three Cyrillic letters becomes a single byte.
    EXPECT_EQ(PageArgument("сад"), "\xF1\xE0\xE4");
    EXPECT_EQ(PageArgument("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(PageArgument("a\n\nb"), "a\r\n\r\nb");
    // What windows-1251 cannot hold becomes a character reference.
    EXPECT_EQ(PageArgument("日本 €"), "&#26085;&#26412; \x88");
}

// For a UTF-8 page, only the line breaks change; existing character references such as "&#8381;"
// are left as typed.
TEST(PageArgument, StaysUtf8AsTypedForAUtf8PageWithCrLfLineBreaks) {
    // Wraps PageArgument with PageEncoding::Utf8 so the checks below read as single calls.
    const auto utf8 = [](std::string_view text) { return PageArgument(text, PageEncoding::Utf8); };
    EXPECT_EQ(utf8("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(utf8("сад 日本 € 😀 &#8381;"), "сад 日本 € 😀 &#8381;");
    // Bytes that are no UTF-8 are read as the replacement character, never passed on.
    EXPECT_EQ(utf8("a\xFF"
                   "b\xD0"),
              "a\uFFFDb\uFFFD");
}

// Template names are case-sensitive, the option needs a value, and it is accepted only by page.
TEST(ParseArguments, PageTemplateIsClassicUnlessHtml5IsAsked) {
    EXPECT_EQ(ParseArguments(Args{"page"}).page.pageTemplate, PageTemplate::Classic);
    EXPECT_EQ(ParseArguments(Args{"page", "--template", "classic"}).page.pageTemplate,
              PageTemplate::Classic);
    EXPECT_EQ(ParseArguments(Args{"page", "--template=html5"}).page.pageTemplate,
              PageTemplate::Html5);
    for (const Args& wrong : {Args{"page", "--template", "HTML"}, Args{"page", "--template"},
                              Args{"words", "--template", "html5", "f"}}) {
        EXPECT_THROW(ParseArguments(wrong), UsageError) << ::testing::PrintToString(wrong);
    }
}

}  // namespace
}  // namespace quillmark::cli
