#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/checks.h"
#include "analysis/text_import.h"
#include "page/page_builder.h"
#include "semantics/semantic_analysis.h"
#include "text/csv.h"
#include "text/encoding.h"

namespace quillmark::cli {

// A call that does not fit the usage: the tool prints the reason and where to
// find the usage, and exits with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CommandKind {
    Help,
    Version,
    Words,
    Strip,
    Page,
    Core,
    Phrases,
    Stats,
    Density,
    Encoding,
    Check,
    Fields,
    Compare
};

// How the commands that print tables write them.
enum class OutputFormat { Tsv, Csv, Json };

// The thresholds of `words`, as the threshold edits take them: a word counts
// when it is longer than minWordLength and is printed when it occurs more than
// minRepeats times. Texts, so that a bad number is reported like a bad edit.
struct WordsOptions {
    std::string minWordLength = "3";
    std::string minRepeats = "3";
};

// What `page` builds the page from. Texts are as they arrive (UTF-8).
struct PageOptions {
    std::string title{};
    std::string keywords{};
    std::string description{};
    std::optional<std::string> textFile{};    // the page text, "-" for standard input
    std::optional<std::string> outputFile{};  // where the page goes; standard output if unset
    bool utf8Page = false;                    // UTF-8 instead of windows-1251
    PageTemplate pageTemplate = PageTemplate::Classic;
};

// The options of the semantic commands (core, phrases, stats, density). Their
// thresholds mean "at least", unlike those of `words`.
struct SemanticOptions {
    std::string minLength = std::to_string(semantics::CoreOptions{}.minLength);
    std::string minRepeats = std::to_string(semantics::CoreOptions{}.minRepeats);
    bool keepFunctionWords = false;
    bool groupForms = true;
    int phraseWords = 2;
    std::optional<std::string> functionWordsFile{};  // extra function words, one per line
    std::optional<std::string> densityKeywords{};    // density: the keywords line
    // An HTML page is read for its visible text unless --markup strip; --html
    // reads standard input (or any FILE) as a page.
    Markup markup = Markup::Visible;
    bool htmlInput = false;
};

// The options of the text checks: `check`, and `stats`, which counts their findings.
struct ChecksOptions {
    semantics::CategorySet categories = semantics::CategorySet::All();
    int longSentenceWords = semantics::CheckOptions{}.longSentenceWords;
    int repeatWindow = semantics::CheckOptions{}.repeatWindow;
    std::optional<std::string> styleWordsFile{};  // style entries of the user's own
    std::optional<std::string> dictionaryFile{};  // the user's dictionary; the default one if unset
};

// What `compare` compares FILE with. Forms are grouped as semantic.groupForms says.
struct CompareCallOptions {
    std::vector<std::string> competitors{};  // files and folders, as given
    std::string minDf = "50";                // per cent of the pages, as given
    int words = 1;                           // 1: lemmas; 2: phrases of two words
};

// What the command line asks for.
struct CliCall {
    CommandKind kind = CommandKind::Help;
    std::string file{};         // the FILE operand, "-" for standard input
    EncodingChoice encoding{};  // every file read: nullopt detects it ("auto")
    OutputFormat format = OutputFormat::Tsv;
    CsvStyle csvStyle = CsvStyle::Rfc4180;
    WordsOptions words{};
    PageOptions page{};
    SemanticOptions semantic{};
    ChecksOptions checks{};
    CompareCallOptions compare{};
};

// One option of a command, as the parser takes it and the usage shows it.
struct OptionSpec {
    std::string_view name;   // "--min-length"
    std::string_view value;  // what the usage calls its value ("N"); empty for a flag
    bool required = false;
    // What the option does, for the Russian usage (the English usage is prose of its
    // own). It stands before the setter so that no option can be added without it.
    std::string_view russian;
    void (*set)(CliCall& call, const std::string& value);
};

// A command: its name, its options and whether it takes a FILE.
struct CommandSpec {
    std::string_view name;
    CommandKind kind;
    std::string_view russian;  // what the command does, for the Russian usage
    std::span<const OptionSpec> options;
    bool takesFile = true;
};

// Every command, in the order the usage lists them.
std::span<const CommandSpec> Commands();

// Reads the arguments after the program name; throws UsageError.
CliCall ParseArguments(std::span<const std::string> args);

// A threshold as the threshold edits take it: empty means 0, anything else
// goes through StrToInt after conversion to windows-1251. Throws Error.
std::int32_t ParseThreshold(std::string_view utf8);

}  // namespace quillmark::cli
