#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lemmatiser.h"
#include "text/threads.h"

namespace quillmark::semantics {

// What the analysis knows of words: the lemmatiser and the function words.
// Loading it opens the dictionaries, which takes a moment: load it once and
// share it. It is the one owner of that wait: the dictionaries open in the
// background, Ready() tells whether they have (never waiting), and
// WaitUntilReady() or the first use of the lemmatiser waits for them. Once
// loaded it is only read, from any number of threads.
class Lexicon {
public:
    using LemmatiserOpener = std::function<std::unique_ptr<Lemmatiser>()>;

    // The installed dictionaries and our own list of Russian function words.
    // It returns at once, the dictionaries opening in the background.
    static std::shared_ptr<Lexicon> LoadInstalled();
    // A lexicon from the parts given (tests).
    Lexicon(std::unique_ptr<Lemmatiser> lemmatiser, std::vector<std::u16string> functionWords);
    // A lexicon whose lemmatiser `open` makes on a thread of its own; when no
    // thread can be started, it is made in the first wait instead.
    Lexicon(LemmatiserOpener open, std::vector<std::u16string> functionWords);

    // Adds function words (normalised as words are: lower case, ё as е).
    // Call before the lexicon is shared.
    void AddFunctionWords(std::span<const std::u16string> words);
    // The same from a plain text file: UTF-8 (with or without a byte order
    // mark) when it is valid UTF-8, else windows-1251; one word per line, or
    // several split as a text is (at spaces, commas ...); '#' starts a comment
    // that runs to the end of its line. Throws Error("Cannot open file <name>").
    void AddFunctionWordsFromFile(const std::string& fileName);

    bool IsFunctionWord(std::u16string_view normalisedWord) const;

    // True once the dictionaries are open, or failed to open: a wait would
    // return at once. Never waits. False until the first wait when they open
    // there (no thread could be started).
    bool Ready() const;
    // Waits until the dictionaries are open; throws what opening them threw
    // (on every call: a failed lexicon stays failed).
    void WaitUntilReady() const;
    // Waits as WaitUntilReady does.
    const Lemmatiser& lemmatiser() const;

private:
    std::unique_ptr<Lemmatiser> given_;
    mutable BackgroundJob<std::unique_ptr<Lemmatiser>> opening_;
    mutable std::once_flag opened_;
    mutable const Lemmatiser* lemmatiser_ = nullptr;  // set once opened_
    std::vector<std::u16string> functionWords_;       // sorted
};

}  // namespace quillmark::semantics
