#include "analysis/word_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmark {
namespace {

// kKeep and kDelimiter are 0 and 1 so that a scan can OR them together to
// learn whether a piece needs cleaning.
enum ByteClass : std::uint8_t { kKeep = 0, kDelimiter = 1, kSpace, kLineBreak, kEnd };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (const char c : WordDelimiters) classes[static_cast<unsigned char>(c)] = kDelimiter;
    classes[' '] = kSpace;
    return classes;
}

// Within one line a CR, LF or NUL is an ordinary character; in a text CR and
// LF end the line and NUL ends the text.
constexpr std::array<std::uint8_t, 256> kLineClasses = MakeClasses();
constexpr std::array<std::uint8_t, 256> kTextClasses = [] {
    std::array<std::uint8_t, 256> classes = MakeClasses();
    classes['\r'] = kLineBreak;
    classes['\n'] = kLineBreak;
    classes[0] = kEnd;
    return classes;
}();

constexpr std::size_t kInitialSlots = 1024;
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMixer = 0xD6E8FEB86659FD93ULL;

inline std::uint64_t LoadPartial(const char* data, std::size_t length) {
    std::uint64_t value = 0;
    std::memcpy(&value, data, length < 8 ? length : 8);
    return value;
}

// The low `n` bytes of a 64-bit value, for n = 0..8.
constexpr std::array<std::uint64_t, 9> kByteMasks = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t n = 0; n < 8; ++n) masks[n] = (std::uint64_t{1} << (8 * n)) - 1;
    masks[8] = ~std::uint64_t{0};
    return masks;
}();

// Up to eight bytes from `data`, zero-padded. When eight bytes can be read
// within `limit`, one load and a mask do it.
inline std::uint64_t LoadUpTo8(const char* data, std::size_t length, const char* limit) {
    if constexpr (std::endian::native == std::endian::little) {
        if (limit - data >= 8) {
            std::uint64_t value;
            std::memcpy(&value, data, 8);
            return value & kByteMasks[length < 8 ? length : 8];
        }
    }
    return LoadPartial(data, length);
}

inline std::uint64_t Mix(std::uint64_t value) {
    value *= kMixer;
    return value ^ (value >> 32);
}

// The hash of a word from its first sixteen bytes as loaded already, reading
// only the bytes after them.
inline std::uint64_t HashWord(const char* data, std::size_t length, std::uint64_t head,
                              std::uint64_t rest) {
    std::uint64_t hash = Mix(head * kGolden ^ length);
    if (length > 8) {
        hash = Mix(hash ^ rest);
        for (std::size_t i = 16; i < length; i += 8) {
            hash = Mix(hash ^ LoadPartial(data + i, length - i));
        }
    }
    return Mix(hash);
}

// Where in 64 bytes pieces end (a space; under the text rules also CR, LF and
// NUL) and where delimiters stand, one bit per byte, lowest bit first.
struct BlockMasks {
    std::uint64_t separators = 0;
    std::uint64_t delimiters = 0;
};

template <bool kTextRules>
BlockMasks ClassifyBytes(const char* bytes, std::size_t count) {
    const std::array<std::uint8_t, 256>& classes = kTextRules ? kTextClasses : kLineClasses;
    BlockMasks masks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byteClass = classes[static_cast<unsigned char>(bytes[i])];
        masks.separators |= std::uint64_t{byteClass > kDelimiter} << i;
        masks.delimiters |= std::uint64_t{byteClass == kDelimiter} << i;
    }
    return masks;
}

#if defined(__SSE2__)
// The delimiters other than the space, as byte ranges: tab, 0x21..0x40 but the
// apostrophe, 0x5C..0x60, '|' and '~'. Checked against WordDelimiters below.
constexpr bool InDelimiterRanges(unsigned char c) {
    return c == 0x09 || (c >= 0x21 && c <= 0x40 && c != 0x27) || (c >= 0x5C && c <= 0x60) ||
           c == 0x7C || c == 0x7E;
}
constexpr bool DelimiterRangesMatch() {
    for (int c = 0; c < 256; ++c) {
        const bool listed = WordDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
        if (InDelimiterRanges(static_cast<unsigned char>(c)) != (listed && c != ' ')) return false;
    }
    return true;
}
static_assert(DelimiterRangesMatch());

// Sixteen bytes at a time with SSE2, which every x86-64 processor has.
template <bool kTextRules>
BlockMasks ClassifyBlock(const char* bytes) {
    const auto in = [](__m128i v, char low, char high) {  // signed: bytes from 0x80 fall out
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    BlockMasks masks;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(bytes + static_cast<std::ptrdiff_t>(16 * part)));
        __m128i separators = is(v, ' ');
        if constexpr (kTextRules) {
            separators = _mm_or_si128(
                separators, _mm_or_si128(_mm_or_si128(is(v, '\r'), is(v, '\n')), is(v, '\0')));
        }
        const __m128i delimiters = _mm_or_si128(
            _mm_or_si128(_mm_andnot_si128(is(v, '\''), in(v, 0x21, 0x40)), in(v, 0x5C, 0x60)),
            _mm_or_si128(_mm_or_si128(is(v, '|'), is(v, '~')), is(v, '\t')));
        masks.separators |=
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(separators)))
            << (16 * part);
        masks.delimiters |=
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(delimiters)))
            << (16 * part);
    }
    return masks;
}
#else
template <bool kTextRules>
BlockMasks ClassifyBlock(const char* bytes) {
    return ClassifyBytes<kTextRules>(bytes, 64);
}
#endif

