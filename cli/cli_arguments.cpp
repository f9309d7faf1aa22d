#include "cli/cli_arguments.h"

#include <algorithm>
#include <vector>

#include "text/codepage.h"
#include "text/integer.h"

namespace quillmark::cli {
namespace {

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// The value a flag's setter gets: flags take none.
const std::string kNoValue;

OutputFormat FormatNamed(const std::string& name) {
    if (name == "tsv") return OutputFormat::Tsv;
    if (name == "csv") return OutputFormat::Csv;
    if (name == "json") return OutputFormat::Json;
    throw UsageError("unknown format '" + name + "' (tsv, csv or json)");
}

void SetFormat(CliCall& call, const std::string& v) { call.format = FormatNamed(v); }

void SetCsvStyle(CliCall& call, const std::string& v) {
    for (const CsvStyle style : {CsvStyle::Rfc4180, CsvStyle::ExcelRussian}) {
        if (v == CsvStyleName(style)) {
            call.csvStyle = style;
            return;
        }
    }
    throw UsageError("unknown CSV style '" + v + "' (rfc4180 or excel-ru)");
}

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
    call.page.utf8Page = encoding == Encoding::Utf8;
}

void SetPhraseWords(CliCall& call, const std::string& value) {
    if (value != "2" && value != "3") {
        throw UsageError("--words takes 2 or 3, not '" + value + "'");
    }
    call.semantic.phraseWords = value[0] - '0';
}

void SetCompareWords(CliCall& call, const std::string& value) {
    if (value != "1" && value != "2") {
        throw UsageError("--words takes 1 or 2, not '" + value + "'");
    }
    call.compare.words = value[0] - '0';
}

void SetFunctionWords(CliCall& call, const std::string& v) { call.semantic.functionWordsFile = v; }
void SetSemanticMinLength(CliCall& call, const std::string& v) { call.semantic.minLength = v; }
void SetSemanticMinRepeats(CliCall& call, const std::string& v) { call.semantic.minRepeats = v; }
void KeepFunctionWords(CliCall& call, const std::string&) {
    call.semantic.keepFunctionWords = true;
}
void NoGrouping(CliCall& call, const std::string&) { call.semantic.groupForms = false; }

constexpr OptionSpec kEncoding{"--encoding", "E", false, SetEncoding};
constexpr OptionSpec kFormat{"--format", "F", false, SetFormat};
constexpr OptionSpec kCsvStyle{"--csv-style", "S", false, SetCsvStyle};
constexpr OptionSpec kFunctionWords{"--function-words", "FILE", false, SetFunctionWords};
constexpr OptionSpec kNoGrouping{"--no-grouping", "", false, NoGrouping};

constexpr OptionSpec kWordsOptions[] = {
    {"--min-length", "N", false,
     [](CliCall& call, const std::string& v) { call.words.minWordLength = v; }},
    {"--min-repeats", "N", false,
     [](CliCall& call, const std::string& v) { call.words.minRepeats = v; }},
    kFormat,
    kCsvStyle,
    kEncoding,
};
constexpr OptionSpec kStripOptions[] = {kEncoding};
constexpr OptionSpec kPageOptions[] = {
    {"--title", "T", false, [](CliCall& call, const std::string& v) { call.page.title = v; }},
    {"--keywords", "K", false, [](CliCall& call, const std::string& v) { call.page.keywords = v; }},
    {"--description", "D", false,
     [](CliCall& call, const std::string& v) { call.page.description = v; }},
    {"--text", "FILE", false, [](CliCall& call, const std::string& v) { call.page.textFile = v; }},
    kEncoding,
    {"--output", "FILE", false,
     [](CliCall& call, const std::string& v) { call.page.outputFile = v; }},
    {"--page-encoding", "windows-1251|utf-8", false, SetPageEncoding},
};
constexpr OptionSpec kEncodingOptions[] = {kFormat, kCsvStyle, kEncoding};
constexpr OptionSpec kCoreOptions[] = {
    {"--min-length", "N", false, SetSemanticMinLength},
    {"--min-repeats", "N", false, SetSemanticMinRepeats},
    {"--keep-function-words", "", false, KeepFunctionWords},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
};
constexpr OptionSpec kPhrasesOptions[] = {
    {"--words", "2|3", false, SetPhraseWords},
    {"--min-repeats", "N", false, SetSemanticMinRepeats},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
};
constexpr OptionSpec kStatsOptions[] = {kFunctionWords, kFormat, kCsvStyle, kEncoding};
constexpr OptionSpec kDensityOptions[] = {
    {"--keywords", "K", true,
     [](CliCall& call, const std::string& v) { call.semantic.densityKeywords = v; }},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
};

constexpr OptionSpec kCompareOptions[] = {
    {"--competitors", "FILE|FOLDER", true,
     [](CliCall& call, const std::string& v) { call.compare.competitors.push_back(v); }},
    {"--min-df", "P", false, [](CliCall& call, const std::string& v) { call.compare.minDf = v; }},
    {"--words", "1|2", false, SetCompareWords},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
};

constexpr CommandSpec kCommands[] = {
    {"words", CommandKind::Words, kWordsOptions},
    {"strip", CommandKind::Strip, kStripOptions},
    {"page", CommandKind::Page, kPageOptions, false},
    {"encoding", CommandKind::Encoding, kEncodingOptions},
    {"core", CommandKind::Core, kCoreOptions},
    {"phrases", CommandKind::Phrases, kPhrasesOptions},
    {"stats", CommandKind::Stats, kStatsOptions},
    {"density", CommandKind::Density, kDensityOptions},
    {"compare", CommandKind::Compare, kCompareOptions},
};

const CommandSpec* CommandNamed(std::string_view name) {
    for (const CommandSpec& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

const OptionSpec* OptionNamed(const CommandSpec& command, std::string_view name) {
    for (const OptionSpec& option : command.options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// "  quillmark-cli core [--min-length N] ... FILE", wrapped before 80 columns
// under the first option.
std::string Synopsis(const CommandSpec& command) {
    constexpr std::size_t kWidth = 80;
    const std::string start = "  quillmark-cli " + std::string(command.name);
    const std::string indent(start.size() + 1, ' ');
    std::vector<std::string> items;
    for (const OptionSpec& option : command.options) {
        std::string item(option.name);
        if (!option.value.empty()) item += " " + std::string(option.value);
        items.push_back(option.required ? item : "[" + item + "]");
    }
    if (command.takesFile) items.emplace_back("FILE");
    std::string text = start;
    std::size_t lineStart = 0;
    for (const std::string& item : items) {
        if (text.size() - lineStart + 1 + item.size() > kWidth) {
            text += "\n";
            lineStart = text.size();
            text += indent.substr(1);
        }
        text += " " + item;
    }
    return text + "\n";
}

}  // namespace

std::span<const CommandSpec> Commands() { return kCommands; }

CliCall ParseArguments(std::span<const std::string> args) {
    if (args.empty()) throw UsageError("no command given");
    if (IsHelp(args[0])) return CliCall{.kind = CommandKind::Help};
    if (args[0] == "--version") {
        if (args.size() > 1) throw UsageError("--version takes no arguments");
        return CliCall{.kind = CommandKind::Version};
    }
    const CommandSpec* command = CommandNamed(args[0]);
    if (command == nullptr) throw UsageError("unknown command '" + args[0] + "'");
    CliCall call{.kind = command->kind};

    std::vector<std::string> operands;
    std::vector<const OptionSpec*> given;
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
        const OptionSpec* option = OptionNamed(*command, name);
        if (option == nullptr) {
            throw UsageError("unknown option '" + name + "' for " + args[0]);
        }
        given.push_back(option);
        if (option->value.empty()) {
            if (equals != arg.npos) throw UsageError("option " + name + " takes no value");
            option->set(call, kNoValue);
        } else if (equals != arg.npos) {
            option->set(call, arg.substr(equals + 1));
        } else {
            // The value is the next argument whatever it looks like: "-1" is a threshold.
            if (i + 1 == args.size()) throw UsageError("option " + arg + " needs a value");
            option->set(call, args[++i]);
        }
    }

    const std::size_t wanted = command->takesFile ? 1 : 0;
    if (operands.size() < wanted) throw UsageError(args[0] + " needs a FILE");
    if (operands.size() > wanted) {
        throw UsageError("unexpected argument '" + operands[wanted] + "'");
    }
    if (wanted == 1) call.file = operands[0];
    for (const OptionSpec& option : command->options) {
        if (option.required && std::find(given.begin(), given.end(), &option) == given.end()) {
            throw UsageError(args[0] + " needs " + std::string(option.name));
        }
    }
    return call;
}

std::int32_t ParseThreshold(std::string_view utf8) {
    if (utf8.empty()) return 0;
    return StrToInt(Utf8ToCp1251(utf8));
}

const std::string& UsageText() {
    static const std::string usage = [] {
        std::string text = "Usage:\n";
        for (const CommandSpec& command : kCommands) text += Synopsis(command);
        text +=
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
            "The semantic analysis (words by Unicode word breaks, forms grouped by lemma,\n"
            "function words set apart; see quillmark-cli(1) for every formula):\n"
            "core     the semantic core: count, per cent of all words, headword, and the\n"
            "         forms with their counts, most frequent first. Rows have a headword of\n"
            "         at least --min-length letters (default 3) and a count of at least\n"
            "         --min-repeats (default 2); function words are left out unless\n"
            "         --keep-function-words, which adds a column marking them with '*';\n"
            "         --no-grouping gives one row per word form.\n"
            "phrases  phrases of --words words (2 or 3, default 2) inside a sentence:\n"
            "         count, per cent, phrase, and its wordings with their counts.\n"
            "stats    the text's metrics, one \"name TAB value\" line each.\n"
            "density  each keyword of K (split at commas): keyword, occurrences, density\n"
            "         in per cent, and \"!\" when the density is above 3 %; a core row's\n"
            "         headword as a keyword has the row's count. --no-grouping counts\n"
            "         each keyword word's own form only, as core --no-grouping lists it.\n"
            "compare  FILE against competitors' pages (--competitors, repeatable: a file,\n"
            "         or a folder's .txt, .htm and .html files): for each significant lemma\n"
            "         (--words 2: phrase of two words) the pages using it, df (their per\n"
            "         cent), the median, q1 and q3 of its rate per 1000 words over all\n"
            "         pages, FILE's count and rate, the target counts for FILE's length and\n"
            "         a status: missing (df >= 50, absent), under (< q1), over (> q3) or ok.\n"
            "         Rows: df >= --min-df (default 50) and FILE's over lemmas; by df, then\n"
            "         median, then lemma. The pages' length goes to standard error (TSV,\n"
            "         CSV) or into the JSON object with the pages and rows.\n"
            "--function-words FILE adds function words, one per line.\n"
            "\n"
            "--format F is tsv (the default), csv (with a header line) or json.\n"
            "--csv-style S is rfc4180 (the default: ',' between fields, a decimal point)\n"
            "or excel-ru (a byte order mark, ';' between fields, a decimal comma: as\n"
            "spreadsheets in a Russian locale read CSV).\n"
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
            "to standard error with exit code 1; a wrong call exits with 2.\n";
        return text;
    }();
    return usage;
}

}  // namespace quillmark::cli
