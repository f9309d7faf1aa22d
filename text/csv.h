#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark {

// How a CSV file is written.
enum class CsvStyle {
    // RFC 4180: fields separated by commas, numbers with a decimal point.
    Rfc4180,
    // As LibreOffice and Excel open it in a Russian locale: a UTF-8 byte order
    // mark first, fields separated by semicolons, numbers with a decimal comma.
    ExcelRussian,
};

// The name the command line takes and prints: "rfc4180", "excel-ru".
std::string_view CsvStyleName(CsvStyle style);

// A number with a fixed count of decimals, whatever the locale ("12.50"; with
// `point` ',' "12,50"), never a minus sign on zero.
std::string FixedDecimal(double value, int places, char point = '.');

// Writes the lines of one CSV file, field by field, to the end of `out`.
// Every line ends with CR LF. A field holding the separator, a double quote,
// CR or LF is put in double quotes, its double quotes doubled. Texts are UTF-8.
class CsvWriter {
public:
    // Starts the file: the byte order mark, when the style has one.
    CsvWriter(std::string& out, CsvStyle style);

    void Field(std::string_view text);
    void Integer(std::int64_t value);
    // A number with `places` decimals and the style's decimal separator.
    void Decimal(double value, int places);
    void EndLine();

private:
    void Separate();

    std::string& out_;
    char separator_;
    char point_;
    bool lineStarted_ = false;
};

}  // namespace quillmark