// The bits below `count`, 0..64.
inline std::uint64_t LowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace

WordCounter::WordCounter() : slots_(kInitialSlots) {}

void WordCounter::AddLine(std::string_view line) {
    const Piece rest = Scan<false>(line);
    if (!rest.bytes.empty()) AddPiece(rest.bytes, rest.hasDelimiters, line.data() + line.size());
    Drain();
}

void WordCounter::AddText(std::string_view text) {
    AddTextPart(text);
    EndText();
}

void WordCounter::AddTextPart(std::string_view part) {
    if (textEnded_) return;
    if (!carry_.empty()) {
        // The piece that the previous part left unfinished runs on to the first
        // separator of this part.
        std::size_t cut = 0;
        while (cut < part.size() &&
               kTextClasses[static_cast<unsigned char>(part[cut])] <= kDelimiter) {
            ++cut;
        }
        carry_.append(part.substr(0, cut));
        if (cut == part.size()) return;
        AddCleanedPiece(carry_);
        Drain();  // a long word found refers to carry_
        carry_.clear();
        const bool textEnds = kTextClasses[static_cast<unsigned char>(part[cut])] == kEnd;
        part.remove_prefix(cut + 1);
        if (textEnds) {
            textEnded_ = true;
            Drain();
            return;
        }
    }
    const Piece rest = Scan<true>(part);
    carry_.assign(rest.bytes);
    Drain();  // the words found refer to the part
}

void WordCounter::EndText() {
    if (!textEnded_ && !carry_.empty()) AddCleanedPiece(carry_);
    Drain();
    carry_.clear();
    textEnded_ = false;
}

// A piece runs up to a space (the space itself is a delimiter and goes); every
// piece that a space ends makes a word, even an empty one, and so does the
// rest of a line after its last space when it is not empty. Under the text
// rules a line break ends a piece too, and a NUL ends the text. Returns the
// piece left unfinished at the end.
//
// The text is classified 64 bytes at a time into bit masks, so that finding
// the end of a piece costs no loop over its bytes.
template <bool kTextRules>
WordCounter::Piece WordCounter::Scan(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* pieceStart = begin;
    bool pieceHasDelimiters = false;
    for (const char* block = begin; block < end; block += 64) {
        const auto available = static_cast<std::size_t>(end - block);
        const BlockMasks masks = available >= 64 ? ClassifyBlock<kTextRules>(block)
                                                 : ClassifyBytes<kTextRules>(block, available);
        // Where the current piece starts in this block: 0 when it started before.
        std::size_t startBit =
            pieceStart > block ? static_cast<std::size_t>(pieceStart - block) : 0;
        for (std::uint64_t separators = masks.separators; separators != 0;
             separators &= separators - 1) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(separators));
            const char* const at = block + bit;
            const bool hasDelimiters =
                pieceHasDelimiters || (masks.delimiters & LowBits(bit) & ~LowBits(startBit)) != 0;
            const std::string_view piece(pieceStart, static_cast<std::size_t>(at - pieceStart));
            if (!kTextRules || *at == ' ') {
                AddPiece(piece, hasDelimiters, end);
            } else {
                if (!piece.empty()) AddPiece(piece, hasDelimiters, end);
                if (*at == '\0') {
                    textEnded_ = true;
                    return {};
                }
            }
            pieceStart = at + 1;
            startBit = bit + 1;
            pieceHasDelimiters = false;
        }
        pieceHasDelimiters = pieceHasDelimiters || (masks.delimiters & ~LowBits(startBit)) != 0;
    }
    return {std::string_view(pieceStart, static_cast<std::size_t>(end - pieceStart)),
            pieceHasDelimiters};
}

inline void WordCounter::AddPiece(std::string_view piece, bool hasDelimiters, const char* limit) {
    if (hasDelimiters) {
        AddCleanedPiece(piece);
        return;
    }
    const char* const data = piece.data();
    const std::size_t length = piece.size();
    const std::uint64_t head = LoadUpTo8(data, length, limit);
    if (length <= 8) {
        HotWord& hot = hot_[HotIndex(head, length)];
        if (hot.head == head && (hot.slotAndLength & 0xF) == length) {
            if (++hot.count == UINT32_MAX) {
                slots_[hot.slotAndLength >> 4].count += hot.count;
                hot.count = 0;
            }
            return;
        }
    }
    const std::uint64_t rest = length > 8 ? LoadUpTo8(data + 8, length - 8, limit) : 0;
    Enqueue({data, length, HashWord(data, length, head, rest), head, rest});
}

