#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "semantics/semantic_analysis.h"
#include "semantics/word_table.h"

namespace quillmark::semantics {

// Word forms that go together: the forms of one lemma, or, for words no
// dictionary knows, the forms with one stem.
struct WordGroup {
    std::u16string headword;  // the lemma, or the most frequent form
    std::int64_t count = 0;   // all forms together
    bool functionWord = false;
    std::vector<std::uint32_t> words;  // word ids, most frequent first
};

// Everything the views of a TextAnalysis are made from. It is built once and
// then only read.
struct TextAnalysis::Data {
    // Kept for the look-up of keyword forms that the text lacks; the lexicon
    // outlives every analysis made with it.
    const Lexicon* lexicon = nullptr;
    detail::WordTable words;               // normalised words and their counts
    std::vector<std::uint32_t> wordGroup;  // word id -> group id
    std::vector<std::uint8_t>
        wordIsFunction;  // word id -> 1 for a function word (its group's flag)
    std::vector<WordGroup> groups;
    detail::WordTable lemmas;               // lemma -> group (lemmaGroup)
    std::vector<std::uint32_t> lemmaGroup;  // NotFound for a lemma no word chose
    detail::WordTable stems;                // stem -> group of a word no dictionary knows
    std::vector<std::uint32_t> stemGroup;
    detail::IdStream tokens;  // word ids in text order, sentences marked
    TextMetrics metrics;
};

namespace detail {

// Groups the words of a text and works out its metrics. `progress` gets 0..100.
std::shared_ptr<const TextAnalysis::Data> BuildAnalysis(const Lexicon& lexicon, WordTable words,
                                                        IdStream tokens, std::int64_t characters,
                                                        std::int64_t nonSpaceCharacters,
                                                        std::stop_token stop,
                                                        const std::function<void(int)>& progress);

// The size of the chunks that the pass hands to its lanes (tests make it small).
void SetChunkSize(std::size_t bytes);

// The group of a keyword's normalised word in an analysed text, or NotFound.
std::uint32_t GroupOfWord(const TextAnalysis::Data& data, std::u16string_view word);

}  // namespace detail
}  // namespace quillmark::semantics
