#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmark::semantics::detail {

// Copies up to 12 units in fixed-size moves: a memcpy of a variable size is a
// call into the C library, once or twice for every word of the text.
inline void CopyUnits(void* to, const char16_t* from, std::size_t n) {
    auto* out = static_cast<char*>(to);
    const auto* in = reinterpret_cast<const char*>(from);
    if (n >= 4) {
        std::memcpy(out, in, 8);
        if (n >= 8) {
            std::memcpy(out + 8, in + 8, 8);
            out += 16;
            in += 16;
            n -= 8;
        } else {
            out += 8;
            in += 8;
            n -= 4;
        }
        if (n >= 4) {
            std::memcpy(out, in, 8);
            out += 8;
            in += 8;
            n -= 4;
        }
    }
    if (n >= 2) {
        std::memcpy(out, in, 4);
        out += 4;
        in += 4;
        n -= 2;
    }
    if (n == 1) std::memcpy(out, in, 2);
}

// Distinct strings with a dense id each and a count: the vocabulary of a text,
// its lemmas and stems. Open addressing over 32-byte slots that hold a short
// word itself, so that a look-up of a word of up to 12 units touches one
// cache line of the table.
class WordTable {
public:
    WordTable();

    // The id of `word`, added when new; Add also counts one occurrence.
    std::uint32_t Add(std::u16string_view word) {
        const std::uint32_t id = Intern(word);
        ++counts_[id];
        return id;
    }
    std::uint32_t Intern(std::u16string_view word) { return Intern(word, Hash(word)); }
    // The same with the word's Hash, after Prefetch of that hash: a caller
    // with many words asks the memory for the slots of the next ones while
    // it looks up this one.
    // A word the table holds is found inline; only a new one costs a call.
    std::uint32_t Intern(std::u16string_view word, std::uint64_t hash) {
        const Probe probe(word, hash);
        Slot& slot = slots_[Locate(probe)];
        if (slot.idPlusOne != 0) return slot.idPlusOne - 1;
        return Insert(probe, slot);
    }
    std::uint32_t Add(std::u16string_view word, std::uint64_t hash) {
        const std::uint32_t id = Intern(word, hash);
        ++counts_[id];
        return id;
    }
    static std::uint64_t Hash(std::u16string_view word);
    [[gnu::always_inline]] void Prefetch(std::uint64_t hash) const {
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    // The id of `word`, or NotFound.
    std::uint32_t Find(std::u16string_view word) const;
    static constexpr std::uint32_t NotFound = 0xFFFFFFFF;

    std::size_t size() const { return entries_.size(); }
    std::u16string_view Word(std::uint32_t id) const {
        const Entry& e = entries_[id];
        return std::u16string_view(chars_).substr(e.offset, e.length);
    }
    std::int64_t Count(std::uint32_t id) const { return counts_[id]; }
    // Asks the memory for a word's place and count, and once they have come
    // (a later call), for its text.
    [[gnu::always_inline]] void PrefetchEntry(std::uint32_t id) const {
        __builtin_prefetch(&entries_[id]);
        __builtin_prefetch(&counts_[id]);
    }
    [[gnu::always_inline]] void PrefetchText(std::uint32_t id) const {
        __builtin_prefetch(&chars_[entries_[id].offset]);
    }
    void AddCount(std::uint32_t id, std::int64_t count) { counts_[id] += count; }

private:
    static constexpr std::size_t kInline = 12;
    struct alignas(32) Slot {
        std::uint32_t idPlusOne = 0;  // 0: empty
        std::uint16_t length = 0;
        std::uint16_t tag = 0;        // more bits of the hash
        char16_t text[kInline] = {};  // the word when it fits, zero-padded
    };
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // A slot holds lengths up to 65535; longer words are compared in full.
    static std::uint16_t ShortLength(std::size_t length) {
        return static_cast<std::uint16_t>(length < 0xFFFF ? length : 0xFFFF);
    }
    // A word ready for comparison with slots: its hash, and its units
    // zero-padded to the inline size when it fits.
    struct Probe {
        explicit Probe(std::u16string_view word) : Probe(word, Hash(word)) {}
        Probe(std::u16string_view word, std::uint64_t hash) : word(word), hash(hash) {
            if (word.size() <= kInline) CopyUnits(padded, word.data(), word.size());
        }
        std::u16string_view word;
        std::uint64_t hash;
        std::uint64_t padded[3] = {};
    };
    // The word's slot, or the empty slot where it goes.
    std::size_t Locate(const Probe& probe) const {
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
    std::uint32_t Insert(const Probe& probe, Slot& slot);
    void Grow();

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::vector<std::int64_t> counts_;
    std::u16string chars_;
};

inline std::uint64_t WordTable::Hash(std::u16string_view word) {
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
        CopyUnits(&chunk, p, n);
        h = (h ^ chunk) * 0xC4CEB9FE1A85EC53ULL;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ULL;
    h ^= h >> 32;
    return h;
}

// How often words were written with ё, by word id and which е of the word
// were ё (see NormaliseWordInto): few words are, so a hash map holds them.
class SpellingCounts {
public:
    void Add(std::uint32_t id, std::uint64_t yo, std::int64_t count = 1) {
        counts_[Key{id, yo}] += count;
    }
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& [key, count] : counts_) visit(key.id, key.yo, count);
    }

private:
    struct Key {
        std::uint32_t id;
        std::uint64_t yo;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.yo * 0x9E3779B97F4A7C15ULL ^ k.id);
        }
    };
    std::unordered_map<Key, std::int64_t, KeyHash> counts_;
};

