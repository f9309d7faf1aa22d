/*
 * Checks how TableWriter and WriteRecord write Cell values (integers, Decimal, text, Counts of
 * forms and Mark) as TSV, as CSV in two styles, or as JSON. The Table helper builds a writer with
 * five column names, writes each row, calls Finish and returns what reached the stream. The
 * expected strings set the rules: TSV has no header and turns tabs and newlines inside text into
 * spaces. CSV has a header and CR LF line ends and quotes fields that need it. JSON keeps text as
 * it is, writes forms as arrays of objects and writes marks as booleans.
 */
#include "cli/table_output.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace quillmark::cli {
namespace {

using semantics::FormCount;

std::string Table(OutputFormat format, const std::vector<std::vector<Cell>>& rows,
                  CsvStyle csvStyle = CsvStyle::Rfc4180) {
    std::ostringstream out;
    TableWriter table(out, format, csvStyle, {"count", "percent", "word", "forms", "mark"});
    for (const std::vector<Cell>& row : rows) table.Row(row);
    table.Finish();
    return out.str();
}

// Counts appears as "form count" pairs joined by ", " in TSV and CSV; its second value, "form", is
// the key each form gets in JSON.
const std::vector<FormCount> kForms = {{"наука", 22}, {"науки", 18}};

// The second row holds the edge cases: a zero count, negative zero, text with a comma, quotes, a
// tab and a newline, no forms, and an unset mark.
std::vector<std::vector<Cell>> SampleRows() {
    return {
        {std::int64_t{40}, Decimal{12.346}, std::string_view("наука"), Counts{kForms, "form"},
         Mark{true, "!"}},
        {std::int64_t{0}, Decimal{-0.0}, std::string_view("a,\"b\"\tc\nd"), Counts{{}, "form"},
         Mark{false, "!"}},
    };
}

TEST(TableWriter, WritesTsvCsvAndJsonRows) {
    // Decimals get two places, so 12.346 becomes 12.35 and -0.0 becomes 0.00 with no sign; a set
    // mark prints its text, an unset one prints nothing.
    EXPECT_EQ(Table(OutputFormat::Tsv, SampleRows()),
              "40\t12.35\tнаука\tнаука 22, науки 18\t!\n"
              "0\t0.00\ta,\"b\" c d\t\t\n");
    // Under RFC 4180 the forms are quoted for their comma, and the odd word is quoted with its
    // quotes doubled while its tab and newline stay.
    EXPECT_EQ(Table(OutputFormat::Csv, SampleRows()),
              "count,percent,word,forms,mark\r\n"
              "40,12.35,наука,\"наука 22, науки 18\",!\r\n"
              "0,0.00,\"a,\"\"b\"\"\tc\nd\",,\r\n");
    // For spreadsheets in a Russian locale: a byte order mark, ';' and a decimal comma.
    EXPECT_EQ(Table(OutputFormat::Csv, SampleRows(), CsvStyle::ExcelRussian),
              "\xEF\xBB\xBF"
              "count;percent;word;forms;mark\r\n"
              "40;12,35;наука;наука 22, науки 18;!\r\n"
              "0;0,00;\"a,\"\"b\"\"\tc\nd\";;\r\n");
    // TSV and JSON keep their decimal point whatever the CSV style.
    EXPECT_EQ(Table(OutputFormat::Tsv, SampleRows(), CsvStyle::ExcelRussian),
              Table(OutputFormat::Tsv, SampleRows()));

    // Parsed rather than compared as text, so spacing and key order in the output do not matter.
    const nlohmann::json rows = nlohmann::json::parse(Table(OutputFormat::Json, SampleRows()));
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["count"], 40);
    EXPECT_EQ(rows[0]["percent"], 12.35);
    EXPECT_EQ(rows[0]["word"], "наука");
    EXPECT_EQ(rows[0]["forms"], nlohmann::json::parse(R"([{"form": "наука", "count": 22},
                                                            {"form": "науки", "count": 18}])"));
    EXPECT_EQ(rows[0]["mark"], true);
    EXPECT_EQ(rows[1]["word"], "a,\"b\"\tc\nd");
    EXPECT_EQ(rows[1]["forms"], nlohmann::json::array());
    EXPECT_EQ(rows[1]["mark"], false);
}

