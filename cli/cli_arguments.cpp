#include "cli/cli_arguments.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "semantics/semantic_analysis.h"

namespace quillmark::cli {
namespace {

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

std::optional<CommandKind> CommandNamed(std::string_view name) {
    if (name == "words") return CommandKind::Words;
    if (name == "strip") return CommandKind::Strip;
    if (name == "page") return CommandKind::Page;
    if (name == "core") return CommandKind::Core;
    if (name == "phrases") return CommandKind::Phrases;
    if (name == "stats") return CommandKind::Stats;
    if (name == "density") return CommandKind::Density;
    if (name == "encoding") return CommandKind::Encoding;
    if (IsHelp(name)) return CommandKind::Help;
    if (name == "--version") return CommandKind::Version;
    return std::nullopt;
}

using OptionSetter = std::function<void(CliCall&, const std::string&)>;
using OptionTable = std::map<std::string_view, OptionSetter>;
// Options that take no value.
using FlagTable = std::map<std::string_view, std::function<void(CliCall&)>>;

OutputFormat FormatNamed(const std::string& name) {
    if (name == "tsv") return OutputFormat::Tsv;
    if (name == "csv") return OutputFormat::Csv;
    if (name == "json") return OutputFormat::Json;
    throw UsageError("unknown format '" + name + "' (tsv, csv or json)");
}

int PhraseWordsOf(const std::string& value) {
    if (value == "2") return 2;
    if (value == "3") return 3;
    throw UsageError("--words takes 2 or 3, not '" + value + "'");
}

void SetFormat(CliCall& call, const std::string& v) { call.format = FormatNamed(v); }
void SetFunctionWords(CliCall& call, const std::string& v) { call.functionWordsFile = v; }
void SetMinLength(CliCall& call, const std::string& v) { call.minWordLength = v; }
void SetMinRepeats(CliCall& call, const std::string& v) { call.minRepeats = v; }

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

void SetPageTemplate(CliCall& call, const std::string& value) {
    if (value == "classic") {
        call.pageTemplate = PageTemplate::Classic;
    } else if (value == "html5") {
        call.pageTemplate = PageTemplate::Html5;
    } else {
        throw UsageError("unknown page template '" + value + "' (classic or html5)");
    }
}

const OptionTable& OptionsOf(CommandKind kind) {
    static const OptionTable reading = {
        {"--encoding", SetEncoding},
    };
    static const OptionTable words = {
        {"--min-length", SetMinLength},
        {"--min-repeats", SetMinRepeats},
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
        {"--template", SetPageTemplate},
    };
    static const OptionTable core = {
        {"--min-length", SetMinLength},
        {"--min-repeats", SetMinRepeats},
        {"--function-words", SetFunctionWords},
        {"--format", SetFormat},
        {"--encoding", SetEncoding},
    };
    static const OptionTable phrases = {
        {"--words",
         [](CliCall& call, const std::string& v) { call.phraseWords = PhraseWordsOf(v); }},
        {"--min-repeats", SetMinRepeats},
        {"--function-words", SetFunctionWords},
        {"--format", SetFormat},
        {"--encoding", SetEncoding},
    };
    static const OptionTable stats = {
        {"--function-words", SetFunctionWords},
        {"--format", SetFormat},
        {"--encoding", SetEncoding},
    };
    static const OptionTable density = {
        {"--keywords", [](CliCall& call, const std::string& v) { call.densityKeywords = v; }},
        {"--format", SetFormat},
        {"--encoding", SetEncoding},
    };
    switch (kind) {
        case CommandKind::Words:
            return words;
        case CommandKind::Page:
            return page;
        case CommandKind::Core:
            return core;
        case CommandKind::Phrases:
            return phrases;
        case CommandKind::Stats:
            return stats;
        case CommandKind::Density:
            return density;
        default:
            return reading;
    }
}

const FlagTable& FlagsOf(CommandKind kind) {
    static const FlagTable none;
    static const FlagTable core = {
        {"--keep-function-words", [](CliCall& call) { call.keepFunctionWords = true; }},
        {"--no-grouping", [](CliCall& call) { call.groupForms = false; }},
    };
    static const FlagTable phrases = {
        {"--no-grouping", [](CliCall& call) { call.groupForms = false; }},
    };
    switch (kind) {
        case CommandKind::Core:
            return core;
        case CommandKind::Phrases:
            return phrases;
        default:
            return none;
    }
}

}  // namespace

bool IsSemanticCommand(CommandKind kind) {
    return kind == CommandKind::Core || kind == CommandKind::Phrases ||
           kind == CommandKind::Stats || kind == CommandKind::Density;
}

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

