/*
 * Implements `compare`. It checks --min-df and expands the competitor folders first, so that
 * either failure comes before FILE is read. It then analyses FILE, because the competitor pages
 * are counted with FILE's lexicon, and compares the pages against FILE's vocabulary. For JSON the
 * enclosing object is written by hand around the rows that TableWriter writes. For TSV and CSV the
 * unreadable pages and the length line go to `err`.
 */
#include "cli/compare_command.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_input.h"
#include "cli/semantic_commands.h"
#include "cli/table_output.h"
#include "semantics/compare.h"
#include "text/csv.h"
#include "text/error.h"

namespace quillmark::cli {
namespace {

using Json = nlohmann::ordered_json;

// --min-df: a per cent from 0 to 100, with a decimal point or none.
double ParseMinDf(const std::string& text) {
    // The whole text must parse: "12.5" passes, while "12%", "+5", "" and "150" are refused.
    // Because the range test is negated, a parsed NaN fails it too.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value >= 0 && value <= 100))
        throw Error("Bad --min-df '" + text + "': a per cent from 0 to 100");
    return value;
}

// The competitors' files: each FILE as given, each FOLDER's pages.
std::vector<std::string> CompetitorFiles(const std::vector<std::string>& given) {
    // A directory gives the page files PageFilesIn finds in it. Anything else, even a missing
    // path, is kept as given, since is_directory with an error_code is false on failure.
    std::vector<std::string> files;
    for (const std::string& name : given) {
        std::error_code error;
        if (std::filesystem::is_directory(name, error)) {
            for (std::string& file : semantics::PageFilesIn(name)) files.push_back(std::move(file));
        } else {
            files.push_back(name);
        }
    }
    if (files.empty()) throw Error("No competitor pages to compare with");
    return files;
}

// The number JSON shows, with the digits TSV and CSV show.
double TwoPlaces(double value) {
    // The value is rounded by going through FixedDecimal's text. If FixedDecimal gives "12.35" for
    // 12.3456, JSON shows 12.35 instead of the full double.
    const std::string text = FixedDecimal(value, 2);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

// The summary line written to `err` in TSV and CSV.
std::string LengthLine(const semantics::LengthSummary& length, std::int64_t pages) {
    return "length: " + std::to_string(pages) + " pages, median " + FixedDecimal(length.median, 2) +
           " words (q1 " + FixedDecimal(length.q1, 2) + ", q3 " + FixedDecimal(length.q3, 2) +
           "), yours " + std::to_string(length.mine);
}

}  // namespace

void RunCompare(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err) {
    semantics::CompareOptions options;
    // Options and the competitor list are read before FILE, so a bad --min-df or an empty list
    // fails before any text is analysed.
    options.minDf = ParseMinDf(call.compare.minDf);
    options.words = call.compare.words;
    options.groupForms = call.semantic.groupForms;
    const std::vector<std::string> files = CompetitorFiles(call.compare.competitors);

    // FILE is analysed first: its lexicon, with the user's function words, is the one used to
    // count every competitor page.
    const AnalysedInput mine = AnalyseInput(call, in);
    semantics::CompetitorPages pages(options);
    // The competitors are read with FILE's import options, adjusted on the next two lines.
    ImportOptions importOptions = InputOptions(call);
    importOptions.textBoxLines = true;  // as FILE is read
    importOptions.asHtmlPage = false;   // --html speaks of FILE alone
    const std::vector<semantics::PageOutcome> outcomes = semantics::AddPageFiles(
        pages, files,
        [&](const std::string& file, const std::function<void(std::string_view)>& part) {
            // Each competitor page is imported in parts on this thread and each part is passed on.
            // The detected encoding's name is returned so that it can be reported with the page.
            const ImportSummary summary = ImportInParts(TextSource{.fileName = file}, importOptions,
                                                        [&](Text&& text) { part(text); });
            return std::string(EncodingName(summary.encoding));
        },
        *mine.lexicon);

    const bool json = call.format == OutputFormat::Json;
    // In TSV and CSV each page that failed is reported on `err`; JSON lists it in "pages" with its
    // error instead.
    if (!json) {
        for (const semantics::PageOutcome& page : outcomes) {
            if (!page.error.empty()) err << kProgram << page.fileName << ": " << page.error << "\n";
        }
    }
    // The competitors are compared with FILE's vocabulary under the same options.
    const semantics::Comparison comparison =
        pages.Compare(semantics::VocabularyOf(mine.analysis, options));

    if (json) {
        Json list = Json::array();
        for (const semantics::PageOutcome& page : outcomes) {
            if (page.error.empty())
                list.push_back(
                    {{"file", page.fileName}, {"words", page.words}, {"encoding", page.encoding}});
            else
                list.push_back({{"file", page.fileName}, {"error", page.error}});
        }
        const Json length = {{"median", TwoPlaces(comparison.length.median)},
                             {"q1", TwoPlaces(comparison.length.q1)},
                             {"q3", TwoPlaces(comparison.length.q3)},
                             {"mine", comparison.length.mine}};
        const auto dump = [](const Json& value) {
            // With the replace handler, bytes that are not valid UTF-8 (in a file name, say) are
            // replaced instead of making dump throw.
            return value.dump(-1, ' ', false, Json::error_handler_t::replace);
        };
        // Opens the object and leaves the "rows" value to the table written below; the closing
        // brace is written after Finish.
        out << "{\"pages\":" << dump(list) << ",\n\"length\":" << dump(length) << ",\n\"rows\":";
    } else {
        err << kProgram << LengthLine(comparison.length, comparison.pages) << "\n";
    }
    TableWriter table(
        out, call.format, call.csvStyle,
        {std::begin(semantics::kCompareColumns), std::end(semantics::kCompareColumns)});
    for (const semantics::CompareRow& row : comparison.rows) {
        // The cells follow the order of kCompareColumns.
        table.Row({std::string_view(row.lemma), row.pages, Decimal{row.df}, Decimal{row.median},
                   Decimal{row.q1}, Decimal{row.q3}, row.mine, Decimal{row.minePer1000},
                   row.targetMin, row.targetMax, semantics::StatusName(row.status)});
    }
    table.Finish();
    if (json) out << "}\n";
}

}  // namespace quillmark::cli
