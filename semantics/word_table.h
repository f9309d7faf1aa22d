#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::semantics::detail {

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
    std::uint32_t Intern(std::u16string_view word);
    // The id of `word`, or NotFound.
    std::uint32_t Find(std::u16string_view word) const;
    static constexpr std::uint32_t NotFound = 0xFFFFFFFF;

    std::size_t size() const { return entries_.size(); }
    std::u16string_view Word(std::uint32_t id) const {
        const Entry& e = entries_[id];
        return std::u16string_view(chars_).substr(e.offset, e.length);
    }
    std::int64_t Count(std::uint32_t id) const { return counts_[id]; }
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
    struct Probe;
    static std::uint64_t Hash(std::u16string_view word);
    std::size_t Locate(const Probe& probe) const;  // its slot, or the empty slot where it goes
    void Grow();

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::vector<std::int64_t> counts_;
    std::u16string chars_;
};

// The word ids of a text in order, with a mark where a sentence begins;
// stored in blocks so that growing never copies what is stored.
class IdStream {
public:
    static constexpr std::uint32_t SentenceMark = 0xFFFFFFFF;

    void Push(std::uint32_t id) {
        if (used_ == kBlock) NewBlock();
        blocks_.back()[used_++] = id;
        ++size_;
    }
    std::size_t size() const { return size_; }

    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t n = b + 1 == blocks_.size() ? used_ : kBlock;
            const std::uint32_t* block = blocks_[b].get();
            for (std::size_t i = 0; i < n; ++i) visit(block[i]);
        }
    }

private:
    static constexpr std::size_t kBlock = 1 << 18;
    void NewBlock() {
        blocks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kBlock));
        used_ = 0;
    }
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
    std::size_t used_ = kBlock;
    std::size_t size_ = 0;
};

}  // namespace quillmark::semantics::detail
