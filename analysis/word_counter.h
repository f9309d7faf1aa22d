#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_allocator.h"
#include "analysis/word_analysis.h"

namespace quillmark {

// Splits lines into cleaned words and counts each distinct word, so that a
// large text costs one pass and memory for its distinct words only.
class WordCounter {
public:
    WordCounter();

    // The words of one line (line breaks inside it are ordinary characters).
    void AddLine(std::string_view line);
    // The words of every line of a text by the line list rules.
    void AddText(std::string_view text);
    // The same for a text that arrives in parts of any size (a large file read
    // piece by piece): the parts, then EndText, count as AddText over the
    // parts joined. The parts need not outlive the call.
    void AddTextPart(std::string_view part);
    void EndText();

    // The distinct words with their multiplicities, in no particular order.
    std::vector<WordRun> TakeWords();

private:
    // A slot fits in half a cache line and holds a word of up to 16 bytes, the
    // common case, by itself; only longer words are kept in the arena. So a
    // word is found with one read from memory. All zero: a free slot.
    struct alignas(32) Slot {
        std::uint64_t head;  // the first eight bytes, zero-padded
        std::uint64_t rest;  // the next eight bytes, zero-padded, or the arena offset
        std::uint32_t tag;   // the high half of the word's hash
        std::uint32_t length;
        std::int64_t count;  // 0: the slot is free
    };
    static constexpr std::size_t kInlineLength = 16;

    // A word found but not yet counted. Its bytes are needed only when it is
    // longer than a slot holds; shorter words are their head and rest.
    struct Pending {
        const char* data;
        std::size_t length;
        std::uint64_t hash;
        std::uint64_t head;
        std::uint64_t rest;  // bytes 8..15 as in a slot
    };

    struct Piece {
        std::string_view bytes;
        bool hasDelimiters = false;
    };

    template <bool kTextRules>
    Piece Scan(std::string_view text);
    // Counts a piece of a line. `limit`: the end of the memory that the piece
    // lies in, for reading a few bytes past its end.
    void AddPiece(std::string_view piece, bool hasDelimiters, const char* limit);
    void AddCleanedPiece(std::string_view piece);
    void Enqueue(const Pending& word);
    void Drain();
    void Count(const Pending& word);
    Text WordOf(const Slot& slot) const;
    void Grow();

    using SlotTable = ZeroedArray<Slot>;
    SlotTable slots_;
    std::size_t used_ = 0;
    std::string arena_;  // the bytes of every distinct word too long for a slot

    // A word is counted only when kLag more words have been found after it,
    // and its slot is requested from memory when it is found: so the cache
    // misses of a large table overlap instead of following one another.
    static constexpr std::size_t kLag = 16;
    std::array<Pending, kLag> ring_{};
    std::size_t found_ = 0;
    std::size_t counted_ = 0;
    std::string scratch_;  // a long word being cleaned of delimiters

    // The frequent short words: a text's most frequent words make most of its
    // words, and a word found here is counted here at once, without hashing,
    // queueing or a visit to its slot. The counts move to the slots later.
    struct HotWord {
        std::uint64_t head = 0;
        std::uint32_t slotAndLength = kNoHotWord;  // slot << 4 | length; length is 0..8
        std::uint32_t count = 0;                   // not yet in the slot
    };
    static constexpr std::uint32_t kNoHotWord = UINT32_MAX;  // its length would be 15
    static std::size_t HotIndex(std::uint64_t head, std::size_t length) {
        return ((head + length) * 0x9E3779B97F4A7C15ULL) >> (64 - kHotBits);
    }
    void CoolDown();
    static constexpr int kHotBits = 14;
    std::vector<HotWord> hot_ = std::vector<HotWord>(std::size_t{1} << kHotBits);

    std::string carry_;       // a piece of a text that a part left unfinished
    bool textEnded_ = false;  // a NUL ended the text that arrives in parts
};

}  // namespace quillmark
