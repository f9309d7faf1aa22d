/*
 * Turns rows of typed cells into TSV, CSV or JSON text. Each cell is a variant, and small visitors
 * render it either as plain text (for TSV, and for CSV fields that are not numbers) or as a JSON
 * value. TableWriter gathers rows in one string buffer, which its CsvWriter also writes into, and
 * hands the buffer to the stream whenever it reaches kChunk bytes. Finish must follow the last Row
 * for a JSON array to be closed. WriteRecord builds a whole name-value listing in one string and
 * writes it at once.
 */
#include "cli/table_output.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>

namespace quillmark::cli {
namespace {

using Json = nlohmann::ordered_json;

// This is 64 KiB. Row flushes once the buffer holds at least this much, so the buffer stays near
// one chunk plus one row, however long the table is.
constexpr std::size_t kChunk = std::size_t{1} << 16;

std::string DecimalText(Decimal number) { return FixedDecimal(number.value, number.places); }

void AppendInteger(std::int64_t value, std::string& out) {
    // The longest int64 in decimal, "-9223372036854775808", takes 20 characters, so 24 is always
    // enough.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// A field's text in TSV and CSV, appended to `out`: rows are built in place,
// as a large text has hundreds of thousands of them.
void AppendCellText(const Cell& cell, std::string& out) {
    struct Visitor {
        std::string& out;
        void operator()(std::int64_t value) const { AppendInteger(value, out); }
        void operator()(Decimal number) const { out += DecimalText(number); }
        void operator()(std::string_view text) const { out += text; }
        // Items are joined as "form count" pairs with ", " between them: forms a 3 and b 1 give "a
        // 3, b 1". No items give an empty field.
        void operator()(const Counts& counts) const {
            bool first = true;
            for (const semantics::FormCount& item : counts.items) {
                if (!first) out += ", ";
                first = false;
                out += item.form;
                out += ' ';
                AppendInteger(item.count, out);
            }
        }
        // An unset mark writes nothing, so its field is empty rather than missing and the row
        // keeps its column count.
        void operator()(Mark mark) const {
            if (mark.set) out += mark.text;
        }
        void operator()(const Texts& texts) const {
            for (std::size_t i = 0; i < texts.items.size(); ++i) {
                if (i > 0) out += ", ";
                out += texts.items[i];
            }
        }
    };
    std::visit(Visitor{out}, cell);
}

std::string CellText(const Cell& cell) {
    std::string text;
    AppendCellText(cell, text);
    return text;
}

Json CellJson(const Cell& cell) {
    struct Visitor {
        Json operator()(std::int64_t value) const { return value; }
        // The number read back from its fixed text, so that JSON shows the
        // same digits as TSV and CSV.
        Json operator()(Decimal number) const {
            // For example, value 2 with places 2 gives the text "2.00", which is read back as the
            // double 2.
            const std::string text = DecimalText(number);
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        }
        Json operator()(std::string_view text) const { return std::string(text); }
        Json operator()(const Counts& counts) const {
            Json items = Json::array();
            for (const semantics::FormCount& item : counts.items) {
                // Each item becomes one object with its form keyed by counts.key, so key "form"
                // gives {"form": ..., "count": 3}. ordered_json keeps that key order in the
                // output.
                items.push_back(Json{{std::string(counts.key), item.form}, {"count", item.count}});
            }
            return items;
        }
        Json operator()(Mark mark) const { return mark.set; }
        Json operator()(const Texts& texts) const {
            Json items = Json::array();
            for (const std::string& item : texts.items) items.push_back(item);
            return items;
        }
    };
    return std::visit(Visitor{}, cell);
}

std::string DumpJson(const Json& value) {
    // Indent -1 prints the value on one line. ensure_ascii false writes non-ASCII UTF-8 as it is.
    // The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A TSV field appended to `out`: tabs and line breaks would split the row.
void AppendTsvField(const Cell& cell, std::string& out) {
    // A number has none: the rows of a long check are mostly numbers.
    if (const auto* integer = std::get_if<std::int64_t>(&cell)) {
        AppendInteger(*integer, out);
        return;
    }
    // Only bytes from this field on are scanned, so the tab separators already in `out` for
    // earlier fields stay.
    const std::size_t start = out.size();
    AppendCellText(cell, out);
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
    }
}

// A field in CSV: numbers as numbers, in the style's decimal form.
void WriteCsvCell(const Cell& cell, CsvWriter& csv) {
    if (const auto* integer = std::get_if<std::int64_t>(&cell)) {
        csv.Integer(*integer);
    } else if (const auto* decimal = std::get_if<Decimal>(&cell)) {
        csv.Decimal(decimal->value, decimal->places);
    } else {
        csv.Field(CellText(cell));
    }
}

}  // namespace

// csv_ writes into buffer_, which is declared before it and so already exists here. The CSV header
// goes into the buffer at once, JSON opens the array, and TSV has no header.
TableWriter::TableWriter(std::ostream& out, OutputFormat format, CsvStyle csvStyle,
                         std::vector<std::string> columns)
    : out_(out), format_(format), columns_(std::move(columns)) {
    switch (format_) {
        case OutputFormat::Tsv:
            break;
        case OutputFormat::Csv:
            csv_.emplace(buffer_, csvStyle);
            for (const std::string& column : columns_) csv_->Field(column);
            csv_->EndLine();
            break;
        case OutputFormat::Json:
            buffer_ += '[';
            break;
    }
}

// Without Finish, whatever is buffered is still written, but a JSON table gets no closing bracket.
TableWriter::~TableWriter() {
    if (!finished_) Flush();
}

void TableWriter::Row(std::span<const Cell> cells) {
    switch (format_) {
        case OutputFormat::Tsv:
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i > 0) buffer_ += '\t';
                AppendTsvField(cells[i], buffer_);
            }
            buffer_ += '\n';
            break;
        case OutputFormat::Csv:
            for (const Cell& cell : cells) WriteCsvCell(cell, *csv_);
            csv_->EndLine();
            break;
        case OutputFormat::Json: {
            Json row = Json::object();
            // Cells beyond the column count are left out of the JSON object, and columns with no
            // cell get no key.
            for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
                row[columns_[i]] = CellJson(cells[i]);
            }
            // The first row follows "[" on a new line, and later rows add a comma first, so two
            // rows give "[\n{…},\n{…}\n]\n".
            buffer_ += firstRow_ ? "\n" : ",\n";
            buffer_ += DumpJson(row);
            break;
        }
    }
    // Only JSON rows and Finish read firstRow_, but it is cleared for every format.
    firstRow_ = false;
    if (buffer_.size() >= kChunk) Flush();
}

