// The command line tool is documented four times: the usage in English and in Russian, and
// the manual page in English and in Russian. Each must list every command and option the
// parser takes, and nothing it does not, so that none is documented in one language only.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/usage_text.h"

namespace quillmark::cli {
namespace {

// The file is read in binary mode, so its bytes are not altered. When it cannot be opened, the
// test records a non-fatal failure and gets an empty string back, so the remaining checks still
// run and report what the empty text lacks.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Option names (--x) in a piece of text, man page escapes (\-) undone.
std::set<std::string> OptionsIn(std::string text) {
    // Each man page escape "\-" loses its backslash before the search, so "\-\-min-length" is
    // found as "--min-length".
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    std::set<std::string> options;
    // A name starts at "--" and runs on through letters, digits and hyphens, so "[--min-length N]"
    // yields "--min-length". A "--" followed by neither is inserted as "--" itself.
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
        std::size_t end = at + 2;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) {
            ++end;
        }
        options.insert(text.substr(at, end - at));
        at = end;
    }
    return options;
}

// One document's synopsis per command, and where its options are described.
struct Documented {
    // Used only to name the document in failure messages.
    std::string name;
    std::vector<std::pair<std::string, std::string>> synopses;  // command, its synopsis
    std::string optionSection;  // empty where the synopsis is all there is
};

