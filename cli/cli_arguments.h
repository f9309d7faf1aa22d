#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "page/page_builder.h"
#include "text/encoding.h"

namespace quillmark::cli {

// A call that does not fit the usage: the tool prints the reason and the usage.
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
    Encoding
};

// How the semantic commands write their tables.
enum class OutputFormat { Tsv, Csv, Json };

// What the command line asks for. Texts are as they arrive (UTF-8); the
// thresholds stay texts so that a bad number is reported like a bad edit.
struct CliCall {
    CommandKind kind = CommandKind::Help;
    std::string file{};  // words, strip, encoding: the input, "-" for standard input
    std::string minWordLength = "3";
    std::string minRepeats = "3";
    std::string title{};
    std::string keywords{};
    std::string description{};
    std::optional<std::string> textFile{};    // page: the page text, "-" for standard input
    std::optional<std::string> outputFile{};  // page: where the page goes; standard output if unset
    // The semantic commands (core, phrases, stats, density).
    OutputFormat format = OutputFormat::Tsv;
    bool keepFunctionWords = false;
    bool groupForms = true;
    int phraseWords = 2;
    std::optional<std::string> functionWordsFile{};     // extra function words, one per line
    std::optional<std::string> densityKeywords{};       // density: the keywords line
    EncodingChoice encoding{};                          // every file read: nullopt detects ("auto")
    bool utf8Page = false;                              // page: UTF-8 instead of windows-1251
    PageTemplate pageTemplate = PageTemplate::Classic;  // page: the template
};

// True for the commands of the semantic analysis.
bool IsSemanticCommand(CommandKind kind);

// Reads the arguments after the program name; throws UsageError.
CliCall ParseArguments(std::span<const std::string> args);

// The usage text, ending with a line break.
const std::string& UsageText();

}  // namespace quillmark::cli
