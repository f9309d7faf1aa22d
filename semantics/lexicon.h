#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lemmatiser.h"

namespace quillmark::semantics {

// What the analysis knows of words: the lemmatiser and the function words.
// Loading it opens the dictionaries, which takes a moment: load it once and
// share it. Once loaded it is only read, from any number of threads.
class Lexicon {
public:
    // The installed dictionaries and our own list of Russian function words.
    // It returns at once: the dictionaries open on a thread of their own, and
    // the first look-up waits for them.
    static std::shared_ptr<Lexicon> LoadInstalled();
    // A lexicon from the parts given (tests).
    Lexicon(std::unique_ptr<Lemmatiser> lemmatiser, std::vector<std::u16string> functionWords);

    // Adds function words (normalised as words are: lower case, ё as е).
    // Call before the lexicon is shared.
    void AddFunctionWords(std::span<const std::u16string> words);
    // The same from a plain text file: UTF-8 (with or without a byte order
    // mark) when it is valid UTF-8, else windows-1251; one word per line, or
    // several split as a text is (at spaces, commas ...); '#' starts a comment
    // that runs to the end of its line. Throws Error("Cannot open file <name>").
    void AddFunctionWordsFromFile(const std::string& fileName);

    bool IsFunctionWord(std::u16string_view normalisedWord) const;
    const Lemmatiser& lemmatiser() const { return *lemmatiser_; }

private:
    std::unique_ptr<Lemmatiser> lemmatiser_;
    std::vector<std::u16string> functionWords_;  // sorted
};

}  // namespace quillmark::semantics