TEST(TableWriter, AnEmptyTableIsAHeaderOrAnEmptyArray) {
    // TSV has no header, so an empty table writes nothing at all.
    EXPECT_EQ(Table(OutputFormat::Tsv, {}), "");
    EXPECT_EQ(Table(OutputFormat::Csv, {}), "count,percent,word,forms,mark\r\n");
    EXPECT_EQ(nlohmann::json::parse(Table(OutputFormat::Json, {})), nlohmann::json::array());
}

TEST(TableWriter, JsonStaysValidUtf8WhateverTheText) {
    // A keyword from the command line may hold any bytes.
    const std::string bad = "сад\xFF\xC3(";
    const std::string json =
        Table(OutputFormat::Json,
              {{std::int64_t{1}, Decimal{1}, std::string_view(bad), Counts{{}, "form"}, Mark{}}});
    const nlohmann::json rows = nlohmann::json::parse(json);
    EXPECT_EQ(rows[0]["word"], "сад\uFFFD\uFFFD(");
}

TEST(TableWriter, ALongTableReachesTheStreamWhole) {
    std::vector<std::vector<Cell>> rows;
    // With 20,000 rows the output is far longer than any small buffer; the row count, the last
    // count 19999 and the final TSV line show nothing was lost at the end.
    for (std::int64_t i = 0; i < 20000; ++i) {
        rows.push_back(
            {i, Decimal{0.5}, std::string_view("слово"), Counts{kForms, "form"}, Mark{}});
    }
    const nlohmann::json parsed = nlohmann::json::parse(Table(OutputFormat::Json, rows));
    ASSERT_EQ(parsed.size(), rows.size());
    EXPECT_EQ(parsed.back()["count"], 19999);
    const std::string tsv = Table(OutputFormat::Tsv, rows);
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 20000);
    EXPECT_TRUE(tsv.ends_with("19999\t0.50\tслово\tнаука 22, науки 18\t\n"));
}

// WriteRecord writes name and value pairs: TSV gives one pair per line with no header, CSV adds a
// "name,value" header, and JSON writes one object.
TEST(WriteRecord, WritesNamedValues) {
    const std::pair<std::string_view, Cell> fields[] = {
        {"words", std::int64_t{120}},
        {"water_percent", Decimal{33.3333}},
        {"classic_nausea", Decimal{2}},
    };
    std::ostringstream tsv;
    WriteRecord(tsv, OutputFormat::Tsv, CsvStyle::Rfc4180, fields);
    // Decimal{2} still gets two places in text, as 2.00.
    EXPECT_EQ(tsv.str(), "words\t120\nwater_percent\t33.33\nclassic_nausea\t2.00\n");
    std::ostringstream csv;
    WriteRecord(csv, OutputFormat::Csv, CsvStyle::Rfc4180, fields);
    EXPECT_EQ(csv.str(),
              "name,value\r\nwords,120\r\nwater_percent,33.33\r\nclassic_nausea,2.00\r\n");
    std::ostringstream excel;
    WriteRecord(excel, OutputFormat::Csv, CsvStyle::ExcelRussian, fields);
    EXPECT_EQ(
        excel.str(),
        "\xEF\xBB\xBFname;value\r\nwords;120\r\nwater_percent;33,33\r\nclassic_nausea;2,00\r\n");
    std::ostringstream json;
    WriteRecord(json, OutputFormat::Json, CsvStyle::Rfc4180, fields);
    const nlohmann::json record = nlohmann::json::parse(json.str());
    EXPECT_EQ(record, nlohmann::json::parse(
                          R"({"words": 120, "water_percent": 33.33, "classic_nausea": 2.0})"));
    // The integer stays an integer in JSON while the decimals are written as numbers with
    // fractions.
    EXPECT_TRUE(record["words"].is_number_integer());
}

}  // namespace
}  // namespace quillmark::cli
