#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "semantics/normaliser.h"
#include "semantics/semantic_analysis.h"
#include "semantics/word_table.h"

namespace quillmark::semantics {
namespace detail {

// How often, over the text's tokens, each lemma id is a word's only candidate
// and one of its candidates: the text's say in the choice of a word's lemma.
struct LemmaUse {
    std::vector<std::int64_t> only;
    std::vector<std::int64_t> any;
};

}  // namespace detail

// Word forms that go together: the forms of one lemma, or, for words no
// dictionary knows, the forms with one stem.
struct WordGroup {
    std::uint32_t lemma = detail::WordTable::NotFound;  // lemma id; NotFound for a stem group
    std::uint32_t firstWord = 0;  // its words in Data::groupWords, most frequent first
    std::uint32_t wordCount = 0;
    bool functionWord = false;
    std::int64_t count = 0;  // all forms together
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
    std::vector<std::uint32_t> groupWords;  // the word ids of each group, one group after another
    detail::WordTable lemmas;               // every lemma a word may take -> lemmaGroup
    std::vector<std::uint32_t> lemmaGroup;  // NotFound for a lemma no word chose
    detail::LemmaUse lemmaUse;              // by lemma id, for the look-up of other words
    // The stems of the words no dictionary knows, sorted by hash and then by
    // text (a stem's group is stemGroup at the same place); a sorted array
    // holds them in a third of a hash table's room.
    struct Stem {
        std::uint64_t hash;
        std::uint32_t offset;  // in stemChars
        std::uint32_t length;
    };
    std::vector<Stem> stems;
    std::u16string stemChars;
    std::vector<std::uint32_t> stemGroup;
    std::u16string_view StemText(const Stem& stem) const {
        return std::u16string_view(stemChars).substr(stem.offset, stem.length);
    }
    // Each word's candidate lemmas as the grouping found them (lemma ids in
    // the dictionaries' order, from candidateStart[word] to
    // candidateStart[word + 1]), and for a word without any the place of its
    // stem in `stems`: the checks read a word's lemmas here instead of asking
    // the dictionaries again.
    std::vector<std::uint32_t> candidateStart;
    std::vector<std::uint32_t> candidateLemmas;
    std::vector<std::uint32_t> wordStem;  // NotFound for a word with lemmas
    std::span<const std::uint32_t> CandidatesOf(std::uint32_t word) const {
        return std::span<const std::uint32_t>(candidateLemmas)
            .subspan(candidateStart[word], candidateStart[word + 1] - candidateStart[word]);
    }
    detail::TokenStream tokens;  // word ids in text order, sentences marked
    // The sentences that hold a word, counted by the pass whether or not it
    // keeps the word order.
    std::int64_t sentences = 0;
    TextMetrics metrics;
    // The words whose most frequent spelling has ё, by id (sorted), with which
    // е of the word are ё: a word is shown as the text writes it most often.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> writtenWithYo;

    // A word as the text writes it most often (lower case), in UTF-8.
    void AppendWritten(std::uint32_t word, std::string& out) const {
        const auto found = std::lower_bound(writtenWithYo.begin(), writtenWithYo.end(), word,
                                            [](const std::pair<std::uint32_t, std::uint64_t>& w,
                                               std::uint32_t id) { return w.first < id; });
        const std::uint64_t yo =
            found != writtenWithYo.end() && found->first == word ? found->second : 0;
        AppendWrittenUtf8(words.Word(word), yo, out);
    }

    // The lemma, or for a group no dictionary knows its most frequent form.
    std::u16string_view Headword(const WordGroup& g) const {
        return g.lemma != detail::WordTable::NotFound ? lemmas.Word(g.lemma)
                                                      : words.Word(groupWords[g.firstWord]);
    }
    std::span<const std::uint32_t> WordsOf(const WordGroup& g) const {
        return std::span<const std::uint32_t>(groupWords).subspan(g.firstWord, g.wordCount);
    }
};

namespace detail {

// Groups the words of a text and works out its metrics. `progress` gets 0..100.
std::shared_ptr<const TextAnalysis::Data> BuildAnalysis(
    const Lexicon& lexicon, WordTable words, const SpellingCounts& spellings, TokenStream tokens,
    std::int64_t characters, std::int64_t nonSpaceCharacters, std::int64_t sentences,
    std::stop_token stop, const std::function<void(int)>& progress);

// Fills in the readability figures of the metrics (their words already counted).
void MeasureReadability(const TextAnalysis::Data& data, TextMetrics& metrics);

// A text that arrives in parts is cut into chunks of about this size, large
// enough that the lanes seldom wait for each other, small enough that the
// chunks in flight (one a lane and the one being filled) take little room.
inline constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Gives the pages of freed memory back to the system. The allocator keeps
// what a long text's passes freed (the other lanes' vocabularies, the grouping's
// grown arrays) in its arenas, where it would stay in the process's memory
// while the rows take room of their own.
void ReturnFreePages();
// A text of at most this many distinct words frees too little for that to be
// worth the call (the window analyses short texts at every change).
inline constexpr std::size_t kFewWordsToTrim = 8192;

// The size of the chunks that the pass hands to its lanes (tests make it small).
void SetChunkSize(std::size_t bytes);

}  // namespace detail
}  // namespace quillmark::semantics
