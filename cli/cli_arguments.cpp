/*
 * Describes every command and its options as constexpr tables and parses a command line against
 * them. Each OptionSpec pairs a name and a value label with a setter that writes one field of
 * CliCall; setters of enumerated values check them and throw UsageError. Several numeric
 * thresholds are stored as text without being parsed. ParseArguments finds the command in
 * kCommands and walks the remaining arguments, separating options from operands and calling each
 * option's setter in the order given. It then checks the operand count and the required options.
 * Commands() exposes the same tables for the usage.
 */
#include "cli/cli_arguments.h"

#include <algorithm>
#include <vector>

#include "text/codepage.h"
#include "text/integer.h"

namespace quillmark::cli {
namespace {

// Checked both as the first argument and after a command, so "-h" anywhere before "--" asks for
// help.
bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// The value a flag's setter gets: flags take none.
const std::string kNoValue;

// Names match exactly, so "TSV" or "Json" is refused.
OutputFormat FormatNamed(const std::string& name) {
    if (name == "tsv") return OutputFormat::Tsv;
    if (name == "csv") return OutputFormat::Csv;
    if (name == "json") return OutputFormat::Json;
    throw UsageError("unknown format '" + name + "' (tsv, csv or json)");
}

void SetFormat(CliCall& call, const std::string& v) { call.format = FormatNamed(v); }

void SetCsvStyle(CliCall& call, const std::string& v) {
    // The accepted spellings come from CsvStyleName, tried for each of the two styles in turn.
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
    // "auto" clears the choice, which leaves the encoding to be detected; since the last
    // --encoding wins, it also undoes an earlier one.
    if (value == "auto") {
        call.encoding.reset();
        return;
    }
    call.encoding = EncodingNamed(value);
    // EncodingNamed gives an empty optional for a name it does not know, and that becomes the
    // usage error.
    if (!call.encoding) throw UsageError("unknown encoding '" + value + "'");
}

void SetPageEncoding(CliCall& call, const std::string& value) {
    const std::optional<Encoding> encoding = EncodingNamed(value);
    // An unknown name gives nullopt, which equals neither encoding and is refused as well. So is
    // KOI8-R, which --encoding accepts but a page cannot use.
    if (encoding != Encoding::Windows1251 && encoding != Encoding::Utf8) {
        throw UsageError("unknown page encoding '" + value + "'");
    }
    // Anything but UTF-8 that got past the check is windows-1251, so the flag is false.
    call.page.utf8Page = encoding == Encoding::Utf8;
}

void SetPageTemplate(CliCall& call, const std::string& value) {
    if (value == "classic") {
        call.page.pageTemplate = PageTemplate::Classic;
    } else if (value == "html5") {
        call.page.pageTemplate = PageTemplate::Html5;
    } else {
        throw UsageError("unknown page template '" + value + "' (classic or html5)");
    }
}

void SetPhraseWords(CliCall& call, const std::string& value) {
    // Only the exact texts "2" and "3" pass; "02" or " 2" are refused.
    if (value != "2" && value != "3") {
        throw UsageError("--words takes 2 or 3, not '" + value + "'");
    }
    // Subtracting '0' turns the single digit into its number: "3" gives 3.
    call.semantic.phraseWords = value[0] - '0';
}

void SetCompareWords(CliCall& call, const std::string& value) {
    // Same scheme as SetPhraseWords, but with its own range and into the compare options.
    if (value != "1" && value != "2") {
        throw UsageError("--words takes 1 or 2, not '" + value + "'");
    }
    call.compare.words = value[0] - '0';
}

void SetFunctionWords(CliCall& call, const std::string& v) { call.semantic.functionWordsFile = v; }
// Kept as text; nothing here checks that it is a number.
void SetSemanticMinLength(CliCall& call, const std::string& v) { call.semantic.minLength = v; }
void SetSemanticMinRepeats(CliCall& call, const std::string& v) { call.semantic.minRepeats = v; }
// Flags ignore the value they are handed.
void KeepFunctionWords(CliCall& call, const std::string&) {
    call.semantic.keepFunctionWords = true;
}
void NoGrouping(CliCall& call, const std::string&) { call.semantic.groupForms = false; }
void SetMarkup(CliCall& call, const std::string& value) {
    if (value == "visible") {
        call.semantic.markup = Markup::Visible;
    } else if (value == "strip") {
        call.semantic.markup = Markup::Strip;
    } else {
        throw UsageError("unknown markup '" + value + "' (visible or strip)");
    }
}
void HtmlInput(CliCall& call, const std::string&) { call.semantic.htmlInput = true; }

// A count of words: a whole decimal number from 1.
int WordCountOf(std::string_view option, const std::string& value) {
    // At most nine digits keeps std::stoi within int range, since 999999999 fits. Any other text
    // leaves count at 0 and fails the check below: "", "-5", "+5", "1e3" and ten-digit numbers.
    // "0" parses to 0 and fails too, while "0025" gives 25.
    int count = 0;
    if (!value.empty() && value.size() <= 9 &&
        value.find_first_not_of("0123456789") == std::string::npos)
        count = std::stoi(value);
    if (count < 1) {
        throw UsageError(std::string(option) + " takes a whole number from 1, not '" + value + "'");
    }
    return count;
}

void SetLongSentence(CliCall& call, const std::string& v) {
    call.checks.longSentenceWords = WordCountOf("--long-sentence", v);
}
void SetRepeatWindow(CliCall& call, const std::string& v) {
    call.checks.repeatWindow = WordCountOf("--repeat-window", v);
}
void SetStyleWords(CliCall& call, const std::string& v) { call.checks.styleWordsFile = v; }
void SetDictionary(CliCall& call, const std::string& v) { call.checks.dictionaryFile = v; }

// Categories separated by commas.
void SetOnly(CliCall& call, const std::string& value) {
    // Starting from None makes the listed categories replace the default of all categories; a
    // second --only replaces the first.
    call.checks.categories = semantics::CategorySet::None();
    std::size_t start = 0;
    // The loop runs once per comma plus once more, so a trailing comma or an empty value hands an
    // empty name to CategoryNamed. With "repeat, style" it takes "repeat", then " style", trimmed
    // to "style".
    while (start <= value.size()) {
        std::size_t end = value.find(',', start);
        // The last piece runs to the end of the value; start then becomes size + 1, which ends the
        // loop.
        if (end == std::string::npos) end = value.size();
        std::string_view name = std::string_view(value).substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        const std::optional<semantics::CheckCategory> category = semantics::CategoryNamed(name);
        if (!category) {
            throw UsageError("unknown category '" + std::string(name) +
                             "' (spelling, mixed-alphabet, repeat, long-sentence, style)");
        }
        call.checks.categories.Add(*category);
        start = end + 1;
    }
}

// Shared specs: a command accepts an option only when its own array lists it, and then the same
// setter runs for every command.
constexpr OptionSpec kEncoding{"--encoding", "E", false,
                               "читать файлы в кодировке E: windows-1251, KOI8-R, IBM866, "
                               "ISO-8859-5, x-mac-cyrillic, UTF-8, UTF-16LE, UTF-16BE, "
                               "UTF-32LE, UTF-32BE или auto (по умолчанию: определить её)",
                               SetEncoding};
constexpr OptionSpec kFormat{"--format", "F", false,
                             "формат вывода: tsv (по умолчанию), csv (со строкой заголовка) "
                             "или json",
                             SetFormat};
constexpr OptionSpec kCsvStyle{"--csv-style", "S", false,
                               "вид CSV: rfc4180 (по умолчанию: «,» между полями, десятичная "
                               "точка) или excel-ru (метка порядка байтов, «;» между полями, "
                               "десятичная запятая: так CSV читают таблицы в русской локали)",
                               SetCsvStyle};
constexpr OptionSpec kFunctionWords{"--function-words", "FILE", false,
                                    "добавить к служебным словам слова из FILE, по одному в "
                                    "строке",
                                    SetFunctionWords};
constexpr OptionSpec kNoGrouping{"--no-grouping", "", false,
                                 "не объединять формы слова по лемме: core даёт строку на "
                                 "каждую словоформу, phrases объединяет только одинаковые "
                                 "фразы, density считает лишь ту форму, что дана в ключевом "
                                 "слове",
                                 NoGrouping};
constexpr OptionSpec kMarkup{"--markup", "visible|strip", false,
                              "как читать HTML-страницу: visible (по умолчанию) — только текст, "
                              "который показывает браузер, strip — убрать теги построчно, как "
                              "words",
                              SetMarkup};
constexpr OptionSpec kHtml{"--html", "", false,
                           "читать FILE (и стандартный ввод) как HTML-страницу, как бы он ни "
                           "назывался",
                           HtmlInput};

// Captureless lambdas convert to the plain function pointer that OptionSpec::set holds.
constexpr OptionSpec kWordsOptions[] = {
    {"--min-length", "N", false, "учитывать слова длиннее N символов (по умолчанию 3)",
     [](CliCall& call, const std::string& v) { call.words.minWordLength = v; }},
    {"--min-repeats", "N", false,
     "печатать слова, которые встречаются больше N раз (по умолчанию 3)",
     [](CliCall& call, const std::string& v) { call.words.minRepeats = v; }},
    kFormat,
    kCsvStyle,
    kEncoding,
};
constexpr OptionSpec kStripOptions[] = {kEncoding};
constexpr OptionSpec kPageOptions[] = {
    {"--title", "T", false, "заголовок страницы (элемент title и заголовок h1)",
     [](CliCall& call, const std::string& v) { call.page.title = v; }},
    {"--keywords", "K", false, "текст мета-тега keywords, обычно слова через «, »",
     [](CliCall& call, const std::string& v) { call.page.keywords = v; }},
    {"--description", "D", false, "текст мета-тега description",
     [](CliCall& call, const std::string& v) { call.page.description = v; }},
    {"--text", "FILE", false,
     "файл, строки которого становятся текстом страницы (теги не убираются; «-» — "
     "стандартный ввод)",
     [](CliCall& call, const std::string& v) { call.page.textFile = v; }},
    kEncoding,
    {"--output", "FILE", false,
     "записать страницу в FILE (он заменяется целиком) вместо стандартного вывода",
     [](CliCall& call, const std::string& v) { call.page.outputFile = v; }},
    {"--page-encoding", "windows-1251|utf-8", false,
     "кодировка страницы: windows-1251 (по умолчанию) или utf-8", SetPageEncoding},
    {"--template", "classic|html5", false,
     "шаблон страницы: classic (по умолчанию, как всегда строило окно) или html5 (абзацы, "
     "списки, экранированные тексты)",
     SetPageTemplate},
};
// Identical to kFieldsOptions, but kept as a separate array.
constexpr OptionSpec kEncodingOptions[] = {kFormat, kCsvStyle, kEncoding};
constexpr OptionSpec kFieldsOptions[] = {kFormat, kCsvStyle, kEncoding};
constexpr OptionSpec kCoreOptions[] = {
    {"--min-length", "N", false, "только леммы не короче N букв (по умолчанию 3)",
     SetSemanticMinLength},
    {"--min-repeats", "N", false, "только строки, встретившиеся не меньше N раз (по умолчанию 2)",
     SetSemanticMinRepeats},
    {"--keep-function-words", "", false,
     "показывать и служебные слова, отмечая их «*» в последнем столбце function_word",
     KeepFunctionWords},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
    kMarkup,
    kHtml,
};
constexpr OptionSpec kPhrasesOptions[] = {
    {"--words", "2|3", false, "слов во фразе: 2 (по умолчанию) или 3", SetPhraseWords},
    {"--min-repeats", "N", false, "только фразы, встретившиеся не меньше N раз (по умолчанию 2)",
     SetSemanticMinRepeats},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
    kMarkup,
    kHtml,
};
// These four specs are shared by stats and check, which read the same ChecksOptions.
constexpr OptionSpec kLongSentence{"--long-sentence", "N", false,
                                   "длинное предложение — больше N слов (по умолчанию 25)",
                                   SetLongSentence};
constexpr OptionSpec kRepeatWindow{"--repeat-window", "N", false,
                                   "повтор — та же лемма снова в пределах N слов (по умолчанию 10)",
                                   SetRepeatWindow};
constexpr OptionSpec kStyleWords{"--style-words", "FILE", false,
                                 "добавить к стилевым спискам записи из FILE (строки «[вид]», "
                                 "затем строки «выражение | подсказка»)",
                                 SetStyleWords};
constexpr OptionSpec kDictionary{"--dictionary", "FILE", false,
                                 "словарь пользователя, по слову в строке (по умолчанию "
                                 "quillmark/dictionary.txt в $XDG_DATA_HOME или ~/.local/share)",
                                 SetDictionary};
constexpr OptionSpec kStatsOptions[] = {kFunctionWords, kLongSentence, kRepeatWindow, kStyleWords,
                                        kDictionary,    kFormat,       kCsvStyle,     kEncoding,
                                        kMarkup,        kHtml};
constexpr OptionSpec kCheckOptions[] = {
    {"--only", "CATEGORY[,CATEGORY...]", false,
     "только эти категории, через запятую: spelling, mixed-alphabet, repeat, long-sentence, "
     "style",
     SetOnly},
    kLongSentence,
    kRepeatWindow,
    kStyleWords,
    kDictionary,
    kFormat,
    kCsvStyle,
    kEncoding,
    kMarkup,
    kHtml,
};
constexpr OptionSpec kDensityOptions[] = {
    {"--keywords", "K", true, "ключевые слова через запятую (обязательный параметр)",
     [](CliCall& call, const std::string& v) { call.semantic.densityKeywords = v; }},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
    kMarkup,
    kHtml,
};

constexpr OptionSpec kCompareOptions[] = {
    {"--competitors", "FILE|FOLDER", true,
     "страница конкурента или папка с ними (обязательный параметр, можно повторять)",
     [](CliCall& call, const std::string& v) { call.compare.competitors.push_back(v); }},
    {"--min-df", "P", false,
     "выводить леммы, которые есть не меньше чем на P процентах страниц (от 0 до 100, по "
     "умолчанию 50), и те, что текст употребляет слишком часто",
     [](CliCall& call, const std::string& v) { call.compare.minDf = v; }},
    {"--words", "1|2", false, "1 — сравнивать леммы (по умолчанию), 2 — фразы из двух слов",
     SetCompareWords},
    kNoGrouping,
    kFunctionWords,
    kFormat,
    kCsvStyle,
    kEncoding,
    kMarkup,
    kHtml,
};

// The order here is both the order Commands() returns and the order CommandNamed searches. Only
// page sets takesFile to false, so it takes no FILE operand.
constexpr CommandSpec kCommands[] = {
    {"words", CommandKind::Words,
     "слова длиннее --min-length символов (по умолчанию 3), которые встречаются больше "
     "--min-repeats раз (по умолчанию 3), от частых к редким, по одному в строке: число, "
     "табуляция, слово. N — целое число вида 5, -1, $F или x1A; пустое N означает 0.",
     kWordsOptions},
    {"strip", CommandKind::Strip,
     "печатает строки FILE такими, какими Quillmark их загружает (у HTML-страницы без тегов).",
     kStripOptions},
    {"page", CommandKind::Page,
     "пишет HTML-страницу (windows-1251 или UTF-8 с --page-encoding utf-8; строки кончаются "
     "CR LF) из заголовка, ключевых слов, описания и строк текстового файла в --output FILE "
     "(файл заменяется целиком) или на стандартный вывод.",
     kPageOptions, false},
    {"encoding", CommandKind::Encoding, "печатает кодировку, в которой читается FILE.",
     kEncodingOptions},
    {"fields", CommandKind::Fields,
     "печатает заголовок (title), описание, ключевые слова и заголовки h1…h6 HTML-страницы, "
     "по строке «поле TAB значение».",
     kFieldsOptions},
    {"core", CommandKind::Core,
     "семантическое ядро: число, процент от всех слов, лемма и её словоформы с числами, от "
     "частых к редким. Служебные слова не показываются без --keep-function-words.",
     kCoreOptions},
    {"phrases", CommandKind::Phrases,
     "фразы из --words слов (2 или 3, по умолчанию 2) внутри одного предложения: число, "
     "процент, фраза и все её варианты с числами.",
     kPhrasesOptions},
    {"stats", CommandKind::Stats,
     "метрики текста, по строке «имя TAB значение»: символы, слова, служебные слова, "
     "водность, классическая и академическая тошнота, удобочитаемость и число находок check "
     "по видам.",
     kStatsOptions},
    {"density", CommandKind::Density,
     "плотность каждого ключевого слова из K (через запятую): ключевое слово, число "
     "вхождений, плотность в процентах и «!», если она выше 3\u00A0%; лемма из строки core как "
     "ключевое слово даёт число этой строки.",
     kDensityOptions},
    {"check", CommandKind::Check,
     "что поправить, в порядке текста, по находке в строке: строка, столбец, длина, "
     "категория, вид, фрагмент, подсказка. Категории: spelling (орфография), mixed-alphabet "
     "(смесь алфавитов), repeat (лемма снова в пределах --repeat-window слов, по умолчанию "
     "10), long-sentence (больше --long-sentence слов, по умолчанию 25) и style (стиль). Код "
     "выхода 0 и с находками, и без них.",
     kCheckOptions},
    {"compare", CommandKind::Compare,
     "сравнивает FILE со страницами конкурентов (--competitors, можно несколько раз: файл или "
     "папка с файлами .txt, .htm и .html): для каждой значимой леммы (с --words 2 — фразы из "
     "двух слов) число страниц с ней, df (их процент), медиана, q1 и q3 её частоты на 1000 "
     "слов по всем страницам, число и частота в FILE, нужное число для длины FILE и статус: "
     "missing (df >= 50, в тексте нет), under (< q1), over (> q3) или ok.",
     kCompareOptions},
};

// A linear search by exact name; nullptr for an unknown command.
const CommandSpec* CommandNamed(std::string_view name) {
    for (const CommandSpec& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// Only the command's own options are searched, so an option of another command counts as unknown
// here.
const OptionSpec* OptionNamed(const CommandSpec& command, std::string_view name) {
    for (const OptionSpec& option : command.options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace

std::span<const CommandSpec> Commands() { return kCommands; }

CliCall ParseArguments(std::span<const std::string> args) {
    // An empty command line is a usage error and exits with 2.
    if (args.empty()) throw UsageError("no command given");
    // Help as the first argument ignores everything after it, while --version refuses any further
    // argument.
    if (IsHelp(args[0])) return CliCall{.kind = CommandKind::Help};
    if (args[0] == "--version") {
        if (args.size() > 1) throw UsageError("--version takes no arguments");
        return CliCall{.kind = CommandKind::Version};
    }
    // The command must come first, so "--format json core" fails as an unknown command.
    const CommandSpec* command = CommandNamed(args[0]);
    if (command == nullptr) throw UsageError("unknown command '" + args[0] + "'");
    CliCall call{.kind = command->kind};

    std::vector<std::string> operands;
    // Records every option given, repeats included, for the required check at the end.
    std::vector<const OptionSpec*> given;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a FILE (standard input), not an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            // After "--" every argument is an operand, and so is any argument shorter than two
            // characters, the empty one included.
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Options before "-h" have already run their setters and may have thrown; those after it
        // are never looked at.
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
            // A flag written with '=' is refused: "--html=yes" gives "option --html takes no
            // value".
            if (equals != arg.npos) throw UsageError("option " + name + " takes no value");
            option->set(call, kNoValue);
        } else if (equals != arg.npos) {
            // An empty value after '=' ("--format=") is passed on empty and left to the setter.
            option->set(call, arg.substr(equals + 1));
        } else {
            // The value is the next argument whatever it looks like: "-1" is a threshold.
            if (i + 1 == args.size()) throw UsageError("option " + arg + " needs a value");
            // Advancing i consumes the value, so it is never taken as an option or an operand.
            option->set(call, args[++i]);
        }
    }

    const std::size_t wanted = command->takesFile ? 1 : 0;
    if (operands.size() < wanted) throw UsageError(args[0] + " needs a FILE");
    if (operands.size() > wanted) {
        // Only the first surplus operand is named: "core a.txt b.txt" reports 'b.txt'.
        throw UsageError("unexpected argument '" + operands[wanted] + "'");
    }
    if (wanted == 1) call.file = operands[0];
    // Runs after all arguments, so option order does not matter. Pointer comparison works because
    // OptionNamed returns addresses inside this same array.
    for (const OptionSpec& option : command->options) {
        if (option.required && std::find(given.begin(), given.end(), &option) == given.end()) {
            throw UsageError(args[0] + " needs " + std::string(option.name));
        }
    }
    return call;
}

std::int32_t ParseThreshold(std::string_view utf8) {
    // An empty threshold is 0 without calling StrToInt; anything else is converted to windows-1251
    // first, and StrToInt's Error propagates.
    if (utf8.empty()) return 0;
    return StrToInt(Utf8ToCp1251(utf8));
}

}  // namespace quillmark::cli
