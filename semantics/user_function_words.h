#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "semantics/lexicon.h"

// The user's own function words, beside our built-in list: a plain UTF-8 file,
// one word a line, that the window edits and the window and the command line
// tool both read, so that both count the same words as "вода".
namespace quillmark::semantics {

// function-words.txt in the folder of the user's dictionary:
// $XDG_DATA_HOME/quillmark, or ~/.local/share/quillmark when XDG_DATA_HOME is
// unset or not absolute. Empty when neither is known.
std::string UserFunctionWordsFile();

// The file's words (UTF-8, as written, in the file's order; '#' starts a
// comment). None when there is no file; a file that cannot be read throws
// FileError("Cannot open file <name>").
std::vector<std::string> ReadUserFunctionWords();

// Replaces the file with these words, one a line, making its folder when
// needed. The file is replaced whole or not at all; a failure throws
// FileError("Cannot create file <name>").
void SaveUserFunctionWords(std::span<const std::string> words);

// Our built-in list, UTF-8, in the list's order.
std::vector<std::string> BuiltInFunctionWordList();

// A lexicon that shares `dictionaries`' dictionaries and function words and
// adds the user's own; `dictionaries` itself when the user has none.
std::shared_ptr<const Lexicon> WithUserFunctionWords(std::shared_ptr<const Lexicon> dictionaries);

}  // namespace quillmark::semantics