void TableWriter::Finish() {
    // With no rows this gives "[]\n": the bracket opened in the constructor closes at once.
    if (format_ == OutputFormat::Json) buffer_ += firstRow_ ? "]\n" : "\n]\n";
    Flush();
    finished_ = true;
}

void TableWriter::Flush() {
    // The buffer is cleared whether or not the write succeeds; a failure stays in the stream's own
    // state.
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void WriteRecord(std::ostream& out, OutputFormat format, CsvStyle csvStyle,
                 std::span<const std::pair<std::string_view, Cell>> fields) {
    std::string text;
    switch (format) {
        case OutputFormat::Tsv:
            for (const auto& [name, value] : fields) {
                // The name goes through AppendTsvField as a string_view cell, so a tab or line
                // break in it becomes a space, as in values.
                AppendTsvField(name, text);
                text += '\t';
                AppendTsvField(value, text);
                text += '\n';
            }
            break;
        case OutputFormat::Csv: {
            // This CsvWriter writes into `text`, which reaches the stream only after the last
            // line.
            CsvWriter csv(text, csvStyle);
            csv.Field("name");
            csv.Field("value");
            csv.EndLine();
            for (const auto& [name, value] : fields) {
                csv.Field(name);
                WriteCsvCell(value, csv);
                csv.EndLine();
            }
            break;
        }
        case OutputFormat::Json: {
            Json record = Json::object();
            for (const auto& [name, value] : fields) record[std::string(name)] = CellJson(value);
            // The whole record is one line followed by LF.
            text = DumpJson(record) + '\n';
            break;
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace quillmark::cli
