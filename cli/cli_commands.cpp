#include "cli/cli_commands.h"

#include <quillmark/config.h>

#include <ostream>
#include <utility>
#include <vector>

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

constexpr std::string_view kStandardOutput = "-";

// Output is handed to the stream in pieces of about this size.
constexpr std::size_t kOutputChunk = std::size_t{1} << 16;

}  // namespace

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

void RunWords(const CliCall& call, std::istream& in, std::ostream& out) {
    const std::int32_t minWordLength = ParseThreshold(call.words.minWordLength);
    const std::int32_t minRepeats = ParseThreshold(call.words.minRepeats);
    // The text is counted as it is read: a large file is never held whole.
    WordCounter counter;
    ReadInputInParts(call.file, in, InputOptions(call),
                     [&counter](std::string_view part) { counter.AddTextPart(part); });
    counter.EndText();
    AnalysisState state;
    const std::vector<ResultRow> rows =
        FindFrequentCountedWords(counter.TakeWords(), minWordLength, minRepeats, state);
    TableWriter table(out, call.format, call.csvStyle, {"count", "word"});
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
    const auto flush = [&] {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
    };
    LineSplitter lines([&](std::string_view line) {
        AppendCp1251AsUtf8(line, buffer);
        buffer += '\n';
        if (buffer.size() >= kOutputChunk) flush();
    });
    ReadInputInParts(call.file, in, InputOptions(call),
                     [&lines](std::string_view part) { lines.Part(part); });
    lines.End();
    flush();
}

void RunPage(const CliCall& call, std::istream& in, std::ostream& out) {
    const PageOptions& page = call.page;
    const PageEncoding encoding = page.utf8Page ? PageEncoding::Utf8 : PageEncoding::Windows1251;
    LineList textLines;
    if (page.textFile) {
        // The page's text is never stripped, whatever its name; a document gives its text.
        textLines = ReadInputLines(
            *page.textFile, in,
            {.markup = Markup::None, .encoding = call.encoding, .readDocuments = true});
        // A UTF-8 page holds the characters that the text holds as references.
        if (encoding == PageEncoding::Utf8) {
            for (std::string& line : textLines) line = Cp1251ToUtf8Resolved(line);
        }
    }
    const auto argument = [encoding](std::string_view utf8) {
        return PageArgument(utf8, encoding);
    };
    const std::string title = argument(page.title);
    const std::string keywords = argument(page.keywords);
    const std::string description = argument(page.description);
    const std::string caption = argument(kCaption);
    const std::string homePage = argument(kHomePage);
    LineList pageLines;
    BuildPage(page.pageTemplate, encoding,
              {title, keywords, description, textLines, caption, homePage}, pageLines);
    const std::string bytes = JoinLines(pageLines);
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
        // Whatever the text holds: a 16-bit file without a mark has its encoding too. Data
        // that is no text is refused by its content: it has no encoding.
        const ImportOptions detect{.markup = Markup::Strip, .readDocuments = true};
        encoding = ImportInParts(SourceNamed(call.file, in), detect, [](Text&&) {}).encoding;
    }
    const std::string_view name = EncodingName(encoding);
    if (call.format == OutputFormat::Json) {
        const std::pair<std::string_view, Cell> fields[] = {{"encoding", name}};
        WriteRecord(out, call.format, call.csvStyle, fields);
        return;
    }
    TableWriter table(out, call.format, call.csvStyle, {"encoding"});
    table.Row({name});
    table.Finish();
}

void RunFields(const CliCall& call, std::istream& in, std::ostream& out) {
    ImportOptions options = InputOptions(call);
    options.markup = Markup::Visible;
    options.asHtmlPage = true;
    const ImportedDocument page = ImportDocument(SourceNamed(call.file, in), options);
    TableWriter table(out, call.format, call.csvStyle, {"field", "value"});
    if (page.summary.fields) {
        const PageFields& fields = *page.summary.fields;
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& [name, value] :
             {std::pair{"title", &fields.title}, std::pair{"description", &fields.description},
              std::pair{"keywords", &fields.keywords}}) {
            if (*value) rows.emplace_back(name, Cp1251ToUtf8(**value));
        }
        for (const PageHeading& heading : fields.headings) {
            rows.emplace_back("h" + std::to_string(heading.level), Cp1251ToUtf8(heading.text));
        }
        for (const auto& [name, value] : rows)
            table.Row({std::string_view(name), std::string_view(value)});
    }
    table.Finish();
}

}  // namespace quillmark::cli
