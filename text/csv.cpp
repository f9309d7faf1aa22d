/*
 * Writes CSV text onto the end of a caller's string, in one of two styles that differ in
 * separator, decimal mark and a leading byte order mark. Every value method calls Separate first,
 * which puts the separator before each field except the first on a line. EndLine closes the line
 * with CR LF and resets that state.
 */
#include "text/csv.h"

#include <charconv>

namespace quillmark {

std::string_view CsvStyleName(CsvStyle style) {
    return style == CsvStyle::ExcelRussian ? "excel-ru" : "rfc4180";
}

std::string FixedDecimal(double value, int places, char point) {
    if (value == 0) value = 0.0;  // -0.0 would print a minus sign
    char digits[64];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places);
    // to_chars fails when the digits do not fit the 64 bytes, as for very large values with many
    // places; the text is then "0".
    if (error != std::errc{}) return "0";
    std::string text(digits, end);
    if (point != '.') {
        // Fixed format holds at most one point and none when places is 0, so replacing the first
        // one covers every case.
        if (const std::size_t at = text.find('.'); at != std::string::npos) text[at] = point;
    }
    return text;
}

CsvWriter::CsvWriter(std::string& out, CsvStyle style)
    : out_(out),
      separator_(style == CsvStyle::ExcelRussian ? ';' : ','),
      point_(style == CsvStyle::ExcelRussian ? ',' : '.') {
    if (style == CsvStyle::ExcelRussian) out_ += "\xEF\xBB\xBF";
}

void CsvWriter::Separate() {
    if (lineStarted_) out_ += separator_;
    lineStarted_ = true;
}

void CsvWriter::Field(std::string_view text) {
    Separate();
    const char special[] = {separator_, '"', '\r', '\n'};
    // A field holding none of these characters is written bare; any other is quoted, so a"b
    // becomes "a""b".
    if (text.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out_ += text;
        return;
    }
    out_ += '"';
    for (const char c : text) {
        if (c == '"') out_ += '"';
        out_ += c;
    }
    out_ += '"';
}

void CsvWriter::Integer(std::int64_t value) {
    Separate();
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, end);
}

void CsvWriter::Decimal(double value, int places) { Field(FixedDecimal(value, places, point_)); }

void CsvWriter::EndLine() {
    out_ += "\r\n";
    lineStarted_ = false;
}

}  // namespace quillmark