// Undoes the same "\-" escapes as OptionsIn, so that titles and synopses can be compared with the
// parser's names.
std::string Unescaped(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Each synopsis block is the text from `.SY "` to the next `.YS`. Its command is the quoted title
// after the title's first space, so `.SY "quillmark-cli core"` gives "core".
Documented ManualPage(const std::string& name, const std::string& path,
                      const std::string& optionsHeading) {
    const std::string man = ReadFile(path);
    Documented documented{name + " (" + path + ")", {}, {}};
    for (std::size_t at = man.find(".SY \""); at != std::string::npos;
         at = man.find(".SY \"", at + 1)) {
        const std::size_t nameEnd = man.find('"', at + 5);
        const std::string title = Unescaped(man.substr(at + 5, nameEnd - at - 5));
        const std::size_t end = man.find(".YS", at);
        // If the title has no space, find gives npos and npos + 1 wraps to 0, so the whole title
        // becomes the command. The synopsis stays escaped, and OptionsIn undoes the escapes later.
        documented.synopses.emplace_back(title.substr(title.find(' ') + 1),
                                         man.substr(nameEnd, end - nameEnd));
    }
    // The option section runs from its heading to the next line starting with ".SH ". If no such
    // line follows, next is npos and substr clamps the length to the end of the page.
    const std::size_t options = man.find(".SH " + optionsHeading);
    // A missing heading is a failure, but optionSection stays empty. The first test then checks
    // this page by its synopses only.
    EXPECT_NE(options, std::string::npos) << name << " has no section " << optionsHeading;
    if (options != std::string::npos) {
        const std::size_t next = man.find("\n.SH ", options + 1);
        documented.optionSection = man.substr(options, next - options);
    }
    return documented;
}

// Every synopsis in the usage starts with two spaces and "quillmark-cli ". It runs up to the next
// such start, or to the end of the text. A first word that begins with "-", such as an option-only
// form, is not a command, so it is skipped. optionSection stays empty for both usages.
Documented Usage(const std::string& name, UsageLanguage language) {
    const std::string& usage = UsageText(language);
    Documented documented{name, {}, {}};
    const std::string start = "  quillmark-cli ";
    for (std::size_t at = usage.find(start); at != std::string::npos;) {
        const std::size_t next = usage.find(start, at + 1);
        // For the last synopsis, next is npos and the overflowing length makes substr take
        // everything to the end, including any text after it.
        const std::string synopsis = usage.substr(at + start.size(), next - at - start.size());
        const std::string command = synopsis.substr(0, synopsis.find_first_of(" \n"));
        if (!command.starts_with("-")) documented.synopses.emplace_back(command, synopsis);
        at = next;
    }
    return documented;
}

// The check runs both ways for every document. A command or option in a synopsis must be one the
// parser has (Commands()), and every parser command and option must appear in the synopsis and,
// for manual pages, in the option section.
TEST(Documentation, EveryLanguageListsTheSameCommandsAndOptions) {
    const Documented documents[] = {
        Usage("the English usage (quillmark-cli --help)", UsageLanguage::English),
        Usage("the Russian usage (LANG=ru_RU.UTF-8 quillmark-cli --help)", UsageLanguage::Russian),
        ManualPage("the English manual page", QUILLMARK_MAN_PAGE, "OPTIONS"),
        ManualPage("the Russian manual page", QUILLMARK_RUSSIAN_MAN_PAGE, "ПАРАМЕТРЫ"),
    };
    for (const Documented& document : documents) {
        std::set<std::string> documentedCommands;
        for (const auto& [command, synopsis] : document.synopses) {
            documentedCommands.insert(command);
            const auto spec = std::find_if(Commands().begin(), Commands().end(),
                                           [&](const CommandSpec& c) { return c.name == command; });
            EXPECT_NE(spec, Commands().end()) << document.name << " lists a command '" << command
                                              << "' that quillmark-cli does not have";
            // An unknown command has no options to compare, and spec must not be dereferenced.
            if (spec == Commands().end()) continue;
            std::set<std::string> taken;
            for (const OptionSpec& option : spec->options) taken.emplace(option.name);
            for (const std::string& option : OptionsIn(synopsis)) {
                EXPECT_TRUE(taken.contains(option))
                    << document.name << " lists an option " << option << " of command " << command
                    << " that quillmark-cli does not take";
            }
        }
        // One set serves all commands, so an option described for any command counts as described
        // for every command that takes it.
        const std::set<std::string> described = OptionsIn(document.optionSection);
        for (const CommandSpec& command : Commands()) {
            const std::string name(command.name);
            // The options of a missing command are not checked, since find_if below would return
            // end() and dereferencing it would be invalid.
            if (!documentedCommands.contains(name)) {
                ADD_FAILURE() << document.name << " lacks the command " << name
                              << " in its synopsis";
                continue;
            }
            // A command with several synopses is checked here against its first one only.
            const auto synopsis = std::find_if(document.synopses.begin(), document.synopses.end(),
                                               [&](const auto& s) { return s.first == name; });
            const std::set<std::string> listed = OptionsIn(synopsis->second);
            for (const OptionSpec& option : command.options) {
                const std::string optionName(option.name);
                EXPECT_TRUE(listed.contains(optionName))
                    << document.name << " lacks the option " << optionName << " of command " << name
                    << " in its synopsis";
                // Only the manual pages have an option section, so the usages are checked by their
                // synopses alone.
                if (!document.optionSection.empty()) {
                    EXPECT_TRUE(described.contains(optionName))
                        << document.name << " does not describe the option " << optionName
                        << " (of command " << name << ") among its options";
                }
            }
        }
    }
}

// The manual pages' synopses are written by hand: they show each option's value and
// whether it is required as the usage does.
TEST(Documentation, ManualPagesShowValuesAndRequiredOptionsAsTheParserTakesThem) {
    for (const char* path : {QUILLMARK_MAN_PAGE, QUILLMARK_RUSSIAN_MAN_PAGE}) {
        // The path doubles as the document's name. The heading is chosen by whether this path is
        // the English page.
        const Documented man = ManualPage(
            path, path, path == std::string(QUILLMARK_MAN_PAGE) ? "OPTIONS" : "ПАРАМЕТРЫ");
        for (const auto& [command, synopsis] : man.synopses) {
            for (const CommandSpec& spec : Commands()) {
                // Synopses of commands the parser lacks are passed over here, since the first test
                // already reports them.
                if (spec.name != command) continue;
                for (const OptionSpec& option : spec.options) {
                    const std::string shown = Unescaped(synopsis);
                    // A required option must appear as ".BI --name" and an optional one as ".OP
                    // --name", as in the synopsis macros.
                    const std::string expected =
                        (option.required ? ".BI " : ".OP ") + std::string(option.name);
                    EXPECT_NE(shown.find(expected), std::string::npos)
                        << path << ": " << command << " should show " << expected;
                    // A value containing '|' lists choices and is not checked here. Any other
                    // value must follow the name: after ` " ` for a required option, after a
                    // single space for an optional one.
                    if (!option.value.empty() && option.value.find('|') == std::string::npos) {
                        EXPECT_NE(
                            shown.find(std::string(option.name) + (option.required ? " \" " : " ") +
                                       std::string(option.value)),
                            std::string::npos)
                            << path << ": " << command << " " << option.name << " takes "
                            << option.value;
                    }
                }
            }
        }
    }
}

// UsageLanguageOf gets a lookup function instead of the real environment, so each case sets the
// four variables directly. The cases require that LC_ALL wins over LC_MESSAGES, which wins over
// LANG. An empty value counts as unset. In LANGUAGE, the first entry that is Russian or English
// decides, entries of other languages are passed over, and if none is left the locale decides.
TEST(UsageLanguage, FollowsTheLocaleAsGettextDoes) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        UsageLanguage expected;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", nullptr, UsageLanguage::Russian},
        {nullptr, nullptr, "ru_UA.KOI8-U", nullptr, UsageLanguage::Russian},
        {nullptr, nullptr, "ru", nullptr, UsageLanguage::Russian},
        {nullptr, nullptr, "en_GB.UTF-8", nullptr, UsageLanguage::English},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, UsageLanguage::English},
        {nullptr, nullptr, nullptr, nullptr, UsageLanguage::English},
        {"C.UTF-8", nullptr, "ru_RU.UTF-8", nullptr, UsageLanguage::English},
        {"", nullptr, "ru_RU.UTF-8", "", UsageLanguage::Russian},
        {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", nullptr, UsageLanguage::Russian},
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", nullptr, UsageLanguage::English},
        {nullptr, "C", "ru_RU.UTF-8", nullptr, UsageLanguage::English},
        // LANGUAGE comes first, unless the locale is C or POSIX.
        {nullptr, nullptr, "en_US.UTF-8", "ru", UsageLanguage::Russian},
        {nullptr, nullptr, "en_US.UTF-8", "uk:ru_RU:en", UsageLanguage::Russian},
        {nullptr, nullptr, "ru_RU.UTF-8", "en_GB:ru", UsageLanguage::English},
        {nullptr, nullptr, "ru_RU.UTF-8", "de:fr", UsageLanguage::Russian},
        {nullptr, nullptr, "C", "ru", UsageLanguage::English},
        {"POSIX", nullptr, nullptr, "ru", UsageLanguage::English},
    };
    for (const auto& c : cases) {
        // Any variable other than the four reads as unset.
        const auto lookup = [&c](const char* name) -> const char* {
            const std::string_view n(name);
            if (n == "LC_ALL") return c.lcAll;
            if (n == "LC_MESSAGES") return c.lcMessages;
            if (n == "LANG") return c.lang;
            if (n == "LANGUAGE") return c.language;
            return nullptr;
        };
        EXPECT_EQ(UsageLanguageOf(lookup), c.expected)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)")
            << " LANGUAGE=" << (c.language ? c.language : "(unset)");
    }
}

