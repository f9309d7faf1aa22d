/*
 * Checks CsvWriter in its two styles. Rfc4180 uses a comma and a decimal point. ExcelRussian uses
 * a semicolon and a decimal comma, and opens the output with a byte order mark. Both end lines in
 * CR LF. A field is quoted only when it holds the style's own separator, a quote (which is
 * doubled) or a line break.
 */
#include "text/csv.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(CsvWriter, QuotesWhatWouldSplitAFieldInEitherStyle) {
    const struct {
        std::string_view text;
        std::string_view rfc4180;
        std::string_view excelRussian;
    } cases[] = {
        {"сад", "сад", "сад"},
        {"", "", ""},
        {"сад 5, саду 4", "\"сад 5, саду 4\"", "сад 5, саду 4"},
        {"a;b", "a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
        {"lf\n", "\"lf\n\"", "\"lf\n\""},
    };
    for (const auto& c : cases) {
        std::string rfc;
        CsvWriter(rfc, CsvStyle::Rfc4180).Field(c.text);
        EXPECT_EQ(rfc, c.rfc4180) << c.text;
        std::string excel;
        CsvWriter(excel, CsvStyle::ExcelRussian).Field(c.text);
        // The ExcelRussian writer opens with EF BB BF. Even the output for an empty field begins
        // with it.
        EXPECT_EQ(excel, "\xEF\xBB\xBF" + std::string(c.excelRussian)) << c.text;
    }
}

TEST(CsvWriter, WritesLinesWithTheStylesSeparatorAndDecimalMark) {
    const auto table = [](CsvStyle style) {
        std::string out;
        CsvWriter csv(out, style);
        csv.Field("count");
        csv.Field("percent");
        csv.EndLine();
        csv.Integer(-12);
        csv.Decimal(5.956, 2);
        csv.EndLine();
        csv.Integer(0);
        // 5.956 to two places gives 5.96. A negative zero is written 0.00, with no minus sign, in
        // either style.
        csv.Decimal(-0.0, 2);
        csv.EndLine();
        return out;
    };
    EXPECT_EQ(table(CsvStyle::Rfc4180), "count,percent\r\n-12,5.96\r\n0,0.00\r\n");
    EXPECT_EQ(table(CsvStyle::ExcelRussian),
              "\xEF\xBB\xBF"
              "count;percent\r\n-12;5,96\r\n0;0,00\r\n");
    EXPECT_EQ(FixedDecimal(12.5, 2), "12.50");
    EXPECT_EQ(FixedDecimal(12.5, 2, ','), "12,50");
}

}  // namespace
}  // namespace quillmark
