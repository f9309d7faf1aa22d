// The window's CSV and the command line's, from the same analysis: the same
// rows in the same columns (only the headers differ in language).
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "semantics/semantic_analysis.h"
#include "tests/temp_dir.h"
#include "text/codepage.h"
#include "ui/core_model.h"
#include "ui/table_export.h"

namespace quillmark::ui {
namespace {

// The text uses CRLF lines, repeats сад in several forms and includes a quoted word and the
// function word "и", so both the core table and the phrase table have rows to compare.
constexpr std::string_view kText =
    "В саду растут яблони, и в саду растут груши.\r\n"
    "Яблоки с яблони в саду; груши и яблоки в корзине.\r\n"
    "Сад, сады, садом: \"сад\" и снова сад.\r\n";

// Runs the command line with empty input, requires exit code 0 and shows stderr on failure. It
// returns only stdout.
std::string CliOutput(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunCli(args, in, out, err), 0) << err.str();
    return out.str();
}

// What follows the header line.
std::string Rows(const std::string& csv) { return csv.substr(csv.find("\r\n") + 2); }

TEST(CsvExport, TheWindowAndTheCommandLineWriteTheSameRows) {
    const testing::TempDir dir;
    // The file holds the same windows-1251 bytes that AnalyseText is given, so both sides analyse
    // identical input.
    const std::string file = dir.Write("garden.txt", Utf8ToCp1251(kText));
    const auto lexicon = semantics::Lexicon::LoadInstalled();
    const semantics::TextAnalysis analysis = semantics::AnalyseText(Utf8ToCp1251(kText), *lexicon);
    semantics::CoreOptions options;
    // These options mirror the --min-length 1 and --keep-function-words flags passed to the
    // command line below.
    options.minLength = 1;
    options.keepFunctionWords = true;

    for (const CsvStyle style : {CsvStyle::Rfc4180, CsvStyle::ExcelRussian}) {
        SCOPED_TRACE(CsvStyleName(style));
        const std::string styleName(CsvStyleName(style));
        CoreModel model;
        model.SetRows(TableRows(analysis.Core(options)), CoreModel::Kind::Words);
        const std::string core = CliOutput({"core", "--keep-function-words", "--min-length", "1",
                                            "--format", "csv", "--csv-style", styleName, file});
        const char separator = style == CsvStyle::Rfc4180 ? ',' : ';';
        // Requires some row to end with the function-word mark, so the comparison also covers the
        // marked column.
        EXPECT_NE(core.find(separator + std::string(semantics::FunctionWordMark) + "\r\n"),
                  std::string::npos)
            << "no function word among the rows";
        EXPECT_EQ(Rows(CsvTable(model, style)), Rows(core));

        // Two-word phrases with no extra options, matched against the "phrases" command run with
        // its defaults.
        model.SetRows(TableRows(analysis.Phrases(2, {})), CoreModel::Kind::Phrases);
        const std::string phrases =
            CliOutput({"phrases", "--format", "csv", "--csv-style", styleName, file});
        EXPECT_NE(Rows(phrases), "");
        EXPECT_EQ(Rows(CsvTable(model, style)), Rows(phrases));
    }
}

}  // namespace
}  // namespace quillmark::ui