    // The semantic commands have thresholds of their own (at least, not more than).
    if (IsSemanticCommand(call.kind)) {
        call.minWordLength = std::to_string(semantics::CoreOptions{}.minLength);
        call.minRepeats = std::to_string(semantics::CoreOptions{}.minRepeats);
    }

    const OptionTable& options = OptionsOf(call.kind);
    const FlagTable& flags = FlagsOf(call.kind);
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
        if (const auto flag = flags.find(name); flag != flags.end()) {
            if (equals != arg.npos) throw UsageError("option " + name + " takes no value");
            flag->second(call);
            continue;
        }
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
    if (call.kind == CommandKind::Density && !call.densityKeywords) {
        throw UsageError("density needs --keywords");
    }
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
        "                     [--template classic|html5]\n"
        "  quillmark-cli encoding [--encoding E] FILE\n"
        "  quillmark-cli core [--min-length N] [--min-repeats N] [--keep-function-words]\n"
        "                     [--no-grouping] [--function-words FILE] [--format F]\n"
        "                     [--encoding E] FILE\n"
        "  quillmark-cli phrases [--words 2|3] [--min-repeats N] [--no-grouping]\n"
        "                        [--function-words FILE] [--format F] [--encoding E] FILE\n"
        "  quillmark-cli stats [--function-words FILE] [--format F] [--encoding E] FILE\n"
        "  quillmark-cli density --keywords K [--format F] [--encoding E] FILE\n"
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
        "       standard output. --template classic (the default) is the page as the\n"
        "       window has always built it; html5 a modern page: paragraphs split at\n"
        "       blank lines, lines starting with \"- \" or \"• \" as a list, the texts\n"
        "       escaped. A windows-1251 page writes characters it lacks as &#N;, a\n"
        "       UTF-8 page the characters themselves.\n"
        "encoding  prints the encoding FILE is read in.\n"
        "\n"
        "The semantic analysis (words by Unicode word breaks, forms grouped by lemma,\n"
        "function words set apart; see quillmark-cli(1) for every formula):\n"
        "core     the semantic core: count, per cent of all words, headword, and the\n"
        "         forms with their counts, most frequent first. Rows have a headword of\n"
        "         at least --min-length letters (default 3) and a count of at least\n"
        "         --min-repeats (default 2); function words are left out unless\n"
        "         --keep-function-words; --no-grouping gives one row per word form.\n"
        "phrases  phrases of --words words (2 or 3, default 2) inside a sentence:\n"
        "         count, per cent, phrase, and its wordings with their counts.\n"
        "stats    the text's metrics, one \"name TAB value\" line each.\n"
        "density  each keyword of K (split at commas): keyword, occurrences, density\n"
        "         in per cent, and \"!\" when the density is above 3 %.\n"
        "--function-words FILE adds function words, one per line. --format F is tsv\n"
        "(default), csv (RFC 4180, with a header line) or json.\n"
        "\n"
        "Files are read in the encoding they are detected in (a byte order mark, an\n"
        "HTML page's charset declaration, UTF-8, or the single-byte Cyrillic encoding\n"
        "that reads most like Russian; windows-1251 when nothing tells) unless\n"
        "--encoding names one: windows-1251, KOI8-R, IBM866, ISO-8859-5,\n"
        "x-mac-cyrillic, UTF-8, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE or auto (the\n"
        "default). Characters windows-1251 lacks become references such as &#128512;.\n"
        "A FILE ending in .htm, .HTM, .html or .HTML has its tags stripped (not so\n"
        "for page --text). FILE \"-\" is standard input, never stripped. Text printed\n"
        "by every command but page is UTF-8; arguments are taken as UTF-8. Errors go\n"
        "to standard error with exit code 1; a wrong call prints this usage and exits\n"
        "with 2.\n";
    return usage;
}

}  // namespace quillmark::cli