// Both usages fit a terminal of 80 columns (the Russian one is wrapped by characters, not
// bytes) and describe every command in their own language.
TEST(UsageText, FitsEightyColumnsInEitherLanguage) {
    for (const UsageLanguage language : {UsageLanguage::English, UsageLanguage::Russian}) {
        const std::string& usage = UsageText(language);
        // Only lines that end in '\n' are measured, so without a final newline the last line would
        // go unchecked.
        ASSERT_TRUE(usage.ends_with("\n"));
        std::size_t lineStart = 0;
        for (std::size_t end; (end = usage.find('\n', lineStart)) != std::string::npos;
             lineStart = end + 1) {
            const std::string line = usage.substr(lineStart, end - lineStart);
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. So
            // "Использование:" counts 14 characters although it takes 27 bytes.
            const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            EXPECT_LE(characters, 80) << line;
        }
    }
    const std::string& russian = UsageText(UsageLanguage::Russian);
    EXPECT_TRUE(russian.starts_with("Использование:\n  quillmark-cli words"));
    for (const CommandSpec& command : Commands()) {
        // Each command's name must begin a line and be followed by a space, where its description
        // starts.
        EXPECT_NE(russian.find("\n" + std::string(command.name) + " "), std::string::npos)
            << command.name << " is not described in the Russian usage";
    }
}

}  // namespace
}  // namespace quillmark::cli
