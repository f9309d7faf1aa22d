#include "cli/cli_commands.h"

#include <quillmark/config.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <utility>

#include "analysis/strip_tags.h"
#include "analysis/word_analysis.h"
#include "analysis/word_counter.h"
#include "cli/output_file.h"
#include "cli/read_ahead.h"
#include "page/page_builder.h"
#include "page/page_encoding.h"
#include "text/codepage.h"
#include "text/encoding.h"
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

// What the window would load silently but a script must hear about: bytes
// that are no text (a NUL in what they decode to).
void RequireText(std::string_view text, const std::string& name) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        throw Error((name == kStandardInput ? "Standard input" : "File " + name) +
                    " holds binary data or a 16-bit encoding, not windows-1251 text");
    }
}

// Hands over the raw bytes of a named input ("-": standard input) in parts.
void ReadBytesInParts(const std::string& name, std::istream& in,
                      const std::function<void(std::string_view)>& part) {
    if (name == kStandardInput) {
        std::string buffer(std::size_t{1} << 20, '\0');
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            part(std::string_view(buffer).substr(0, static_cast<std::size_t>(in.gcount())));
        }
        if (in.bad()) throw Error("Cannot read standard input");
    } else {
        ReadFileInParts(name, part);
    }
}

}  // namespace

void ReadInputInParts(const std::string& name, std::istream& in, bool isHtml, EncodingChoice choice,
                      const std::function<void(std::string_view)>& part) {
    ReadAhead(
        [&](const std::function<void(Text &&)>& hand) {
            TextDecoder decoder(isHtml, choice);
            Text text;
            const auto handText = [&] {
                RequireText(text, name);
                if (!text.empty()) hand(std::exchange(text, {}));
            };
            ReadBytesInParts(name, in, [&](std::string_view bytes) {
                decoder.Decode(bytes, text);
                handText();
            });
            decoder.Finish(text);
            handText();
        },
        part);
}

LineList ImportHtmlPage(const std::string& fileName, EncodingChoice choice, std::istream& in) {
    LineList lines = SplitLines(ReadInput(fileName, true, choice, in));
    StripPageLines(lines);
    return lines;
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

std::string PageArgument(std::string_view utf8, PageEncoding encoding) {
    const std::string text = encoding == PageEncoding::Utf8 ? ValidUtf8(utf8) : Utf8ToCp1251(utf8);
    std::string lines;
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

Text ReadInput(const std::string& name, bool isHtml, EncodingChoice choice, std::istream& in) {
    // Knowing the size spares the regrowing that would hold a large text twice.
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(name, error);
    Text text;
    text.reserve(name == kStandardInput ? RemainingSize(in) : error ? 0 : fileSize);
    ReadInputInParts(name, in, isHtml, choice, [&text](std::string_view part) { text += part; });
    return text;
}

void RunWords(const CliCall& call, std::istream& in, std::ostream& out) {
    const std::int32_t minWordLength = ParseThreshold(call.minWordLength);
    const std::int32_t minRepeats = ParseThreshold(call.minRepeats);
    AnalysisState state;
    std::vector<ResultRow> rows;
    if (IsStrippedOnImport(call.file)) {
        const LineList lines = ImportHtmlPage(call.file, call.encoding, in);
        rows = FindFrequentWords(lines, minWordLength, minRepeats, state);
    } else {
        // The text is counted as it is read: a large file is never held whole.
        WordCounter counter;
        ReadInputInParts(call.file, in, false, call.encoding,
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
        for (const Text& line : ImportHtmlPage(call.file, call.encoding, in)) print(line);
    } else {
        ForEachLine(ReadInput(call.file, false, call.encoding, in), print);
    }
}

void RunPage(const CliCall& call, std::istream& in, std::ostream& out) {
    const PageEncoding encoding = call.utf8Page ? PageEncoding::Utf8 : PageEncoding::Windows1251;
    LineList textLines;
    if (call.textFile) {
        const Text text = ReadInput(*call.textFile, false, call.encoding, in);
        // A UTF-8 page holds the characters that the text holds as references.
        textLines = SplitLines(encoding == PageEncoding::Utf8 ? Cp1251ToUtf8Resolved(text) : text);
    }
    const auto argument = [encoding](std::string_view utf8) {
        return PageArgument(utf8, encoding);
    };
    const std::string title = argument(call.title);
    const std::string keywords = argument(call.keywords);
    const std::string description = argument(call.description);
    const std::string caption = argument(kCaption);
    const std::string homePage = argument(kHomePage);
    LineList pageLines;
    BuildPage(call.pageTemplate, encoding,
              {title, keywords, description, textLines, caption, homePage}, pageLines);
    const std::string page = JoinLines(pageLines);
    if (!call.outputFile || *call.outputFile == kStandardInput) {
        out.write(page.data(), static_cast<std::streamsize>(page.size()));
    } else {
        WriteWholeFile(*call.outputFile, page);
    }
}

void RunEncoding(const CliCall& call, std::istream& in, std::ostream& out) {
    Encoding encoding = Encoding::Windows1251;
    if (call.encoding) {
        encoding = *call.encoding;
    } else {
        // Detection needs the start and a sample: the decoder holds back no more.
        TextDecoder decoder(IsStrippedOnImport(call.file));
        Text ignored;
        ReadBytesInParts(call.file, in, [&](std::string_view bytes) {
            decoder.Decode(bytes, ignored);
            ignored.clear();
        });
        decoder.Finish(ignored);
        encoding = decoder.encoding();
    }
    out << EncodingName(encoding) << "\n";
}

}  // namespace quillmark::cli
