// Web pages and documents through the command line: the semantic commands read a page's
// visible text (--markup strip, --html), every command reads .docx and .odt, `fields` prints a
// page's SEO fields, and data that is no text is refused by its content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "document_fixtures.h"

namespace quillmark::cli::testing {
namespace {

// A shop page as sites send them: on one line, scripts and styles inline. Its visible text is
// seven words: "Диваны диван кресло стол доставка бесплатно сегодня".
const std::string kShopPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Мебель для дома</title>"
    "<meta name=\"description\" content=\"Диваны и кресла &laquo;с доставкой&raquo;\">"
    "<meta name=\"Keywords\" content=\"диван, кресло\">"
    "<script>var cart = []; function add(x) { if (x < 3) cart.push(x) }</script>"
    "<style>li > a { color: red }</style></head><body><h1>Диваны</h1><ul><li>диван</li>"
    "<li>кресло</li><li>стол</li></ul><p>доставка <b>бес</b>платно</p><h2>сегодня</h2>"
    "<script>document.write('function function function')</script></body></html>";

std::string Stats(const std::vector<std::string>& args, const std::string& input = "") {
    return Succeeds(args, input).out;
}

// The value of one metric in `stats` output.
std::string Metric(const std::string& stats, const std::string& name) {
    const std::size_t at = stats.find(name + "\t");
    if (at == std::string::npos) return "";
    const std::size_t start = at + name.size() + 1;
    return stats.substr(start, stats.find('\n', start) - start);
}

TEST(DocumentsCli, SemanticCommandsReadAPageAsABrowserShowsIt) {
    TempDir dir;
    const std::string page = dir.Write("shop.html", kShopPage);
    const std::string visible = Stats({"stats", page});
    EXPECT_EQ(Metric(visible, "words"), "7") << visible;
    // The core lists no word of the scripts.
    const std::string core = Succeeds({"core", "--min-repeats", "1", page}).out;
    EXPECT_EQ(core.find("function"), std::string::npos) << core;
    EXPECT_NE(core.find("диван"), std::string::npos) << core;

    // Stripped line by line, the scripts and the title count, as in the first page's import.
    const std::string stripped = Stats({"stats", "--markup", "strip", page});
    EXPECT_GT(std::stoi(Metric(stripped, "words")), 7) << stripped;
    EXPECT_NE(Succeeds({"core", "--markup=strip", "--min-repeats", "1", page}).out.find("function"),
              std::string::npos);

    // Standard input is a plain text unless --html says it is a page.
    EXPECT_EQ(Stats({"stats", "--html", "-"}, kShopPage), visible);
    EXPECT_NE(Stats({"stats", "-"}, kShopPage), visible);
    EXPECT_EQ(Succeeds({"density", "--keywords", "диван", "--html", "-"}, kShopPage).out,
              Succeeds({"density", "--keywords", "диван", page}).out);

    // words and strip keep the line-by-line stripping, byte for byte.
    EXPECT_NE(Succeeds({"strip", page}).out.find("var cart"), std::string::npos);
    const Outcome markup = RunTool({"strip", "--markup", "visible", page});
    EXPECT_EQ(markup.exitCode, 2);
    EXPECT_EQ(RunTool({"core", "--markup", "none", page}).err,
              "quillmark-cli: unknown markup 'none' (visible or strip)\n"
              "Try 'quillmark-cli --help'.\n");
}

TEST(DocumentsCli, EveryCommandReadsDocumentsAsTheirText) {
    TempDir dir;
    const std::string body =
        "<w:p><w:r><w:t>Отчёт клиента</w:t></w:r></w:p><w:p/>"
        "<w:p><w:r><w:t>садик садик садик садик садик</w:t><w:tab/><w:t>конец</w:t></w:r></w:p>";
    // Known by their content: the names say nothing.
    const std::string docx = dir.Write("report.txt", quillmark::testing::DocxBytes(body));
    const std::string odt = dir.Write(
        "report.htm",
        quillmark::testing::OdtBytes("<text:h>Отчёт клиента</text:h><text:p/>"
                                     "<text:p>садик садик садик садик садик<text:tab/>конец"
                                     "</text:p>"));
    for (const std::string& file : {docx, odt}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Succeeds({"strip", file}).out,
                  "Отчёт клиента\n\nсадик садик садик садик садик\tконец\n");
        // The first page's words: a tab joins the words either side of it.
        EXPECT_EQ(Succeeds({"words", file}).out, "4\tсадик\n");
        EXPECT_EQ(Metric(Stats({"stats", file}), "words"), "8");
        EXPECT_EQ(Succeeds({"encoding", file}).out, "UTF-8\n");
        const std::string built = Succeeds({"page", "--text", file}).out;
        EXPECT_NE(built.find(Cp("<br>садик садик садик садик садик\tконец")), std::string::npos)
            << built;
    }
    // From standard input too.
    EXPECT_EQ(Succeeds({"strip", "-"}, ReadWhole(docx)).out,
              "Отчёт клиента\n\nсадик садик садик садик садик\tконец\n");
}

TEST(DocumentsCli, DataThatIsNoTextIsRefusedByItsContent) {
    TempDir dir;
    const std::string pdf = dir.Write("report.txt", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj");
    const std::string sheet = dir.Write(
        "sheet.docx",
        quillmark::testing::ZipBytes(
            {{"[Content_Types].xml",
              "<Types><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"}}));
    const std::string docx = quillmark::testing::DocxBytes("<w:p/>");
    const std::string broken = dir.Write("broken.docx", docx.substr(0, docx.size() / 2));
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {pdf, "Файл " + pdf + " не является текстом: документ PDF."},
        {sheet, "Файл " + sheet + " не является текстом: таблица Excel (.xlsx)"},
        {broken, "Файл " + broken + " повреждён: архив ZIP не читается ("},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"words", c.file},
                                                     {"strip", c.file},
                                                     {"core", c.file},
                                                     {"fields", c.file},
                                                     {"encoding", c.file},
                                                     {"page", "--text", c.file}}) {
            const Outcome outcome = RunTool(args);
            EXPECT_EQ(outcome.exitCode, 1) << ::testing::PrintToString(args);
            EXPECT_EQ(outcome.out, "");
            EXPECT_TRUE(outcome.err.starts_with("quillmark-cli: " + c.message)) << outcome.err;
        }
    }
    const Outcome input = RunTool({"encoding", "-"}, "\x89PNG\r\n\x1A\n" + std::string(8, '\0'));
    EXPECT_EQ(input.exitCode, 1);
    EXPECT_EQ(input.err, "quillmark-cli: Стандартный ввод не является текстом: изображение PNG.\n");
}

