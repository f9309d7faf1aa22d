#include "cli/check_command.h"

#include <ostream>
#include <utility>

#include "cli/cli.h"
#include "cli/cli_input.h"
#include "cli/semantic_commands.h"
#include "cli/table_output.h"

namespace quillmark::cli {
namespace {

using semantics::FindingView;

std::function<std::shared_ptr<const semantics::Speller>()>& SpellerLoader() {
    static std::function<std::shared_ptr<const semantics::Speller>()> loader =
        semantics::Speller::Installed;
    return loader;
}

}  // namespace

namespace testing {
void SetSpellerLoader(std::function<std::shared_ptr<const semantics::Speller>()> loader) {
    SpellerLoader() = loader ? std::move(loader) : semantics::Speller::Installed;
}
}  // namespace testing

CheckSetup::CheckSetup(const CliCall& call) {
    styles_ = semantics::StyleList::BuiltIn();
    if (call.checks.styleWordsFile) styles_.AddFile(*call.checks.styleWordsFile);
    dictionary_ = call.checks.dictionaryFile
                      ? semantics::UserDictionary::FromFile(*call.checks.dictionaryFile)
                      : semantics::UserDictionary::FromDefaultFile();
    // The dictionaries open in the background while the text is analysed.
    speller_ = SpellerLoader()();
}

CheckSetup::~CheckSetup() = default;

CheckedInput CheckSetup::Run(const CliCall& call, std::istream& in,
                             const semantics::CheckOptions& options, std::ostream& err,
                             const semantics::TextChecker::Take& take) {
    // Repeats are told by the groups of the whole text, known once it is
    // analysed: the checks read the text after the analysis. A regular file is
    // read again rather than kept whole, so that a long text takes no more
    // memory than its analysis; any other input is kept as it comes. Neither
    // the checks nor the metrics need the words in their order.
    const bool readAgain = IsRegularFileOperand(call.file);
    std::string text;
    AnalysedInput input = AnalyseInput(
        call, in,
        readAgain ? std::function<void(std::string_view)>()
                  : [&text](std::string_view part) { text += part; },
        semantics::WordOrder::Dropped);
    checker_ = std::make_unique<semantics::Checker>(
        semantics::Checker::Sources{.lexicon = input.lexicon,
                                    .speller = std::move(speller_),
                                    .styles = std::move(styles_),
                                    .userDictionary = std::move(dictionary_)});
    if (options.categories.Has(semantics::CheckCategory::Spelling) &&
        !checker_->SpellingAvailable()) {
        err << kProgram
            << "the Russian spelling dictionary (hunspell-ru) is not installed: spelling is "
               "not checked\n";
    }
    semantics::TextChecker checks(
        *checker_, input.analysis, options, take ? take : [](std::span<const FindingView>) {});
    // In parts, as a streamed text: the checker then never copies it whole.
    if (readAgain) {
        ReadTextBoxParts(call, in, [&checks](std::string_view part) { checks.Feed(part); });
    } else {
        constexpr std::size_t kPart = std::size_t{1} << 20;
        for (std::size_t at = 0; at < text.size(); at += kPart)
            checks.Feed(std::string_view(text).substr(at, kPart));
    }
    checks.Finish();
    return {std::move(input.analysis), checks.counts()};
}

semantics::CheckOptions CheckOptionsOf(const CliCall& call) {
    semantics::CheckOptions options;
    options.categories = call.checks.categories;
    options.longSentenceWords = call.checks.longSentenceWords;
    options.repeatWindow = call.checks.repeatWindow;
    return options;
}

semantics::CheckOptions CountingOptions(const CliCall& call) {
    semantics::CheckOptions options = CheckOptionsOf(call);
    options.suggestedWords = 0;
    options.countOnly = true;
    return options;
}

void RunCheck(const CliCall& call, std::istream& in, std::ostream& out, std::ostream& err) {
    CheckSetup setup(call);
    const semantics::CheckOptions options = CheckOptionsOf(call);
    std::vector<std::string> columns = {"line", "column",   "length", "category",
                                        "kind", "fragment", "hint"};
    const bool json = call.format == OutputFormat::Json;
    if (json) columns.emplace_back("suggestions");
    TableWriter table(out, call.format, call.csvStyle, std::move(columns));
    const auto write = [&table, json](std::span<const FindingView> findings) {
        for (const FindingView& f : findings) {
            const Cell cells[] = {f.line,
                                  f.column,
                                  f.length,
                                  semantics::CategoryName(f.category),
                                  semantics::StyleKindName(f.kind),
                                  f.fragment,
                                  f.hint,
                                  Texts{f.suggestions}};
            table.Row(std::span<const Cell>(cells, json ? 8 : 7));
        }
    };
    setup.Run(call, in, options, err, write);
    table.Finish();
}

}  // namespace quillmark::cli
