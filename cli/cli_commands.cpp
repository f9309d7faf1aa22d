/*
 * Implements the words, strip, page and encoding commands. Words and strip take FILE part by part
 * as the import hands it over: words feeds each part to a counter, and strip splits it into lines
 * it writes out in chunks. Page builds the whole page in memory from windows-1251 lines and
 * encodes it once at the end. Encoding runs the import only for the encoding it reports and throws
 * the text away.
 */
#include "cli/cli_commands.h"

#include <quillmark/config.h>

#include <ostream>

#include "analysis/word_analysis.h"
#include "analysis/word_counter.h"
#include "cli/cli_input.h"
#include "cli/output_file.h"
#include "cli/table_output.h"
#include "page/page_builder.h"
#include "page/page_encoding.h"
#include "text/codepage.h"
#include "text/encoding.h"
#include "text/line_list.h"

namespace quillmark::cli {
namespace {

// A page output file named "-" sends the page to `out` rather than to a file.
constexpr std::string_view kStandardOutput = "-";

// Output is handed to the stream in pieces of about this size.
constexpr std::size_t kOutputChunk = std::size_t{1} << 16;

}  // namespace

Text PageArgument(std::string_view utf8) {
    const Text text = Utf8ToCp1251(utf8);
    Text lines;
    lines.reserve(text.size());
    // Each break becomes one CR LF. For example, "a\r\nb\rc\n" gives "a\r\nb\r\nc\r\n": the CR LF
    // after a is one break, and the lone CR and lone LF each become one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // The LF of a CR LF pair is skipped here, so that the pair is not turned into two
            // breaks and an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines += "\r\n";
        } else {
            lines += text[i];
        }
    }
    return lines;
}

void RunWords(const CliCall& call, std::istream& in, std::ostream& out) {
    // Both thresholds are parsed before any input is read.
    const std::int32_t minWordLength = ParseThreshold(call.words.minWordLength);
    const std::int32_t minRepeats = ParseThreshold(call.words.minRepeats);
    // The text is counted as it is read: a large file is never held whole.
    WordCounter counter;
    ReadInputInParts(call.file, in, InputOptions(call),
                     [&counter](std::string_view part) { counter.AddTextPart(part); });
    // Closes the counting after the last part and before TakeWords takes the counts.
    counter.EndText();
    AnalysisState state;
    const std::vector<ResultRow> rows =
        FindFrequentCountedWords(counter.TakeWords(), minWordLength, minRepeats, state);
    TableWriter table(out, call.format, call.csvStyle, {"count", "word"});
    // One buffer serves all rows: it is cleared and refilled with the word turned from
    // windows-1251 into UTF-8.
    std::string word;
    for (const ResultRow& row : rows) {
        word.clear();
        AppendCp1251AsUtf8(row.word, word);
        table.Row({std::int64_t{row.count}, std::string_view(word)});
    }
    table.Finish();
}

void RunStrip(const CliCall& call, std::istream& in, std::ostream& out) {
    std::string buffer;
    // Writes what has gathered and empties the buffer. It runs when the buffer reaches
    // kOutputChunk and once more after the input ends.
    const auto flush = [&] {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
    };
    // Every line leaves with a single LF, whatever break it had in the input.
    LineSplitter lines([&](std::string_view line) {
        AppendCp1251AsUtf8(line, buffer);
        buffer += '\n';
        if (buffer.size() >= kOutputChunk) flush();
    });
    ReadInputInParts(call.file, in, InputOptions(call),
                     [&lines](std::string_view part) { lines.Part(part); });
    // End comes before the last flush, so whatever the splitter still holds reaches the buffer
    // before it is written.
    lines.End();
    flush();
}

void RunPage(const CliCall& call, std::istream& in, std::ostream& out) {
    const PageOptions& page = call.page;
    LineList textLines;
    if (page.textFile) {
        // The page's text is never stripped, whatever its name.
        textLines =
            ReadInputLines(*page.textFile, in, {.markup = Markup::None, .encoding = call.encoding});
    }
    LineList pageLines;
    // The title, keywords and description pass through PageArgument, so the whole page is built in
    // windows-1251 with CR LF lines. It is turned into the chosen encoding only by PageBytes.
    BuildPage(PageArgument(page.title), PageArgument(page.keywords), PageArgument(page.description),
              textLines, Utf8ToCp1251(kCaption), Utf8ToCp1251(kHomePage), pageLines);
    const PageEncoding encoding = page.utf8Page ? PageEncoding::Utf8 : PageEncoding::Windows1251;
    const std::string bytes = PageBytes(JoinLines(pageLines), encoding);
    // With no output file, or "-", the page goes to `out`; otherwise WriteWholeFile writes it.
    if (!page.outputFile || *page.outputFile == kStandardOutput) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        WriteWholeFile(*page.outputFile, bytes);
    }
}

void RunEncoding(const CliCall& call, std::istream& in, std::ostream& out) {
    Encoding encoding = Encoding::Windows1251;
    if (call.encoding) {
        encoding = *call.encoding;
    } else {
        // Whatever the text holds: a 16-bit file without a mark has its encoding too.
        const ImportOptions detect{.markup = Markup::Strip};
        // The whole input is imported, each part is dropped, and only the summary's encoding is
        // kept.
        encoding = ImportInParts(SourceNamed(call.file, in), detect, [](Text&&) {}).encoding;
    }
    const std::string_view name = EncodingName(encoding);
    // JSON gets a single record; TSV and CSV get a one-column table with one row.
    if (call.format == OutputFormat::Json) {
        const std::pair<std::string_view, Cell> fields[] = {{"encoding", name}};
        WriteRecord(out, call.format, call.csvStyle, fields);
        return;
    }
    TableWriter table(out, call.format, call.csvStyle, {"encoding"});
    table.Row({name});
    table.Finish();
}

}  // namespace quillmark::cli
