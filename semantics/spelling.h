#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Spelling by Hunspell's dictionaries: the Russian one (hunspell-ru) for
// Cyrillic words, the English one (hunspell-en-us) for Latin words when it is
// installed. Words are UTF-16 as written in the text.
namespace quillmark::semantics {

// One Hunspell dictionary. Hunspell keeps working buffers in its object, so
// every call into it is made under a lock; a quick reading of the dictionary's
// own files turns most unknown words down before they reach Hunspell.
class SpellingDictionary {
public:
    // Nothing when the files are missing, unreadable or not in UTF-8.
    static std::unique_ptr<SpellingDictionary> Open(const std::filesystem::path& affixes,
                                                    const std::filesystem::path& words);
    ~SpellingDictionary();
    SpellingDictionary(const SpellingDictionary&) = delete;
    SpellingDictionary& operator=(const SpellingDictionary&) = delete;

    // Whether the dictionary accepts the word as written; ё and е count as one
    // letter, so either spelling passes where the dictionary has the other.
    bool Accepts(std::u16string_view word) const;
    // The same for a candidate of the suggestions in lower case (without ё):
    // the spelling the dictionary accepts (with a capital for a name), or empty.
    std::u16string AcceptedSpelling(std::u16string_view lowerWord) const;

private:
    struct State;
    explicit SpellingDictionary(std::unique_ptr<State> state);
    bool MayAccept(std::u16string_view lowerWord) const;
    bool Spell(std::u16string_view word) const;
    std::unique_ptr<State> state_;
};

// What the spelling check says of one word.
enum class SpellingVerdict {
    Correct,
    Misspelled,
    // Never checked: a word with a digit, an abbreviation in capitals, a word in
    // a script no installed dictionary reads, or one that mixes alphabets.
    Unchecked,
};

// The spelling dictionaries of the checks. Once made it is only read, from
// any number of threads.
class Speller {
public:
    // The installed dictionaries. It returns at once: they open on a thread of
    // their own, and the first question waits for them.
    static std::shared_ptr<const Speller> LoadInstalled();
    // The installed dictionaries, opened once for the whole process and shared
    // by every caller: the window's pages, its editor and the command line.
    static std::shared_ptr<const Speller> Installed();
    // Either may be missing (tests, a system without the dictionary).
    Speller(std::unique_ptr<SpellingDictionary> russian,
            std::unique_ptr<SpellingDictionary> english);
    ~Speller();

    // The dictionaries; null when not installed.
    const SpellingDictionary* russian() const;
    const SpellingDictionary* english() const;
    // Whether each is installed; the installed dictionaries' answer is cached.
    bool HasRussian() const;
    bool HasEnglish() const;

    // One word of a text as written (a hyphenated compound is one word).
    SpellingVerdict Check(std::u16string_view word) const;

    // Up to `most` corrections of a misspelled word, the likeliest first: the
    // word typed in the other keyboard layout; then the common slips of one
    // letter (a letter swapped with its neighbour, doubled or dropped, ь and ъ,
    // confusable vowels and consonants, keys next to each other); then any
    // one letter dropped, added or changed; then two confusable letters, or
    // the word split in two. A capital at its start stays.
    std::vector<std::u16string> Suggest(std::u16string_view word, std::size_t most = 5) const;

    // The dictionaries, once loaded (public for the opener of the installed ones).
    struct Loaded;

private:
    SpellingVerdict CheckNow(std::u16string_view word) const;
    const Loaded& Dictionaries() const;
    struct Loading;
    std::unique_ptr<Loading> loading_;
};

// Where Debian's packages put the dictionaries.
inline const std::filesystem::path HunspellEnglishAffixes = "/usr/share/hunspell/en_US.aff";
inline const std::filesystem::path HunspellEnglishWords = "/usr/share/hunspell/en_US.dic";

// The user's own dictionary: words that are never misspelled, whatever the
// dictionaries say. Compared in normalised form (lower case, ё as е).
class UserDictionary {
public:
    UserDictionary() = default;
    explicit UserDictionary(std::span<const std::u16string> words);

    // A plain text file, one word a line, read as the function words file is
    // (UTF-8 or windows-1251, '#' starts a comment). Throws
    // Error("Cannot open file <name>").
    static UserDictionary FromFile(const std::string& fileName);
    // The default file when it exists, else an empty dictionary.
    static UserDictionary FromDefaultFile();

    bool Contains(std::u16string_view normalisedWord) const;
    bool empty() const { return words_.empty(); }

private:
    std::vector<std::u16string> words_;  // normalised, sorted
};

// quillmark/dictionary.txt in the user's data folder: $XDG_DATA_HOME, else
// ~/.local/share. Empty when neither is known.
std::filesystem::path DefaultUserDictionaryPath();

}  // namespace quillmark::semantics