// The word ids of a text in order, with a mark where a sentence begins. Ids
// are stored as variable-length numbers (7 bits a byte): the frequent words
// come early in a text and have small ids, so most take one or two bytes.
// Blocks keep growing from copying what is stored.
class IdStream {
public:
    static constexpr std::uint32_t SentenceMark = 0xFFFFFFFF;

    void Push(std::uint32_t id) {
        if (used_ + 5 > kBlock || shrunk_) NewBlock();
        // The mark is 0, an id is stored as id + 1.
        std::uint64_t value = id == SentenceMark ? 0 : static_cast<std::uint64_t>(id) + 1;
        std::uint8_t* out = blocks_.back().get() + used_;
        while (value >= 0x80) {
            *out++ = static_cast<std::uint8_t>(value | 0x80);
            value >>= 7;
        }
        *out++ = static_cast<std::uint8_t>(value);
        used_ = static_cast<std::size_t>(out - blocks_.back().get());
        ++size_;
    }
    std::size_t size() const { return size_; }

    // Frees the unused end of the last block, once nothing more is pushed: a
    // text of many chunks would otherwise keep half a block a chunk.
    void Shrink() {
        if (blocks_.empty() || used_ == kBlock) return;
        auto last = std::make_unique_for_overwrite<std::uint8_t[]>(used_);
        std::memcpy(last.get(), blocks_.back().get(), used_);
        blocks_.back() = std::move(last);
        shrunk_ = true;
    }

    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::uint8_t* in = blocks_[b].get();
            const std::uint8_t* end = in + (b + 1 == blocks_.size() ? used_ : lengths_[b]);
            while (in < end) {
                std::uint64_t value = *in & 0x7F;
                for (int shift = 7; *in++ & 0x80; shift += 7)
                    value |= static_cast<std::uint64_t>(*in & 0x7F) << shift;
                visit(value == 0 ? SentenceMark : static_cast<std::uint32_t>(value - 1));
            }
        }
    }

private:
    static constexpr std::size_t kBlock = 1 << 18;
    void NewBlock() {
        if (!blocks_.empty()) lengths_.push_back(used_);
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock));
        used_ = 0;
        shrunk_ = false;
    }
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::vector<std::size_t> lengths_;  // bytes used in each full block
    std::size_t used_ = kBlock;
    bool shrunk_ = false;  // the last block is only used_ bytes long
    std::size_t size_ = 0;
};

// The word ids of a text as the pass over it left them: the streams of its
// chunks in order, each with the map from its lane's ids to the text's ids
// (none for the lane whose vocabulary became the text's). Mapping while
// reading spares rewriting every id of a long text after the pass.
class TokenStream {
public:
    using IdMap = std::shared_ptr<const std::vector<std::uint32_t>>;

    void Append(std::unique_ptr<IdStream> chunk, IdMap map) {
        size_ += chunk->size();
        chunks_.push_back({std::move(chunk), std::move(map)});
    }
    // Ids and sentence marks.
    std::size_t size() const { return size_; }

    // The ids in text order, with a mark before each sentence but the first.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        bool started = false;
        for (const Chunk& chunk : chunks_) {
            const std::uint32_t* map = chunk.map ? chunk.map->data() : nullptr;
            chunk.ids->ForEach([&](std::uint32_t id) {
                if (id == IdStream::SentenceMark) {
                    if (started) visit(id);
                    return;
                }
                started = true;
                visit(map != nullptr ? map[id] : id);
            });
        }
    }

private:
    struct Chunk {
        std::unique_ptr<IdStream> ids;
        IdMap map;
    };
    std::vector<Chunk> chunks_;
    std::size_t size_ = 0;
};

}  // namespace quillmark::semantics::detail
