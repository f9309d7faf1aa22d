// Reading files in any encoding, the override and the page in UTF-8.
#include <gtest/gtest.h>

#include "cli/cli_arguments.h"
#include "cli_test_support.h"
#include "tests/encoding_fixtures.h"
#include "text/codepage.h"

namespace quillmark::cli {
namespace {

using quillmark::testing::EncodingFixturePath;
using quillmark::testing::EncodingFixtures;
using testing::Outcome;
using testing::RunTool;
using testing::TempDir;

// Runs the tool in-process and records a failure, without stopping the test, unless it exited with
// 0 and wrote nothing to standard error; the outcome is returned either way so its output can
// still be compared.
Outcome Succeeds(const std::vector<std::string>& args, const std::string& input = "") {
    Outcome outcome = RunTool(args, input);
    EXPECT_EQ(outcome.exitCode, 0) << ::testing::PrintToString(args) << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "");
    return outcome;
}

// Removes the carriage return of every CRLF pair, searching again from the start each time, so
// "a\r\nb\r\n" becomes "a\nb\n"; a lone carriage return is kept.
std::string WithLineFeeds(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(CliEncoding, EveryFixtureIsNamedAndReadAsTheSameText) {
    const std::string reference = EncodingFixturePath(EncodingFixtures().front());
    // Zero minimums make words list every word of the first fixture, the list that each fixture
    // holding the same text must reproduce.
    const std::string referenceWords =
        Succeeds({"words", "--min-repeats", "0", "--min-length", "0", reference}).out;
    for (const auto& fixture : EncodingFixtures()) {
        SCOPED_TRACE(fixture.file);
        const std::string file = EncodingFixturePath(fixture);
        // The encoding command prints the name detected for the file, which must match the name
        // recorded with the fixture.
        EXPECT_EQ(Succeeds({"encoding", file}).out, fixture.encoding + "\n");
        EXPECT_EQ(Succeeds({"strip", file}).out, WithLineFeeds(fixture.text));
        // Only fixtures holding the shared fixture text are compared word by word and as a page;
        // the others are checked by name and stripped text alone.
        if (fixture.text == quillmark::testing::kFixtureText) {
            EXPECT_EQ(Succeeds({"words", "--min-repeats", "0", "--min-length", "0", file}).out,
                      referenceWords);
            // A page defaults to windows-1251, so the line is searched for in that encoding with
            // its CRLF ending kept.
            const std::string page = Succeeds({"page", "--text", file}).out;
            EXPECT_NE(page.find(Utf8ToCp1251("Ёжик прячется под кустом!\r\n")), std::string::npos);
        }
    }
}

TEST(CliEncoding, StandardInputIsDetectedToo) {
    // A dash reads standard input; a short UTF-8 word is recognised, and empty input is expected
    // to be named windows-1251.
    EXPECT_EQ(Succeeds({"encoding", "-"}, "\xD0\x9B\xD0\xB5\xD1\x81").out, "UTF-8\n");
    EXPECT_EQ(Succeeds({"encoding", "-"}, "").out, "windows-1251\n");
    EXPECT_EQ(Succeeds({"strip", "-"}, std::string("\xFF\xFE\x1B\x04\x35\x04\x41\x04", 8)).out,
              "Лес\n");
}

TEST(CliEncoding, TheNameInEveryFormat) {
    // The second fixture is the KOI8-R one, as the tsv output shows.
    const std::string koi8 = EncodingFixturePath(EncodingFixtures()[1]);
    EXPECT_EQ(Succeeds({"encoding", "--format", "tsv", koi8}).out, "KOI8-R\n");
    // CSV output adds a header row and ends lines with CRLF; the excel-ru style also puts three
    // bytes in front of the header.
    EXPECT_EQ(Succeeds({"encoding", "--format", "csv", koi8}).out, "encoding\r\nKOI8-R\r\n");
    EXPECT_EQ(Succeeds({"encoding", "--format", "csv", "--csv-style", "excel-ru", koi8}).out,
              "\xEF\xBB\xBF"
              "encoding\r\nKOI8-R\r\n");
    EXPECT_EQ(Succeeds({"encoding", "--format", "json", koi8}).out, "{\"encoding\":\"KOI8-R\"}\n");
}

TEST(CliEncoding, AChosenEncodingOverridesTheGuess) {
    const std::string koi8 = EncodingFixturePath(EncodingFixtures()[1]);
    // With --encoding the encoding command reports the chosen encoding instead of detecting one,
    // and the alias cp1251 is printed as windows-1251.
    EXPECT_EQ(Succeeds({"encoding", "--encoding", "cp1251", koi8}).out, "windows-1251\n");
    EXPECT_EQ(Succeeds({"strip", "--encoding", "KOI8-R", koi8}).out,
              WithLineFeeds(std::string(quillmark::testing::kFixtureText)));
    // Read as windows-1251 the KOI8-R bytes are other letters: "Старый" is "уФБТЩК".
    EXPECT_TRUE(Succeeds({"strip", "--encoding", "windows-1251", koi8}).out.starts_with("уФБТЩК"));
    // auto asks for detection, so it must give exactly the default output.
    EXPECT_EQ(Succeeds({"words", "--encoding", "auto", "--min-repeats", "0", koi8}).out,
              Succeeds({"words", "--min-repeats", "0", koi8}).out);

    // An unknown encoding name is a wrong call: exit code 2 with the name quoted on standard
    // error.
    const Outcome unknown = RunTool({"strip", "--encoding", "latin-9", koi8});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.starts_with("quillmark-cli: unknown encoding 'latin-9'\n"))
        << unknown.err;
    // page rejects koi8-r as a page encoding, and encoding without a FILE is a wrong call too;
    // both exit with 2.
    EXPECT_EQ(RunTool({"page", "--page-encoding", "koi8-r"}).exitCode, 2);
    EXPECT_EQ(RunTool({"encoding"}).exitCode, 2);
}

TEST(CliEncoding, APageInUtf8KeepsEveryCharacter) {
    TempDir dir;
    // The line mixes letters that windows-1251 holds with characters it lacks.
    const std::string text = dir.Write("t.txt", "Ёжик 😀 日本\r\n");
    const std::string windows1251 = Succeeds({"page", "--title", "Лес €", "--text", text}).out;
    const std::string utf8 =
        Succeeds({"page", "--title", "Лес €", "--text", text, "--page-encoding", "UTF-8"}).out;
    EXPECT_NE(windows1251.find("charset=windows-1251'>\r\n"), std::string::npos);
    // The same page, but in UTF-8 and saying so.
    std::string expected = Cp1251ToUtf8(windows1251);
    // 20 is the length of "charset=windows-1251" (8 + 12 characters), so only that declaration is
    // swapped.
    expected.replace(expected.find("charset=windows-1251"), 20, "charset=utf-8");
    // Equality with the converted windows-1251 page means both pages write the characters
    // windows-1251 lacks as the same numeric references.
    EXPECT_EQ(utf8, expected);
    EXPECT_NE(utf8.find("<TITLE>Лес €</TITLE>"), std::string::npos);
    // The emoji and the two CJK characters appear as decimal character references, 128512, 26085
    // and 26412.
    EXPECT_NE(utf8.find("<br>Ёжик &#128512; &#26085;&#26412;\r\n"), std::string::npos);
    // windows-1251 is the default page encoding, so naming it changes nothing.
    EXPECT_EQ(Succeeds({"page", "--page-encoding", "windows-1251"}).out, Succeeds({"page"}).out);
}

TEST(CliEncoding, ArgumentsNameTheEncodings) {
    const std::vector<std::string> args = {"words", "--encoding", "utf8", "f"};
    // utf8 without a hyphen is accepted as a name for UTF-8.
    EXPECT_EQ(ParseArguments(args).encoding, Encoding::Utf8);
    const std::vector<std::string> page = {"page", "--page-encoding", "utf-8", "--encoding",
                                           "auto"};
    const CliCall call = ParseArguments(page);
    EXPECT_TRUE(call.page.utf8Page);
    // auto leaves the encoding unset, which means it is detected from the bytes.
    EXPECT_EQ(call.encoding, std::nullopt);
    const std::vector<std::string> encoding = {"encoding", "--encoding", "IBM866", "-"};
    EXPECT_EQ(ParseArguments(encoding).kind, CommandKind::Encoding);
    // IBM866 is accepted as an encoding name, and "-" is kept as the file meaning standard input.
    EXPECT_EQ(ParseArguments(encoding).file, "-");
}

}  // namespace
}  // namespace quillmark::cli
