#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/cli_arguments.h"
#include "semantics/semantic_analysis.h"
#include "text/csv.h"

namespace quillmark::cli {

// A number written with a fixed count of decimals, whatever the locale ("12.50").
struct Decimal {
    double value = 0;
    int places = 2;
};

// A flag: `text` in TSV and CSV when set, an empty field when not; true or
// false in JSON.
struct Mark {
    bool set = false;
    std::string_view text;
};

// Texts with their counts: "наука 22, науки 18" in TSV and CSV; in JSON an
// array of objects keyed `key` and "count".
struct Counts {
    std::span<const semantics::FormCount> items;
    std::string_view key;
};

// Texts: "один, два" in TSV and CSV; an array of strings in JSON.
struct Texts {
    std::span<const std::string> items;
};

// One field of a row. Texts are UTF-8.
using Cell = std::variant<std::int64_t, Decimal, std::string_view, Counts, Mark, Texts>;

// Writes a table row by row, so that a long table is never held a second time.
// TSV: no header; fields separated by tabs (a tab or line break inside a text
// becomes a space), LF after each row. CSV (CsvWriter, in `csvStyle`): a
// header line of the column names, then the rows. JSON: an array of objects
// keyed by the column names, one object per line; text that is no valid UTF-8
// is written with U+FFFD in place of the bad bytes.
class TableWriter {
public:
    TableWriter(std::ostream& out, OutputFormat format, CsvStyle csvStyle,
                std::vector<std::string> columns);
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;
    ~TableWriter();

    // As many cells as there are columns.
    void Row(std::span<const Cell> cells);
    void Row(std::initializer_list<Cell> cells) { Row(std::span<const Cell>(cells)); }
    // Ends the table (JSON's closing bracket) and hands the rest to the stream.
    void Finish();

private:
    void Flush();

    std::ostream& out_;
    OutputFormat format_;
    std::vector<std::string> columns_;
    std::string buffer_;
    std::optional<CsvWriter> csv_;  // writes into buffer_
    bool firstRow_ = true;
    bool finished_ = false;
};

// Named values (the metrics of a text): TSV one "name TAB value" line each; CSV
// a "name,value" header line and one line each; JSON one object.
void WriteRecord(std::ostream& out, OutputFormat format, CsvStyle csvStyle,
                 std::span<const std::pair<std::string_view, Cell>> fields);

}  // namespace quillmark::cli
