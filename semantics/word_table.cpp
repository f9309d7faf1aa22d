/*
 * Builds and extends the open-addressed slot table: lookup without insertion, storing a new word's
 * text, id and slot, and doubling the slots once they pass three quarters full.
 */
#include "semantics/word_table.h"

#include <algorithm>
#include <cstring>

namespace quillmark::semantics::detail {

// 512 is a power of two, as the mask in Locate and Prefetch needs; Grow keeps it one by doubling.
WordTable::WordTable() : slots_(512) {}

std::uint32_t WordTable::Find(std::u16string_view word) const {
    const Slot& slot = slots_[Locate(Probe(word))];
    return slot.idPlusOne == 0 ? NotFound : slot.idPlusOne - 1;
}

std::uint32_t WordTable::Insert(const Probe& probe, Slot& slot) {
    const std::u16string_view word = probe.word;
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

// With 512 slots, the 385th word triggers this (1540 > 1536). Each word is probed again from its
// stored text, as a slot keeps only 16 bits of the hash.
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
