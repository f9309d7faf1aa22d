#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillmark::cli {

enum class UsageLanguage { English, Russian };

// Looks up an environment variable; empty or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The language of the usage and the hint after a wrong call, chosen as gettext chooses a
// catalogue: the locale named by LC_ALL, else LC_MESSAGES, else LANG; unless that locale
// is C or POSIX, LANGUAGE's list comes first. Russian when the language so found is
// Russian, English otherwise.
UsageLanguage UsageLanguageOf(const EnvironmentLookup& lookup);
UsageLanguage UsageLanguageFromEnvironment();

// The usage text in a language, ending with a line break. Its synopsis is made from
// Commands(), so that it lists every option the parser takes, in either language.
const std::string& UsageText(UsageLanguage language = UsageLanguage::English);

// The line below the reason of a wrong call.
std::string_view TryHelpLine(UsageLanguage language);

}  // namespace quillmark::cli
