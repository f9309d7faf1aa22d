/*
 * Finds, reads and rewrites the user's function-word list, and layers it over a lexicon. The
 * list's path comes from the folder of the user dictionary. Reading goes through the shared
 * list-file parser and returns UTF-8 strings. Saving writes one word a line to a sibling ".new"
 * file, then renames it over the list. WithUserFunctionWords reads the file again on each call and
 * converts the words back to UTF-16 for the lexicon.
 */
#include "semantics/user_function_words.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "semantics/function_words.h"
#include "semantics/normaliser.h"
#include "semantics/spelling.h"
#include "text/error.h"

namespace quillmark::semantics {
namespace {

namespace fs = std::filesystem;

// Every save failure goes through here, so callers always get the same FileError message, with the
// cause as the second part.
[[noreturn]] void CannotCreate(const std::string& fileName, const std::string& reason) {
    throw FileError("Cannot create file " + fileName, reason);
}

}  // namespace

std::string UserFunctionWordsFile() {
    // Beside the user's dictionary, in the same data folder.
    const fs::path dictionary = DefaultUserDictionaryPath();
    // No user dictionary path means no known data folder; callers treat the empty name as "no
    // file".
    if (dictionary.empty()) return {};
    return (dictionary.parent_path() / "function-words.txt").string();
}

std::vector<std::string> ReadUserFunctionWords() {
    const std::string fileName = UserFunctionWordsFile();
    std::error_code error;
    // The error_code overload keeps a failing existence check from throwing; such a failure is
    // read as "no file", giving an empty list.
    if (fileName.empty() || !fs::exists(fileName, error)) return {};
    std::vector<std::string> words;
    for (const std::u16string& word : detail::ParseWordList(detail::ReadListFile(fileName)))
        words.push_back(ToUtf8(word));
    return words;
}

void SaveUserFunctionWords(std::span<const std::string> words) {
    const std::string fileName = UserFunctionWordsFile();
    if (fileName.empty())
        CannotCreate("function-words.txt", "Neither XDG_DATA_HOME nor HOME is set");
    const fs::path path(fileName);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) CannotCreate(fileName, error.message());
    // Written beside it and renamed over it: a failed write leaves the old list.
    const fs::path temporary = path.string() + ".new";
    {
        // Binary mode writes each '\n' byte as is; trunc discards a temporary left behind by an
        // earlier failed save.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) CannotCreate(fileName, std::strerror(errno));
        for (const std::string& word : words) out << word << '\n';
        // Flushing before the check catches buffered write failures here, while the temporary can
        // still be removed.
        out.flush();
        if (!out) {
            fs::remove(temporary, error);
            CannotCreate(fileName, "Cannot write");
        }
    }
    // Until this rename succeeds, the previous list file is untouched.
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        CannotCreate(fileName, error.message());
    }
}

std::vector<std::string> BuiltInFunctionWordList() {
    std::vector<std::string> words;
    for (const std::u16string& word : detail::BuiltInFunctionWords()) words.push_back(ToUtf8(word));
    return words;
}

std::shared_ptr<const Lexicon> WithUserFunctionWords(std::shared_ptr<const Lexicon> dictionaries) {
    const std::vector<std::string> words = ReadUserFunctionWords();
    // Returns the caller's pointer unchanged, so no wrapping lexicon is built when there is
    // nothing to add.
    if (words.empty()) return dictionaries;
    auto lexicon = std::make_shared<Lexicon>(std::move(dictionaries));
    std::vector<std::u16string> unicode;
    unicode.reserve(words.size());
    for (const std::string& word : words) unicode.push_back(FromUtf8(word));
    lexicon->AddFunctionWords(unicode);
    return lexicon;
}

}  // namespace quillmark::semantics
