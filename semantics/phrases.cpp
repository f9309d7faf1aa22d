// Phrases of two or three words: consecutive words of one sentence whose
// first and last words are not function words, grouped by their words'
// groups (or by the words themselves when forms are not grouped).

#include <array>
#include <bit>
#include <unordered_map>

#include "semantics/analysis_data.h"
#include "semantics/normaliser.h"
#include "semantics/row_order.h"

namespace quillmark::semantics {
namespace {

using Key = std::array<std::uint32_t, 3>;  // unused places hold 0

struct KeyHash {
    std::size_t operator()(const Key& key) const {
        std::uint64_t h =
            (static_cast<std::uint64_t>(key[0]) << 32 | key[1]) * 0x9E3779B97F4A7C15ULL;
        h ^= (h >> 29) + key[2] * 0xBF58476D1CE4E5B9ULL;
        h *= 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

// Calls visit(wording) for each window of `size` words inside one sentence
// whose first and last words are not function words.
template <typename Visit>
void ForEachPhrase(const TextAnalysis::Data& d, int size, Visit&& visit) {
    Key window{};
    int filled = 0;
    d.tokens.ForEach([&](std::uint32_t id) {
        if (id == detail::IdStream::SentenceMark) {
            filled = 0;
            return;
        }
        window[0] = window[1];
        window[1] = window[2];
        window[2] = id;
        if (filled < 3) ++filled;
        if (filled < size) return;
        Key wording{};
        for (int i = 0; i < size; ++i) wording[i] = window[3 - size + i];
        const auto function = [&](std::uint32_t w) {
            return d.groups[d.wordGroup[w]].functionWord;
        };
        if (function(wording[0]) || function(wording[size - 1])) return;
        visit(wording);
    });
}

}  // namespace

std::vector<PhraseRow> TextAnalysis::Phrases(int wordCount, const CoreOptions& options) const {
    if (wordCount != 2 && wordCount != 3) return {};
    const Data& d = *data_;
    const auto phraseKey = [&](const Key& wording) {
        Key key{};
        for (int i = 0; i < wordCount; ++i) {
            key[i] = options.groupForms ? d.wordGroup[wording[i]] : wording[i];
        }
        return key;
    };

    // On a long text most phrases occur once: a first pass marks, in two bit
    // sets, the hashes of the phrases seen once and seen again, so that the
    // count keeps only phrases that may repeat.
    const bool filter = options.minRepeats >= 2 && d.tokens.size() > (1u << 20);
    std::vector<std::uint64_t> once;
    std::vector<std::uint64_t> again;
    std::uint64_t mask = 0;
    if (filter) {
        const std::size_t bits =
            std::min<std::size_t>(std::bit_ceil(d.tokens.size() * 4), 1u << 28);
        once.assign(bits / 64, 0);
        again.assign(bits / 64, 0);
        mask = bits - 1;
        ForEachPhrase(d, wordCount, [&](const Key& wording) {
            const std::uint64_t bit = KeyHash{}(phraseKey(wording)) & mask;
            const std::uint64_t flag = 1ULL << (bit & 63);
            if (once[bit >> 6] & flag) again[bit >> 6] |= flag;
            once[bit >> 6] |= flag;
        });
        once.clear();
        once.shrink_to_fit();
    }
    std::unordered_map<Key, std::int64_t, KeyHash> wordings;
    ForEachPhrase(d, wordCount, [&](const Key& wording) {
        if (filter) {
            const std::uint64_t bit = KeyHash{}(phraseKey(wording)) & mask;
            if ((again[bit >> 6] & (1ULL << (bit & 63))) == 0) return;
        }
        ++wordings[wording];
    });

    struct Phrase {
        std::int64_t count = 0;
        std::vector<std::pair<std::int64_t, std::u16string>> wordings;
    };
    std::unordered_map<Key, Phrase, KeyHash> phrases;
    for (const auto& [wording, count] : wordings) {
        phrases[phraseKey(wording)].count += count;
    }
    std::u16string text;
    for (const auto& [wording, count] : wordings) {
        Phrase& phrase = phrases[phraseKey(wording)];
        if (phrase.count < options.minRepeats) continue;
        text.clear();
        for (int i = 0; i < wordCount; ++i) {
            if (i > 0) text += u' ';
            text += d.words.Word(wording[i]);
        }
        phrase.wordings.emplace_back(count, text);
    }
    wordings.clear();

    std::vector<Phrase*> kept;
    for (auto& [key, phrase] : phrases) {
        if (phrase.count < options.minRepeats || phrase.wordings.empty()) continue;
        std::sort(phrase.wordings.begin(), phrase.wordings.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        kept.push_back(&phrase);
    }
    std::vector<std::uint32_t> order(kept.size());
    std::vector<std::int64_t> counts(kept.size());
    std::vector<std::u16string_view> headwords(kept.size());
    for (std::uint32_t i = 0; i < kept.size(); ++i) {
        order[i] = i;
        counts[i] = kept[i]->count;
        headwords[i] = kept[i]->wordings.front().second;
    }
    detail::RowOrder().Sort(order, counts, headwords);

    std::vector<PhraseRow> rows;
    rows.reserve(order.size());
    const std::int64_t words = d.metrics.words;
    for (const std::uint32_t i : order) {
        const Phrase& phrase = *kept[i];
        PhraseRow row;
        row.phrase = ToUtf8(phrase.wordings.front().second);
        row.count = phrase.count;
        row.percent = words == 0 ? 0.0
                                 : static_cast<double>(phrase.count * wordCount) /
                                       static_cast<double>(words) * 100;
        for (const auto& [count, wording] : phrase.wordings) {
            row.wordings.push_back({ToUtf8(wording), count});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace quillmark::semantics