void WordCounter::AddCleanedPiece(std::string_view piece) {
    // Mostly the delimiters stand at the ends of a piece: punctuation after a
    // word, brackets and quotes around it. Then the word is the middle.
    const auto isDelimiter = [](char c) {
        return kLineClasses[static_cast<unsigned char>(c)] != kKeep;
    };
    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && isDelimiter(piece[first])) ++first;
    while (last > first && isDelimiter(piece[last - 1])) --last;
    const std::string_view middle = piece.substr(first, last - first);
    if (std::none_of(middle.begin(), middle.end(), isDelimiter)) {
        AddPiece(middle, false, piece.data() + piece.size());
        return;
    }
    char cleaned[kInlineLength] = {};
    std::size_t length = 0;
    for (const char c : middle) {
        if (isDelimiter(c)) continue;
        if (length < kInlineLength) cleaned[length] = c;
        ++length;
    }
    if (length <= kInlineLength) {
        const std::uint64_t head = LoadPartial(cleaned, 8);
        const std::uint64_t rest = LoadPartial(cleaned + 8, 8);
        Enqueue({nullptr, length, HashWord(cleaned, length, head, rest), head, rest});
        return;
    }
    // A long word needs its bytes when it is counted: count it at once.
    scratch_.clear();
    for (const char c : middle) {
        if (!isDelimiter(c)) scratch_ += c;
    }
    const std::uint64_t head = LoadPartial(scratch_.data(), 8);
    const std::uint64_t rest = LoadPartial(scratch_.data() + 8, 8);
    Count({scratch_.data(), length, HashWord(scratch_.data(), length, head, rest), head, rest});
}

inline void WordCounter::Enqueue(const Pending& word) {
    __builtin_prefetch(&slots_[word.hash & (slots_.size() - 1)]);
    if (found_ - counted_ == kLag) Count(ring_[counted_++ % kLag]);
    ring_[found_++ % kLag] = word;
}

void WordCounter::Drain() {
    while (counted_ != found_) Count(ring_[counted_++ % kLag]);
}

void WordCounter::Count(const Pending& word) {
    if (word.length > UINT32_MAX) throw std::length_error("a word of 4 GiB or more");
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    const auto tag = static_cast<std::uint32_t>(word.hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    const bool inSlot = word.length <= kInlineLength;
    for (std::size_t i = word.hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.count == 0) {
            slot.head = word.head;
            slot.tag = tag;
            slot.length = static_cast<std::uint32_t>(word.length);
            slot.count = 1;
            if (inSlot) {
                slot.rest = word.rest;
            } else {
                slot.rest = arena_.size();
                arena_.append(word.data, word.length);
            }
            ++used_;
            return;
        }
        if (slot.tag == tag && slot.length == word.length && slot.head == word.head &&
            (inSlot ? slot.rest == word.rest
                    : std::memcmp(arena_.data() + slot.rest + 8, word.data + 8, word.length - 8) ==
                          0)) {
            ++slot.count;
            if (word.length <= 8) {
                HotWord& hot = hot_[HotIndex(word.head, word.length)];
                if (hot.count != 0) slots_[hot.slotAndLength >> 4].count += hot.count;
                hot = HotWord{};
                if (i < (std::size_t{1} << 28)) {
                    hot = {word.head, static_cast<std::uint32_t>(i << 4 | word.length), 0};
                }
            }
            return;
        }
    }
}

Text WordCounter::WordOf(const Slot& slot) const {
    if (slot.length > kInlineLength) return arena_.substr(slot.rest, slot.length);
    char bytes[kInlineLength];
    std::memcpy(bytes, &slot.head, 8);
    std::memcpy(bytes + 8, &slot.rest, 8);
    return Text(bytes, slot.length);
}

// Moves the counts kept in hot_ to their slots and forgets the hot words.
void WordCounter::CoolDown() {
    for (HotWord& hot : hot_) {
        if (hot.count != 0) slots_[hot.slotAndLength >> 4].count += hot.count;
        hot = HotWord{};
    }
}

void WordCounter::Grow() {
    CoolDown();
    SlotTable old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.count == 0) continue;
        // Only a word longer than a slot holds is read from the arena.
        const bool inSlot = slot.length <= kInlineLength;
        const char* const data = inSlot ? nullptr : arena_.data() + slot.rest;
        const std::uint64_t rest = inSlot ? slot.rest : LoadPartial(data + 8, 8);
        std::size_t i = HashWord(data, slot.length, slot.head, rest) & mask;
        while (slots_[i].count != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

std::vector<WordRun> WordCounter::TakeWords() {
    CoolDown();
    std::vector<WordRun> words;
    words.reserve(used_);
    for (const Slot& slot : slots_) {
        if (slot.count == 0) continue;
        words.push_back({WordOf(slot), slot.count});
    }
    SlotTable(kInitialSlots).swap(slots_);
    carry_.clear();
    textEnded_ = false;
    used_ = 0;
    arena_.clear();
    arena_.shrink_to_fit();
    return words;
}

}  // namespace quillmark
