// The group of a word in an analysed text (see lemma_lookup.h).
#include "semantics/lemma_lookup.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace quillmark::semantics::detail {

bool IsOneWord(std::u16string_view lemma) {
    // Letters and digits, joined by single hyphens or apostrophes, as the
    // tokeniser keeps them together.
    bool afterJoiner = true;
    for (std::size_t i = 0; i < lemma.size();) {
        UChar32 c = 0;
        U16_NEXT(lemma.data(), i, lemma.size(), c);
        if (c == u'-' || c == u'\'') {
            if (afterJoiner) return false;
            afterJoiner = true;
        } else if (u_isUAlphabetic(c) || u_isdigit(c)) {
            afterJoiner = false;
        } else {
            return false;
        }
    }
    return !afterJoiner;
}

std::uint32_t ChooseLemma(std::span<const std::uint32_t> candidates, const LemmaUse& use) {
    std::uint32_t lemma = candidates.front();
    for (const std::uint32_t l : candidates.subspan(1)) {
        if (use.only[l] > use.only[lemma] ||
            (use.only[l] == use.only[lemma] && use.any[l] > use.any[lemma]))
            lemma = l;
    }
    return lemma;
}

namespace {

std::uint32_t GroupOfLemma(const TextAnalysis::Data& data, std::uint32_t lemma) {
    return lemma == WordTable::NotFound ? WordTable::NotFound : data.lemmaGroup[lemma];
}

std::uint32_t GroupOfStem(const TextAnalysis::Data& data, std::u16string_view stem) {
    const std::uint64_t hash = WordTable::Hash(stem);
    auto at = std::lower_bound(
        data.stems.begin(), data.stems.end(), hash,
        [](const TextAnalysis::Data::Stem& s, std::uint64_t h) { return s.hash < h; });
    for (; at != data.stems.end() && at->hash == hash; ++at) {
        if (data.StemText(*at) == stem)
            return data.stemGroup[static_cast<std::size_t>(at - data.stems.begin())];
    }
    return WordTable::NotFound;
}

}  // namespace

std::uint32_t GroupOf(const TextAnalysis::Data& data, std::u16string_view word, bool groupForms) {
    const std::uint32_t id = data.words.Find(word);
    if (!groupForms) return id;
    if (id != WordTable::NotFound) return data.wordGroup[id];
    // A word that is itself the lemma of a group is in that group, as the
    // text's own words are.
    if (const std::uint32_t own = GroupOfLemma(data, data.lemmas.Find(word));
        own != WordTable::NotFound)
        return own;
    if (data.lexicon == nullptr) return WordTable::NotFound;
    const LemmaCandidates found = data.lexicon->lemmatiser().Lookup(word);
    // Its candidates that the text knows; one it does not know has no group
    // and no say, and a text that has none of them has no group for the word.
    std::vector<std::uint32_t> known;
    bool offered = false;
    std::u16string scratch;
    ForEachUsableLemma(*data.lexicon, word, found, scratch, [&](std::u16string_view lemma) {
        offered = true;
        const std::uint32_t l = data.lemmas.Find(lemma);
        if (l != WordTable::NotFound && std::find(known.begin(), known.end(), l) == known.end())
            known.push_back(l);
    });
    if (offered) {
        if (known.empty()) return WordTable::NotFound;
        const std::uint32_t chosen = GroupOfLemma(data, ChooseLemma(known, data.lemmaUse));
        if (chosen != WordTable::NotFound) return chosen;
        // The lemma the text would give it heads no group: the candidate
        // that does and is used most.
        std::uint32_t best = WordTable::NotFound;
        for (const std::uint32_t l : known) {
            const std::uint32_t group = GroupOfLemma(data, l);
            if (group != WordTable::NotFound &&
                (best == WordTable::NotFound || data.groups[group].count > data.groups[best].count))
                best = group;
        }
        return best;
    }
    const std::u16string stem = NormaliseWord(found.stem);
    return GroupOfStem(data, stem.empty() ? word : std::u16string_view(stem));
}

}  // namespace quillmark::semantics::detail

namespace quillmark::semantics {

std::string TextAnalysis::HeadwordOf(std::string_view utf8Word) const {
    const std::uint32_t group = detail::GroupOf(*data_, NormaliseWord(FromUtf8(utf8Word)));
    if (group == detail::WordTable::NotFound) return {};
    return ToUtf8(data_->Headword(data_->groups[group]));
}

}  // namespace quillmark::semantics
