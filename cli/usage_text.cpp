/*
 * Builds the help text in English and Russian and chooses between them from the locale variables.
 * The synopsis lines of both come from Commands(), one wrapped group per command. The rest of the
 * English text is fixed. The Russian text is assembled from each command's and option's Russian
 * description, and it sorts options into those one command takes and those several share. Wrapped
 * and DisplayWidth keep lines within 80 columns by counting UTF-8 characters rather than bytes.
 * UsageText builds both texts once and keeps them for the life of the process.
 */
#include "cli/usage_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "cli/cli_arguments.h"

namespace quillmark::cli {
namespace {

// Lines stop at this column: Synopsis keeps each line to at most 80 characters, Wrapped to at most
// 79.
constexpr std::size_t kWidth = 80;
// Where an option's description starts, beside or below its name and value.
constexpr std::size_t kOptionIndent = 24;

// Characters, not bytes: the Russian texts are UTF-8.
std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    // A byte counts unless it is a continuation byte (10xxxxxx), so each UTF-8 character counts
    // once: "слово" is 10 bytes and has width 5. Every character is taken as one column.
    for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// "  quillmark-cli core [--min-length N] ... FILE", wrapped before 80 columns
// under the first option.
std::string Synopsis(const CommandSpec& command) {
    const std::string start = "  quillmark-cli " + std::string(command.name);
    // The indent is one space wider than the start, so that a wrapped item lines up with the first
    // one. For core, "  quillmark-cli core" is 20 characters, and every item begins in column 21,
    // after the space that precedes it.
    const std::string indent(start.size() + 1, ' ');
    std::vector<std::string> items;
    for (const OptionSpec& option : command.options) {
        std::string item(option.name);
        if (!option.value.empty()) item += " " + std::string(option.value);
        // Required options stand bare and the others go in brackets: "--min-length N" becomes
        // "[--min-length N]".
        items.push_back(option.required ? item : "[" + item + "]");
    }
    if (command.takesFile) items.emplace_back("FILE");
    std::string text = start;
    std::size_t lineStart = 0;
    for (const std::string& item : items) {
        // text.size() - lineStart is the current line's length in bytes. An item that would carry
        // the line, with its leading space, past 80 starts a new line.
        if (text.size() - lineStart + 1 + item.size() > kWidth) {
            text += "\n";
            lineStart = text.size();
            // The extra indent space is dropped because the item below is appended with a space in
            // front of it.
            text += indent.substr(1);
        }
        text += " " + item;
    }
    return text + "\n";
}

std::string SynopsisOfEveryCommand() {
    std::string text;
    for (const CommandSpec& command : Commands()) text += Synopsis(command);
    // The general options belong to no CommandSpec, so their line is added by hand.
    return text + "  quillmark-cli --help | -h | --version\n";
}

// The words of text after head, wrapped before 80 columns, later lines indented as deep
// as the first line's text starts.
std::string Wrapped(std::string_view head, std::string_view text, std::size_t indent) {
    std::string out(head);
    // A head too long to stand beside the text gets a line of its own.
    if (DisplayWidth(out) >= indent && !out.empty()) out += "\n";
    // Pads the last line of `out` out to the indent. With no break in `out`, rfind gives npos and
    // npos + 1 wraps to 0, so the whole head is measured: "  --min-length N" (16 characters) gets
    // 8 spaces. After a break, the last line is empty and gets indent spaces; that break keeps the
    // subtraction from going below zero.
    out.append(indent - DisplayWidth(out.substr(out.rfind('\n') + 1)), ' ');
    std::size_t column = indent;
    bool lineEmpty = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == text.npos ? std::string_view() : text.substr(space + 1);
        // Consecutive spaces yield empty words, which are skipped, so runs of spaces collapse to
        // one.
        if (word.empty()) continue;
        // A word joins the current line only if it still ends by column 79. The first word of a
        // line is placed whatever its width, so a word longer than the line stands alone and
        // overflows it.
        if (!lineEmpty && column + 1 + DisplayWidth(word) > kWidth - 1) {
            // Continuation lines start at the indent, under the first word of the text.
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += DisplayWidth(word);
        lineEmpty = false;
    }
    return out + "\n";
}

std::string OptionHead(const OptionSpec& option) {
    // For example, the name "--format" with the value "F" gives "  --format F"; an option without
    // a value is its name alone.
    std::string head = "  " + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    return head;
}

std::string EnglishUsage() {
    // Only the synopsis here comes from Commands(); the descriptions are fixed text, so a new
    // option shows in the synopsis but needs its English description added below.
    return "Usage:\n" + SynopsisOfEveryCommand() +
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
           "fields prints an HTML page's title, description, keywords and headings\n"
           "       (h1 ... h6), one \"field TAB value\" line each.\n"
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
           "stats    the text's metrics, one \"name TAB value\" line each: counts,\n"
           "         water and nausea, readability, and the findings of check by kind.\n"
           "density  each keyword of K (split at commas): keyword, occurrences, density\n"
           "         in per cent, and \"!\" when the density is above 3 %; a core row's\n"
           "         headword as a keyword has the row's count. --no-grouping counts\n"
           "         each keyword word's own form only, as core --no-grouping lists it.\n"
           "--function-words FILE adds function words, one per line.\n"
           "They read an HTML page for the text a browser shows (no head, scripts or\n"
           "styles; a line for each block); --markup strip strips its tags line by line\n"
           "as words does, and --html reads standard input as a page.\n"
           "\n"
           "check    what to mend, in text order, one finding a line: line, column,\n"
           "         length, category, kind, fragment, hint. The categories: spelling,\n"
           "         mixed-alphabet, repeat (a lemma again within --repeat-window words,\n"
           "         default 10), long-sentence (more than --long-sentence words,\n"
           "         default 25) and style (kinds cliche, bureaucratese, intensifier,\n"
           "         evaluative, vague, parenthetical); --only keeps some of them.\n"
           "         --style-words FILE adds style entries (\"[kind]\" lines, then\n"
           "         \"expression | hint\" lines); --dictionary FILE names the user's\n"
           "         dictionary, one word a line (default quillmark/dictionary.txt in\n"
           "         $XDG_DATA_HOME or ~/.local/share). The exit code is 0 with findings\n"
           "         or without.\n"
           "\n"
           "compare  FILE against competitors' pages (--competitors, repeatable: a file,\n"
           "         or a folder's .txt, .htm and .html files): for each significant lemma\n"
           "         (--words 2: phrase of two words) the pages using it, df (their per\n"
           "         cent), the median, q1 and q3 of its rate per 1000 words over all\n"
           "         pages, FILE's count and rate, the target counts for FILE's length and\n"
           "         a status: missing (df >= 50, absent), under (< q1), over (> q3) or ok.\n"
           "         Rows: df >= --min-df (default 50) and FILE's over lemmas; by df, then\n"
           "         median, then lemma. The pages' length goes to standard error (TSV,\n"
           "         CSV) or into the JSON object with the pages and rows.\n"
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
           "for page --text). FILE \"-\" is standard input, never stripped. A .docx or\n"
           ".odt is read as its text and data that is no text is refused, whatever the\n"
           "name. Text printed by every command but page is UTF-8; arguments are taken\n"
           "as UTF-8. Errors go to standard error with exit code 1; a wrong call exits\n"
           "with 2.\n";
}

// Each command with what it does and the options only it has (or has with a meaning of
// its own); the options several commands share with one meaning follow once, with the
// commands that take them.
std::string RussianUsage() {
    std::string text = "Использование:\n" + SynopsisOfEveryCommand() +
                       "\n"
                       "Значение параметра идёт следующим аргументом или после «=» "
                       "(--title=T).\n"
                       "\n"
                       "Команды:\n";
    // Each option is keyed by its name and Russian description together, so two commands that
    // share a name but describe it differently count as separate options, each described under its
    // own command. Each key maps to the names of the commands taking it, in Commands() order.
    std::map<std::pair<std::string_view, std::string_view>, std::vector<std::string_view>> takers;
    for (const CommandSpec& command : Commands()) {
        for (const OptionSpec& option : command.options) {
            takers[{option.name, option.russian}].push_back(command.name);
        }
    }
    // An option counts as shared when more than one command takes it with the same description.
    const auto shared = [&takers](const OptionSpec& option) {
        return takers.at({option.name, option.russian}).size() > 1;
    };
    for (const CommandSpec& command : Commands()) {
        // Indent 9 aligns the descriptions after the command names: "core" gets 5 spaces, and a
        // name of 9 characters or more gets a line of its own.
        text += Wrapped(command.name, command.russian, 9);
        for (const OptionSpec& option : command.options) {
            // Options only this command takes are listed under it; shared ones are left for the
            // general section.
            if (!shared(option)) text += Wrapped(OptionHead(option), option.russian, kOptionIndent);
        }
    }
    text += "\nОбщие параметры:\n";
    // This vector keeps the shared options in the order they first appear in Commands(), not in
    // the map's sorted order, and lets each be written only once.
    std::vector<std::pair<std::string_view, std::string_view>> listed;
    for (const CommandSpec& command : Commands()) {
        for (const OptionSpec& option : command.options) {
            const std::pair key{option.name, option.russian};
            if (!shared(option) || std::find(listed.begin(), listed.end(), key) != listed.end()) {
                continue;
            }
            listed.push_back(key);
            std::string commands;
            // Names come in Commands() order, as the loop that filled the map pushed them: an
            // option taken by core and phrases ends with "(команды core, phrases)".
            for (const std::string_view name : takers.at(key)) {
                commands += (commands.empty() ? "" : ", ") + std::string(name);
            }
            text +=
                Wrapped(OptionHead(option),
                        std::string(option.russian) + " (команды " + commands + ")", kOptionIndent);
        }
    }
    // --help, -h and --version are no CommandSpec options, so they are written here at the same
    // indent as the others.
    text += Wrapped("  --help, -h", "напечатать эту справку", kOptionIndent);
    text += Wrapped("  --version", "напечатать название и версию программы", kOptionIndent);
    text += "\n";
    text +=
        Wrapped("",
                "Семантический анализ (core, phrases, stats, density) находит слова по правилам "
                "Unicode, объединяет формы слова по лемме и отделяет служебные слова; все формулы "
                "приведены в quillmark-cli(1).",
                0);
    text += "\n";
    text += Wrapped(
        "",
        "Файлы читаются в той кодировке, которая определена по ним (метка порядка байтов, "
        "объявление charset в HTML-странице, UTF-8 или та однобайтовая кириллическая "
        "кодировка, в которой текст больше всего похож на русский; windows-1251, если ничто "
        "не указывает на другую), если --encoding не называет кодировку. Знаки, которых нет в "
        "windows-1251, становятся ссылками вида &#128512;. У FILE с окончанием .htm, .HTM, "
        ".html или .HTML убираются теги (но не у page --text). FILE «-» — стандартный ввод, "
        "теги у него не убираются. Файлы .docx и .odt читаются как их текст, а данные, "
        "которые не являются текстом, отвергаются, как бы файл ни назывался. Семантический "
        "анализ и check читают HTML-страницу как текст, который показывает браузер (без "
        "заголовка, скриптов и стилей). Все команды, кроме page, печатают текст в UTF-8; "
        "аргументы читаются как UTF-8. Ошибки выводятся в стандартный поток ошибок с кодом "
        "выхода 1; неверный вызов завершается с кодом 2.",
        0);
    return text;
}

// The language part of a locale or LANGUAGE entry: "ru" of "ru_RU.UTF-8@x".
std::string_view LanguagePart(std::string_view name) {
    // find_first_of gives npos when none of "_.@" occurs, and substr then keeps the whole name:
    // "ru" stays "ru" and "C" stays "C".
    return name.substr(0, name.find_first_of("_.@"));
}

}  // namespace

UsageLanguage UsageLanguageOf(const EnvironmentLookup& lookup) {
    // An unset variable reads as an empty string, so unset and empty behave alike.
    const auto value = [&lookup](const char* name) {
        const char* found = lookup(name);
        return std::string_view(found == nullptr ? "" : found);
    };
    // The first non-empty of the three names the locale, so an empty LC_ALL does not hide
    // LC_MESSAGES.
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    const std::string_view language = LanguagePart(locale);
    // gettext leaves the C locale untranslated whatever LANGUAGE says.
    if (language.empty() || language == "C" || language == "POSIX") {
        return UsageLanguage::English;
    }
    // LANGUAGE lists languages by preference; the first one we speak decides.
    std::string_view preferences = value("LANGUAGE");
    // Entries are split at colons, and empty entries or languages other than ru and en are passed
    // over: "de:ru:en" gives Russian, while "de:fr" falls through to the locale's own language.
    while (!preferences.empty()) {
        const std::size_t colon = preferences.find(':');
        const std::string_view entry = LanguagePart(preferences.substr(0, colon));
        if (entry == "ru") return UsageLanguage::Russian;
        if (entry == "en") return UsageLanguage::English;
        preferences = colon == preferences.npos ? "" : preferences.substr(colon + 1);
    }
    // With no usable LANGUAGE entry, the locale's language decides: "ru_RU.UTF-8" gives Russian
    // and anything else English.
    return language == "ru" ? UsageLanguage::Russian : UsageLanguage::English;
}

UsageLanguage UsageLanguageFromEnvironment() {
    // This binds the lookup to the process environment; UsageLanguageOf itself takes any lookup.
    return UsageLanguageOf([](const char* name) -> const char* { return std::getenv(name); });
}

const std::string& UsageText(UsageLanguage language) {
    // Both texts are built on the first call, whichever language is asked for, and kept until
    // exit, so the returned reference stays valid. C++ runs each static's initialisation once,
    // even when first calls come at the same time.
    static const std::string english = EnglishUsage();
    static const std::string russian = RussianUsage();
    return language == UsageLanguage::Russian ? russian : english;
}

std::string_view TryHelpLine(UsageLanguage language) {
    // The hint is a fixed line in each language, separate from the usage texts.
    return language == UsageLanguage::Russian ? "Подробнее: 'quillmark-cli --help'."
                                              : "Try 'quillmark-cli --help'.";
}

}  // namespace quillmark::cli
