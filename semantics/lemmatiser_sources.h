#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lemmatiser.h"

// The dictionaries behind the lemmatiser, one class per source, so that each
// can be measured alone and the chain can be put together from what is there.
namespace quillmark::semantics {

// The kind of word a reading makes of a form, as far as the source tells.
enum class WordClass : std::uint8_t { Other, Noun, Adjective, Verb };

// One way a source reads a word form: the dictionary form it belongs to.
struct Reading {
    std::u16string lemma;  // normalised (lower case, ё as е)
    WordClass wordClass = WordClass::Other;
    // An imperative: beside any other reading of the same form it is the rare
    // one (домой is an adverb far more often than the imperative of домыть).
    bool imperative = false;
    bool operator==(const Reading&) const = default;
};

// One dictionary that turns a word form into its dictionary forms.
class LemmaSource {
public:
    virtual ~LemmaSource() = default;
    // The readings of a normalised word (lower case, ё as е), the source's
    // preferred first, one per lemma; empty when the source does not know the
    // word. Safe to call from several threads.
    virtual std::vector<Reading> Readings(std::u16string_view normalisedWord) const = 0;
    // The lemmas of Readings(), in their order.
    std::vector<std::u16string> Lemmas(std::u16string_view normalisedWord) const;
    // Every lemma Lemmas() could give for the word, and perhaps more, found
    // quickly: the chain skips a source whose answer could add nothing.
    virtual std::vector<std::u16string> PossibleLemmas(std::u16string_view normalisedWord) const {
        return Lemmas(normalisedWord);
    }
    virtual std::string_view Name() const = 0;
};

// Where Debian's packages put the dictionaries.
inline const std::filesystem::path ApertiumRussianAnalyser =
    "/usr/share/apertium/apertium-rus-ukr/rus-ukr.automorf.bin";
inline const std::filesystem::path HunspellRussianAffixes = "/usr/share/hunspell/ru_RU.aff";
inline const std::filesystem::path HunspellRussianWords = "/usr/share/hunspell/ru_RU.dic";

// Each returns nothing when its files are missing or unreadable.
std::unique_ptr<LemmaSource> OpenApertium(const std::filesystem::path& analyser);
std::unique_ptr<LemmaSource> OpenHunspell(const std::filesystem::path& affixes,
                                          const std::filesystem::path& words);

// Asks the sources in order: the first that knows the word gives its readings,
// and a later one adds only lemmas that no earlier source knows as words (a
// reading the earlier dictionary could not have ruled out). Of the readings
// together, an imperative gives way to any other reading; a form that is
// itself a dictionary word keeps its own lemma before another noun or
// adjective (verbs stay, for the text to decide); and a noun or adjective
// whose stem is not the form's gives way to one whose stem is (реки: река, not
// редкий). The Snowball stem is always added. No sources: the stemmer alone.
std::unique_ptr<Lemmatiser> MakeLemmatiserChain(std::vector<std::unique_ptr<LemmaSource>> sources);

// The chain over the installed dictionaries, opened now (a few tenths of a second).
std::unique_ptr<Lemmatiser> OpenInstalledChain();

class WordCache;
// Answers from `cache`; `open` makes the lemmatiser behind it on the first
// word the cache lacks, whose answers join the cache. Lemmatiser::OpenInstalled
// is the installed chain behind the process's cache.
std::unique_ptr<Lemmatiser> MakeCachingLemmatiser(
    std::shared_ptr<WordCache> cache, std::function<std::unique_ptr<Lemmatiser>()> open);

// The noun a normalised word is a form of when it is one of the adjectives
// become nouns that the dictionaries know only as adjectives (гостиной:
// гостиная, not гостиный); nothing otherwise.
std::optional<std::u16string> SubstantivisedNoun(std::u16string_view normalisedWord);

// The Snowball Russian stem of a normalised word. Safe from several threads.
std::u16string SnowballStem(std::u16string_view normalisedWord);

// Lower case by ICU and ё as е: the form every lemma is handed out in.
void NormaliseLemma(std::u16string& lemma);

}  // namespace quillmark::semantics
