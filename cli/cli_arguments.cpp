#include "cli/cli_arguments.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace quillmark::cli {
namespace {

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

std::optional<CommandKind> CommandNamed(std::string_view name) {
    if (name == "words") return CommandKind::Words;
    if (name == "strip") return CommandKind::Strip;
    if (name == "page") return CommandKind::Page;
    if (name == "encoding") return CommandKind::Encoding;
    if (IsHelp(name)) return CommandKind::Help;
    if (name == "--version") return CommandKind::Version;
    return std::nullopt;
}

using OptionSetter = std::function<void(CliCall&, const std::string&)>;
using OptionTable = std::map<std::string_view, OptionSetter>;

// "auto" or an encoding's name or label.
void SetEncoding(CliCall& call, const std::string& value) {
    if (value == "auto") {
        call.encoding.reset();
        return;
    }
    call.encoding = EncodingNamed(value);
    if (!call.encoding) throw UsageError("unknown encoding '" + value + "'");
}

void SetPageEncoding(CliCall& call, const std::string& value) {
    const std::optional<Encoding> encoding = EncodingNamed(value);
    if (encoding != Encoding::Windows1251 && encoding != Encoding::Utf8) {
        throw UsageError("unknown page encoding '" + value + "'");
    }
    call.utf8Page = encoding == Encoding::Utf8;
}

const OptionTable& OptionsOf(CommandKind kind) {
    static const OptionTable reading = {
        {"--encoding", SetEncoding},
    };
    static const OptionTable words = {
        {"--min-length", [](CliCall& call, const std::string& v) { call.minWordLength = v; }},
        {"--min-repeats", [](CliCall& call, const std::string& v) { call.minRepeats = v; }},
        {"--encoding", SetEncoding},
    };
    static const OptionTable page = {
        {"--title", [](CliCall& call, const std::string& v) { call.title = v; }},
        {"--keywords", [](CliCall& call, const std::string& v) { call.keywords = v; }},
        {"--description", [](CliCall& call, const std::string& v) { call.description = v; }},
        {"--text", [](CliCall& call, const std::string& v) { call.textFile = v; }},
        {"--output", [](CliCall& call, const std::string& v) { call.outputFile = v; }},
        {"--encoding", SetEncoding},
        {"--page-encoding", SetPageEncoding},
    };
    switch (kind) {
        case CommandKind::Words:
            return words;
        case CommandKind::Page:
            return page;
        default:
            return reading;
    }
}

}  // namespace

CliCall ParseArguments(std::span<const std::string> args) {
    if (args.empty()) throw UsageError("no command given");
    const std::optional<CommandKind> kind = CommandNamed(args[0]);
    if (!kind) throw UsageError("unknown command '" + args[0] + "'");
    CliCall call{.kind = *kind};
    if (call.kind == CommandKind::Help) return call;
    if (call.kind == CommandKind::Version) {
        if (args.size() > 1) throw UsageError("--version takes no arguments");
        return call;
    }

    const OptionTable& options = OptionsOf(call.kind);
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a FILE (standard input), not an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (IsHelp(arg)) return CliCall{.kind = CommandKind::Help};
        // "--name=value" carries its value; "--name value" takes the next argument.
        const std::string::size_type equals = arg.starts_with("--") ? arg.find('=') : arg.npos;
        const std::string name = arg.substr(0, equals);
        const auto option = options.find(name);
        if (option == options.end()) {
            throw UsageError("unknown option '" + name + "' for " + args[0]);
        }
        if (equals != arg.npos) {
            option->second(call, arg.substr(equals + 1));
            continue;
        }
        // The value is the next argument whatever it looks like: "-1" is a threshold.
        if (i + 1 == args.size()) throw UsageError("option " + arg + " needs a value");
        option->second(call, args[++i]);
    }

    const std::size_t wanted = call.kind == CommandKind::Page ? 0 : 1;
    if (operands.size() < wanted) throw UsageError(args[0] + " needs a FILE");
    if (operands.size() > wanted)
        throw UsageError("unexpected argument '" + operands[wanted] + "'");
    if (wanted == 1) call.file = operands[0];
    return call;
}

const std::string& UsageText() {
    static const std::string usage =
        "Usage:\n"
        "  quillmark-cli words [--min-length N] [--min-repeats N] [--encoding E] FILE\n"
        "  quillmark-cli strip [--encoding E] FILE\n"
        "  quillmark-cli page [--title T] [--keywords K] [--description D]\n"
        "                     [--text FILE] [--encoding E] [--output FILE]\n"
        "                     [--page-encoding windows-1251|utf-8]\n"
        "  quillmark-cli encoding [--encoding E] FILE\n"
        "  quillmark-cli --help | -h | --version\n"
        "\n"
        "An option's value follows it as the next argument or after '=' (--title=T).\n"
        "\n"
        "words  lists the words longer than --min-length characters (default 3) that\n"
        "       occur more than --min-repeats times (default 3), most frequent first,\n"
        "       one per line: the count, a tab, the word. N is an integer such as 5,\n"
        "       -1, $F or x1A; an empty N means 0.\n"
        "strip  prints the lines of FILE as Quillmark imports them.\n"
        "page   writes the HTML page (windows-1251, or UTF-8 with --page-encoding\n"
        "       utf-8; CR LF) built from the title, the keywords, the description and\n"
        "       the lines of the text file to --output FILE (replaced whole) or to\n"
        "       standard output.\n"
        "encoding  prints the encoding FILE is read in.\n"
        "\n"
        "Files are read in the encoding they are detected in (a byte order mark, an\n"
        "HTML page's charset declaration, UTF-8, or the single-byte Cyrillic encoding\n"
        "that reads most like Russian; windows-1251 when nothing tells) unless\n"
        "--encoding names one: windows-1251, KOI8-R, IBM866, ISO-8859-5,\n"
        "x-mac-cyrillic, UTF-8, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE or auto (the\n"
        "default). Characters windows-1251 lacks become references such as &#128512;.\n"
        "A FILE ending in .htm, .HTM, .html or .HTML has its tags stripped (not so\n"
        "for page --text). FILE \"-\" is standard input, never stripped. Text printed\n"
        "by words and strip is UTF-8; arguments are taken as UTF-8. Errors go to\n"
        "standard error with exit code 1; a wrong call prints this usage and exits\n"
        "with 2.\n";
    return usage;
}

}  // namespace quillmark::cli
