#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lemmatiser.h"

// The dictionaries behind the lemmatiser, one class per source, so that each
// can be measured alone and the chain can be put together from what is there.
namespace quillmark::semantics {

// One dictionary that turns a word form into its dictionary forms.
class LemmaSource {
public:
    virtual ~LemmaSource() = default;
    // The dictionary forms of a normalised word (lower case, ё as е), normalised
    // the same way, the source's preferred first, without repeats; empty when
    // the source does not know the word. Safe to call from several threads.
    virtual std::vector<std::u16string> Lemmas(std::u16string_view normalisedWord) const = 0;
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

// Asks the sources in order: the first that knows the word gives its lemmas,
// and a later one adds only lemmas that no earlier source knows as words (a
// reading the earlier dictionary could not have ruled out). The Snowball stem
// is always added. No sources: the stemmer alone.
std::unique_ptr<Lemmatiser> MakeLemmatiserChain(std::vector<std::unique_ptr<LemmaSource>> sources);

// The Snowball Russian stem of a normalised word. Safe from several threads.
std::u16string SnowballStem(std::u16string_view normalisedWord);

// Lower case by ICU and ё as е: the form every lemma is handed out in.
void NormaliseLemma(std::u16string& lemma);

}  // namespace quillmark::semantics
