#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/analysis_data.h"
#include "semantics/normaliser.h"

// The one answer to "which group of this text is a word in": the grouping of
// the text's own words (BuildAnalysis), the density's keywords and whatever
// else marks or counts a word's lemma in a text (the checks, the comparison,
// the editor's marks) all come here, so that they cannot disagree.
//
// A word of the text is in the group the grouping put it in. The grouping
// looks each word up in the dictionaries (Lexicon::lemmatiser, one function of
// the word alone), keeps the lemmas it may take (UsableLemmas), chooses one by
// the text (ChooseLemma), and then puts a word that is itself the lemma of a
// group into that group (начало joins the noun's forms even where the verb
// начать is more frequent), so that a headword names its own group. A word the
// text lacks is taken the same way: the group of the lemma it spells, else the
// lemma ChooseLemma takes among its candidates, else its stem's group.
namespace quillmark::semantics::detail {

// Calls use(lemma) for each lemma a normalised word may take, in the
// dictionaries' order, normalised as words are (two may then be one): a listed function
// word takes only lemmas that are function words too (им: он, оно, они), or
// else stands as its own lemma; a lemma that is not one word as the
// tokeniser finds words (a multiword's, an abbreviation's with its dot) is
// left out. `scratch` is room the caller keeps between calls.
template <typename Use>
void ForEachUsableLemma(const Lexicon& lexicon, std::u16string_view word,
                        const LemmaCandidates& found, std::u16string& scratch, Use&& use);

// The lemma of a word among its candidate lemma ids (in the dictionaries'
// order): the one most often the only lemma of the text's words, then the one
// most often among their lemmas, then the first offered.
std::uint32_t ChooseLemma(std::span<const std::uint32_t> candidates, const LemmaUse& use);

// The group of a normalised word in an analysed text, or WordTable::NotFound
// when the text has none of its forms. With groupForms false, a word's group
// is the word itself: its id in data.words.
std::uint32_t GroupOf(const TextAnalysis::Data& data, std::u16string_view normalisedWord,
                      bool groupForms = true);

// Whether a lemma is one word as the tokeniser finds words.
bool IsOneWord(std::u16string_view lemma);

template <typename Use>
void ForEachUsableLemma(const Lexicon& lexicon, std::u16string_view word,
                        const LemmaCandidates& found, std::u16string& scratch, Use&& use) {
    const bool functionWord = lexicon.IsFunctionWord(word);
    bool any = false;
    for (const std::u16string& lemma : found.lemmas) {
        NormaliseWordInto(lemma, scratch);
        if (scratch.empty() || !IsOneWord(scratch)) continue;
        if (functionWord && !lexicon.IsFunctionWord(scratch)) continue;
        any = true;
        use(std::u16string_view(scratch));
    }
    if (functionWord && !any) use(word);  // its own lemma
}

}  // namespace quillmark::semantics::detail
