/*
 * Turns a FILE operand into an import source and options, then reads it through the import. The
 * text comes either in parts handed across threads by ReadAhead, or whole as lines. Both readers
 * set refuseBinary themselves, whatever options they were given.
 */
#include "cli/cli_input.h"

#include <filesystem>
#include <utility>

#include "cli/read_ahead.h"

namespace quillmark::cli {
namespace {
constexpr std::string_view kStandardInput = "-";
}  // namespace

TextSource SourceNamed(const std::string& operand, std::istream& in) {
    // "-" reads from the given stream; any other operand is opened as a file by that name.
    if (operand == kStandardInput) return {.stream = &in};
    return {.fileName = operand};
}

ImportOptions InputOptions(const CliCall& call) {
    // Defaults for every command: markup stripped, the call's encoding, binary refused and
    // documents read. Only the semantic commands replace the markup and asHtmlPage settings.
    ImportOptions options{.markup = Markup::Strip, .encoding = call.encoding, .refuseBinary = true};
    options.readDocuments = true;
    if (IsSemanticCommand(call.kind)) {
        options.markup = call.semantic.markup;
        options.asHtmlPage = call.semantic.htmlInput;
    }
    return options;
}

void ReadInputInParts(const std::string& operand, std::istream& in, ImportOptions options,
                      const std::function<void(std::string_view)>& part) {
    // Set again here, so that options a caller has changed still refuse binary data.
    options.refuseBinary = true;
    const TextSource source = SourceNamed(operand, in);
    ReadAhead(
        [&](const std::function<void(std::string &&)>& hand) {
            // Each imported text is moved on to `hand`, which ReadAhead gives to the making side.
            ImportInParts(source, options, [&hand](Text&& text) { hand(std::move(text)); });
        },
        part);
}

bool IsRegularFileOperand(const std::string& operand) {
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    std::error_code error;
    return operand != kStandardInput && std::filesystem::is_regular_file(operand, error);
}

// True for six kinds: core, phrases, stats, density, check and compare.
bool IsSemanticCommand(CommandKind kind) {
    return kind == CommandKind::Core || kind == CommandKind::Phrases ||
           kind == CommandKind::Stats || kind == CommandKind::Density ||
           kind == CommandKind::Check || kind == CommandKind::Compare;
}

LineList ReadInputLines(const std::string& operand, std::istream& in, ImportOptions options) {
    options.refuseBinary = true;
    return ImportText(SourceNamed(operand, in), options).lines;
}

}  // namespace quillmark::cli