TEST(DocumentsCli, FieldsPrintsThePagesSeoFieldsInEveryFormat) {
    TempDir dir;
    const std::string page = dir.Write("shop.txt", kShopPage);  // any name: it is read as a page
    EXPECT_EQ(Succeeds({"fields", page}).out,
              "title\tМебель для дома\n"
              "description\tДиваны и кресла «с доставкой»\n"
              "keywords\tдиван, кресло\n"
              "h1\tДиваны\n"
              "h2\tсегодня\n");
    EXPECT_EQ(Succeeds({"fields", "--format", "csv", "-"}, "<title>a, \"b\"</title><h3>c</h3>").out,
              "field,value\r\ntitle,\"a, \"\"b\"\"\"\r\nh3,c\r\n");
    const nlohmann::json json =
        nlohmann::json::parse(Succeeds({"fields", "--format", "json", page}).out);
    ASSERT_EQ(json.size(), 5u);
    EXPECT_EQ(json[1]["field"], "description");
    EXPECT_EQ(json[1]["value"], "Диваны и кресла «с доставкой»");
    // A page without fields, and an empty title, which is a title.
    EXPECT_EQ(Succeeds({"fields", "-"}, "<p>текст</p>").out, "");
    EXPECT_EQ(Succeeds({"fields", "-"}, "<title> </title>").out, "title\t\n");
}

}  // namespace
}  // namespace quillmark::cli::testing
