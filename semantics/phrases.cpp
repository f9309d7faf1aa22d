// Phrases of two or three words: consecutive words of one sentence whose
// first and last words are not function words, grouped by their words'
// groups (or by the words themselves when forms are not grouped).

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

#include "semantics/analysis_data.h"
#include "semantics/normaliser.h"
#include "semantics/row_order.h"

namespace quillmark::semantics {
namespace {

using Key = std::array<std::uint32_t, 3>;  // unused places hold 0

std::uint64_t Hash(const Key& key) {
    std::uint64_t h = (static_cast<std::uint64_t>(key[0]) << 32 | key[1]) * 0x9E3779B97F4A7C15ULL;
    h ^= (h >> 29) + key[2] * 0xBF58476D1CE4E5B9ULL;
    h *= 0x94D049BB133111EBULL;
    return h ^ (h >> 32);
}

// Counts of keys, by open addressing: a phrase count is one probe, mostly. A
// slot is 16 bytes, so a long text's many phrases take little room; a count
// of 0 marks a free slot, and a count fits 32 bits (a text of four thousand
// million words would not fit in memory as word ids anyway).
class KeyCounter {
public:
    struct Slot {
        Key key{};
        std::uint32_t count = 0;
    };

    explicit KeyCounter(std::size_t expected = 1024)
        : slots_(std::bit_ceil(std::max<std::size_t>(expected * 2, 1024))) {}

    // `n` is at least 1.
    void Add(const Key& key, std::int64_t n) {
        Slot& slot = Find(key);
        if (slot.count == 0) {
            if ((size_ + 1) * 2 > slots_.size()) {
                Grow();
                Add(key, n);
                return;
            }
            slot.key = key;
            ++size_;
        }
        slot.count += static_cast<std::uint32_t>(n);
    }
    // Its used slots, in no order; the counter is left empty.
    std::vector<Slot> TakeSlots() {
        std::vector<Slot> slots = std::move(slots_);
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [](const Slot& slot) { return slot.count == 0; }),
                    slots.end());
        slots_ = {};
        size_ = 0;
        return slots;
    }

private:
    // The key's slot, or the free slot where it would go.
    Slot& Find(const Key& key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.count == 0 || slot.key == key) return slot;
        }
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.count != 0) Add(slot.key, slot.count);
        }
    }
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// Calls visit(wording) for each window of `size` words inside one sentence
// whose first and last words are not function words.
template <typename Visit>
void ForEachPhrase(const TextAnalysis::Data& d, int size, Visit&& visit) {
    const std::uint8_t* function = d.wordIsFunction.data();
    std::uint32_t a = 0;  // the two words before the last one
    std::uint32_t b = 0;
    int filled = 0;
    d.tokens.ForEach([&](std::uint32_t id) {
        if (id == detail::IdStream::SentenceMark) {
            filled = 0;
            return;
        }
        if (filled < 3) ++filled;
        if (filled >= size && function[id] == 0) {
            const std::uint32_t first = size == 2 ? b : a;
            if (function[first] == 0) visit(size == 2 ? Key{b, id, 0} : Key{a, b, id});
        }
        a = b;
        b = id;
    });
}

}  // namespace

