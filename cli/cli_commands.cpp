#include "cli/cli_commands.h"

#include <quillmark/config.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>

#include "analysis/strip_tags.h"
#include "analysis/word_analysis.h"
#include "analysis/word_counter.h"
#include "cli/output_file.h"
#include "page/page_builder.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/integer.h"
#include "text/line_list.h"

namespace quillmark::cli {
namespace {

constexpr std::string_view kStandardInput = "-";

// The bytes left in a seekable stream (standard input redirected from a
// file), or 0 when it cannot tell.
std::size_t RemainingSize(std::istream& in) {
    const std::istream::pos_type start = in.tellg();
    if (start == std::istream::pos_type(-1)) {
        in.clear();
        return 0;
    }
    std::size_t remaining = 0;
    if (in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        if (end != std::istream::pos_type(-1) && end > start) {
            remaining = static_cast<std::size_t>(end - start);
        }
    }
    in.clear();
    in.seekg(start);
    return remaining;
}

std::string ReadStream(std::istream& in) {
    std::string bytes;
    // Knowing the size spares the regrowing that would hold a large text twice.
    bytes.reserve(RemainingSize(in) + 1);
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw Error("Cannot read standard input");
    return bytes;
}

// What the window would load silently but a script must hear about: bytes
// that are no windows-1251 text. The bytes may come in parts.
class TextCheck {
public:
    explicit TextCheck(const std::string& name)
        : source_(name == kStandardInput ? "Standard input" : "File " + name) {}

    void Part(std::string_view part) {
        if (start_.size() < 2) {
            start_.append(part.substr(0, 2 - start_.size()));
            if (start_ == "\xFF\xFE" || start_ == "\xFE\xFF") NotText();
        }
        if (std::memchr(part.data(), '\0', part.size()) != nullptr) NotText();
    }

private:
    [[noreturn]] void NotText() const {
        throw Error(source_ + " holds binary data or a 16-bit encoding, not windows-1251 text");
    }

    std::string source_;
    std::string start_;  // the first two bytes
};

void RequireText(std::string_view bytes, const std::string& name) {
    TextCheck check(name);
    check.Part(bytes);
}

}  // namespace

void ReadInputInParts(const std::string& name, std::istream& in,
                      const std::function<void(std::string_view)>& part) {
    TextCheck check(name);
    const auto checkedPart = [&](std::string_view bytes) {
        check.Part(bytes);
        part(bytes);
    };
    if (name == kStandardInput) {
        std::string buffer(std::size_t{1} << 20, '\0');
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            checkedPart(std::string_view(buffer).substr(0, static_cast<std::size_t>(in.gcount())));
        }
        if (in.bad()) throw Error("Cannot read standard input");
    } else {
        ReadFileInParts(name, checkedPart);
    }
}

LineList ImportHtmlPage(const std::string& fileName) {
    const std::string bytes = ReadFileBytes(fileName);
    RequireText(bytes, fileName);
    return ImportTextBytes(bytes, true);
}

bool IsStrippedOnImport(const std::string& name) {
    return name != kStandardInput && IsHtmlPage(name);
}

namespace {

// Collects output and hands it to the stream in large pieces.
class BufferedWriter {
public:
    explicit BufferedWriter(std::ostream& out) : out_(out) {}
    ~BufferedWriter() { Flush(); }
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    void Append(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= kChunk) Flush();
    }
    // A result row as "count TAB word LF", the word in UTF-8; built in place,
    // as a large text has hundreds of thousands of rows.
    void AppendRow(const ResultRow& row) {
        char digits[16];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, row.count);
        buffer_.append(digits, end);
        buffer_ += '\t';
        AppendCp1251AsUtf8(row.word, buffer_);
        buffer_ += '\n';
        if (buffer_.size() >= kChunk) Flush();
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

}  // namespace

std::int32_t ParseThreshold(std::string_view utf8) {
    if (utf8.empty()) return 0;
    return StrToInt(Utf8ToCp1251(utf8));
}

Text PageArgument(std::string_view utf8) {
    const Text text = Utf8ToCp1251(utf8);
    Text lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines += "\r\n";
        } else {
            lines += text[i];
        }
    }
    return lines;
}

std::string ReadInput(const std::string& name, std::istream& in) {
    std::string bytes = name == kStandardInput ? ReadStream(in) : ReadFileBytes(name);
    RequireText(bytes, name);
    return bytes;
}

void RunWords(const CliCall& call, std::istream& in, std::ostream& out) {
    const std::int32_t minWordLength = ParseThreshold(call.minWordLength);
    const std::int32_t minRepeats = ParseThreshold(call.minRepeats);
    AnalysisState state;
    std::vector<ResultRow> rows;
    if (IsStrippedOnImport(call.file)) {
        const LineList lines = ImportHtmlPage(call.file);
        rows = FindFrequentWords(lines, minWordLength, minRepeats, state);
    } else {
        // The text is counted as it is read: a large file is never held whole.
        WordCounter counter;
        ReadInputInParts(call.file, in,
                         [&counter](std::string_view part) { counter.AddTextPart(part); });
        counter.EndText();
        rows = FindFrequentCountedWords(counter.TakeWords(), minWordLength, minRepeats, state);
    }
    BufferedWriter writer(out);
    for (const ResultRow& row : rows) writer.AppendRow(row);
}

void RunStrip(const CliCall& call, std::istream& in, std::ostream& out) {
    BufferedWriter writer(out);
    const auto print = [&writer](std::string_view line) {
        writer.Append(Cp1251ToUtf8(line));
        writer.Append("\n");
    };
    if (IsStrippedOnImport(call.file)) {
        for (const Text& line : ImportHtmlPage(call.file)) print(line);
    } else {
        ForEachLine(ReadInput(call.file, in), print);
    }
}

void RunPage(const CliCall& call, std::istream& in, std::ostream& out) {
    LineList textLines;
    if (call.textFile) textLines = SplitLines(ReadInput(*call.textFile, in));
    LineList pageLines;
    BuildPage(PageArgument(call.title), PageArgument(call.keywords), PageArgument(call.description),
              textLines, Utf8ToCp1251(kCaption), Utf8ToCp1251(kHomePage), pageLines);
    const Text page = JoinLines(pageLines);
    if (!call.outputFile || *call.outputFile == kStandardInput) {
        out.write(page.data(), static_cast<std::streamsize>(page.size()));
    } else {
        WriteWholeFile(*call.outputFile, page);
    }
}

}  // namespace quillmark::cli
