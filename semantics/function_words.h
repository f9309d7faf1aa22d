#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmark::semantics::detail {

// Our own list of Russian function words (data/function-words-ru.txt), UTF-8.
extern const std::string_view kBuiltInFunctionWordsUtf8;

// The words of a word list: '#' starts a comment that runs to the end of its
// line; the rest is split into words as a text is, and each word normalised.
std::vector<std::u16string> ParseWordList(std::u16string_view text);

// The text of a word or style list file: read and decoded as every other file
// is (the encoding detected), character references read as their characters.
// Throws Error("Cannot open file <name>").
std::u16string ReadListFile(const std::string& fileName);

// The built-in list, parsed.
std::vector<std::u16string> BuiltInFunctionWords();

}  // namespace quillmark::semantics::detail
