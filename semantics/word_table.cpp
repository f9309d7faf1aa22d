#include "semantics/word_table.h"

#include <algorithm>
#include <cstring>

namespace quillmark::semantics::detail {

namespace {

// A slot holds lengths up to 65535; longer words are compared in full.
std::uint16_t ShortLength(std::size_t length) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF));
}

}  // namespace

// A word ready for comparison with slots: its hash, and its units zero-padded
// to the inline size when it fits.
struct WordTable::Probe {
    explicit Probe(std::u16string_view word) : Probe(word, Hash(word)) {}
    Probe(std::u16string_view word, std::uint64_t hash) : word(word), hash(hash) {
        if (word.size() <= kInline) CopyUnits(padded, word.data(), word.size());
    }
    std::u16string_view word;
    std::uint64_t hash;
    std::uint64_t padded[3] = {};
};

WordTable::WordTable() : slots_(512) {}

std::size_t WordTable::Locate(const Probe& probe) const {
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint16_t>(probe.hash >> 48);
    const std::size_t length = probe.word.size();
    const std::uint16_t shortLength = ShortLength(length);
    for (std::size_t i = probe.hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.idPlusOne == 0) return i;
        if (slot.tag != tag || slot.length != shortLength) continue;
        if (length <= kInline) {
            std::uint64_t text[3];
            std::memcpy(text, slot.text, sizeof text);
            if (text[0] == probe.padded[0] && text[1] == probe.padded[1] &&
                text[2] == probe.padded[2]) {
                return i;
            }
        } else if (Word(slot.idPlusOne - 1) == probe.word) {
            return i;
        }
    }
}

std::uint32_t WordTable::Find(std::u16string_view word) const {
    const Slot& slot = slots_[Locate(Probe(word))];
    return slot.idPlusOne == 0 ? NotFound : slot.idPlusOne - 1;
}

std::uint32_t WordTable::Intern(std::u16string_view word, std::uint64_t hash) {
    const Probe probe(word, hash);
    Slot& slot = slots_[Locate(probe)];
    if (slot.idPlusOne != 0) return slot.idPlusOne - 1;
    const auto id = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(
        {static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(word.size())});
    counts_.push_back(0);
    chars_.append(word);
    slot.idPlusOne = id + 1;
    slot.length = ShortLength(word.size());
    slot.tag = static_cast<std::uint16_t>(probe.hash >> 48);
    if (word.size() <= kInline) std::memcpy(slot.text, probe.padded, sizeof slot.text);
    // Linear probing stays short below three quarters full.
    if (entries_.size() * 4 > slots_.size() * 3) Grow();
    return id;
}

void WordTable::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.idPlusOne == 0) continue;
        const Probe probe(Word(slot.idPlusOne - 1));
        slots_[Locate(probe)] = slot;
    }
}

}  // namespace quillmark::semantics::detail