void TextAnalysis::ForEachPhraseRow(int wordCount, const CoreOptions& options,
                                    const std::function<void(const PhraseRow&)>& take) const {
    if (wordCount != 2 && wordCount != 3) return;
    const Data& d = *data_;
    const std::uint32_t* group = d.wordGroup.data();
    const auto phraseKey = [&](const Key& wording) {
        if (!options.groupForms) return wording;
        return Key{group[wording[0]], group[wording[1]], wordCount == 3 ? group[wording[2]] : 0};
    };

    // On a long text most phrases occur once: a first pass marks, in two bit
    // sets, the hashes of the phrases seen once and seen again, so that the
    // count keeps only phrases that may repeat, in a table sized for them.
    const bool filter = options.minRepeats >= 2 && d.tokens.size() > (1u << 20);
    std::vector<std::uint64_t> again;
    std::uint64_t mask = 0;
    std::size_t mayRepeat = 1024;
    if (filter) {
        const std::size_t bits =
            std::min<std::size_t>(std::bit_ceil(d.tokens.size() * 4), 1u << 30);
        std::vector<std::uint64_t> once(bits / 64, 0);
        again.assign(bits / 64, 0);
        mask = bits - 1;
        ForEachPhrase(d, wordCount, [&](const Key& wording) {
            const std::uint64_t bit = Hash(phraseKey(wording)) & mask;
            const std::uint64_t flag = 1ULL << (bit & 63);
            if (once[bit >> 6] & flag) again[bit >> 6] |= flag;
            once[bit >> 6] |= flag;
        });
        mayRepeat = 0;
        for (const std::uint64_t word : again) mayRepeat += std::popcount(word);
    }
    // Each phrase that may repeat has at least one wording.
    KeyCounter wordings(mayRepeat);
    ForEachPhrase(d, wordCount, [&](const Key& wording) {
        if (filter) {
            const std::uint64_t bit = Hash(phraseKey(wording)) & mask;
            if ((again[bit >> 6] & (1ULL << (bit & 63))) == 0) return;
        }
        wordings.Add(wording, 1);
    });
    again = {};

    // The wordings by phrase, the most frequent first, each phrase's count the
    // sum of its wordings'. Words hold no character below the space, so
    // comparing wordings word by word orders them as their texts. Their texts
    // are made only for the rows, so a long text's many phrases take little room.
    std::vector<KeyCounter::Slot> kept = wordings.TakeSlots();
    kept.shrink_to_fit();  // half the table was free room: give it back before the rows' texts
    const auto textLess = [&](const Key& x, const Key& y) {
        for (int i = 0; i < wordCount; ++i) {
            const std::u16string_view a = d.words.Word(x[i]);
            const std::u16string_view b = d.words.Word(y[i]);
            if (a != b) return a < b;
        }
        return false;
    };
    std::sort(kept.begin(), kept.end(), [&](const KeyCounter::Slot& x, const KeyCounter::Slot& y) {
        const Key px = phraseKey(x.key);
        const Key py = phraseKey(y.key);
        if (px != py) return px < py;
        return x.count != y.count ? x.count > y.count : textLess(x.key, y.key);
    });

    // One row per run of wordings of one phrase that occurs often enough.
    std::vector<std::uint32_t> firsts;  // where each row's wordings start in `kept`
    std::vector<std::int64_t> counts;
    for (std::size_t i = 0; i < kept.size();) {
        const Key phrase = phraseKey(kept[i].key);
        std::size_t end = i;
        std::int64_t count = 0;
        for (; end < kept.size() && phraseKey(kept[end].key) == phrase; ++end)
            count += kept[end].count;
        if (count >= options.minRepeats) {
            firsts.push_back(static_cast<std::uint32_t>(i));
            counts.push_back(count);
        }
        i = end;
    }
    std::u16string texts;  // the rows' phrases one after another
    std::vector<std::size_t> textStart;
    for (std::size_t r = 0; r < firsts.size(); ++r) {
        textStart.push_back(texts.size());
        for (int i = 0; i < wordCount; ++i) {
            if (i > 0) texts += u' ';
            texts += d.words.Word(kept[firsts[r]].key[i]);
        }
    }
    textStart.push_back(texts.size());
    std::vector<std::uint32_t> order(counts.size());
    std::vector<std::u16string_view> headwords(counts.size());
    for (std::uint32_t r = 0; r < counts.size(); ++r) {
        order[r] = r;
        headwords[r] =
            std::u16string_view(texts).substr(textStart[r], textStart[r + 1] - textStart[r]);
    }
    detail::RowOrder().Sort(order, counts, headwords);

    const std::int64_t words = d.metrics.words;
    // As the text writes it (ё), as the wordings below.
    const auto appendWording = [&](const Key& wording, std::string& out) {
        for (int w = 0; w < wordCount; ++w) {
            if (w > 0) out += ' ';
            d.AppendWritten(wording[w], out);
        }
    };
    PhraseRow row;
    for (const std::uint32_t r : order) {
        const Key phrase = phraseKey(kept[firsts[r]].key);
        row.phrase.clear();
        appendWording(kept[firsts[r]].key, row.phrase);
        row.count = counts[r];
        row.percent = words == 0 ? 0.0
                                 : static_cast<double>(row.count * wordCount) /
                                       static_cast<double>(words) * 100;
        row.wordings.clear();
        for (std::size_t i = firsts[r]; i < kept.size() && phraseKey(kept[i].key) == phrase; ++i) {
            FormCount wording{.form = {}, .count = kept[i].count};
            appendWording(kept[i].key, wording.form);
            row.wordings.push_back(std::move(wording));
        }
        take(row);
    }
}

std::vector<PhraseRow> TextAnalysis::Phrases(int wordCount, const CoreOptions& options) const {
    std::vector<PhraseRow> rows;
    ForEachPhraseRow(wordCount, options, [&rows](const PhraseRow& row) { rows.push_back(row); });
    return rows;
}

}  // namespace quillmark::semantics
