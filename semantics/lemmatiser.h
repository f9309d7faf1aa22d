#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::semantics {

// What the dictionaries say of one normalised word (lower case, ё as е).
struct LemmaCandidates {
    // Dictionary forms the word can be a form of, the source's preferred first;
    // empty when no dictionary knows the word. The analysis picks the one
    // already most frequent in the text. Lemmas are normalised like the words
    // (lower case, ё as е), so a lemma can be compared with the text's words.
    std::vector<std::u16string> lemmas;
    // The Snowball stem: the grouping key of a word no dictionary knows. It is
    // never shown to the user.
    std::u16string stem;
};

// Word forms to dictionary forms: Apertium's Russian analyser first, with the
// readings Hunspell's Russian dictionary adds for words Apertium lacks (many
// adjectives and verbs), then the Snowball stemmer for the rest.
// A dictionary that is not installed is left out of the chain (the stemmer
// alone at worst): opening never fails. The sources are in
// semantics/lemmatiser_sources.h.
class Lemmatiser {
public:
    virtual ~Lemmatiser() = default;
    // Safe to call from several threads at once.
    virtual LemmaCandidates Lookup(std::u16string_view normalisedWord) const = 0;

    // The chain over the dictionaries installed on the system; loading takes a
    // few hundred milliseconds, so open it once and share it.
    static std::unique_ptr<Lemmatiser> OpenInstalled();
    // No dictionaries: every word is its own lemma-less group keyed by itself.
    static std::unique_ptr<Lemmatiser> Identity();
};

}  // namespace quillmark::semantics
