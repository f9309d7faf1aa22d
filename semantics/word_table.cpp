#include "semantics/word_table.h"

#include <cstring>

namespace quillmark::semantics::detail {

WordTable::WordTable() : slots_(1024, 0) {}

std::uint64_t WordTable::Hash(std::u16string_view word) {
    // Four units at a time, then a final mix: words are short.
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ word.size();
    const char16_t* p = word.data();
    std::size_t n = word.size();
    while (n >= 4) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 29;
        p += 4;
        n -= 4;
    }
    if (n > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, n * 2);
        h = (h ^ chunk) * 0xC4CEB9FE1A85EC53ULL;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ULL;
    h ^= h >> 32;
    return h;
}

std::uint32_t WordTable::Find(std::u16string_view word) const {
    const std::uint64_t hash = Hash(word);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = slots_[i];
        if (slot == 0) return NotFound;
        const Entry& e = entries_[slot - 1];
        if (e.hash == hash && Word(slot - 1) == word) return slot - 1;
    }
}

std::uint32_t WordTable::Insert(std::u16string_view word, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = slots_[i];
        if (slot == 0) {
            const auto id = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back({hash, static_cast<std::uint32_t>(chars_.size()),
                                static_cast<std::uint32_t>(word.size()), 0});
            chars_.append(word);
            slots_[i] = id + 1;
            if (entries_.size() * 2 > slots_.size()) Grow();
            return id;
        }
        const Entry& e = entries_[slot - 1];
        if (e.hash == hash && e.length == word.size() &&
            std::memcmp(chars_.data() + e.offset, word.data(), word.size() * 2) == 0) {
            return slot - 1;
        }
    }
}

std::uint32_t WordTable::Intern(std::u16string_view word) { return Insert(word, Hash(word)); }

std::uint32_t WordTable::Add(std::u16string_view word) {
    const std::uint32_t id = Insert(word, Hash(word));
    ++entries_[id].count;
    return id;
}

void WordTable::Grow() {
    std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        std::size_t i = entries_[id].hash & mask;
        while (slots[i] != 0) i = (i + 1) & mask;
        slots[i] = id + 1;
    }
    slots_.swap(slots);
}

}  // namespace quillmark::semantics::detail
