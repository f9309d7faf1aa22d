#include "analysis/word_counter.h"

#include <bit>
#include <cstring>
#include <stdexcept>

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

// Up to eight bytes from `data`, zero-padded. When eight bytes can be read
// within `limit`, one load and a mask do it.
inline std::uint64_t LoadUpTo8(const char* data, std::size_t length, const char* limit) {
    if constexpr (std::endian::native == std::endian::little) {
        if (limit - data >= 8) {
            std::uint64_t value;
            std::memcpy(&value, data, 8);
            return length >= 8 ? value : value & ((std::uint64_t{1} << (8 * length)) - 1);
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

// Skips bytes from 0x80 up, eight at a time: they are all letters or other
// characters kept in words, and in a Cyrillic text most bytes are such. Stops
// at the first byte below 0x80 or where fewer than eight bytes are left.
inline const char* SkipHighBytes(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            const std::uint64_t low = ~chunk & 0x8080808080808080ULL;
            if (low != 0) return p + std::countr_zero(low) / 8;
            p += 8;
        }
    }
    return p;
}

}  // namespace

WordCounter::WordCounter() : slots_(kInitialSlots) {}

void WordCounter::AddLine(std::string_view line) {
    const Piece rest = Scan<false>(line);
    if (!rest.bytes.empty()) Queue(rest.bytes, rest.hasDelimiters);
    Flush();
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
        Queue(carry_, true);
        carry_.clear();
        const bool textEnds = kTextClasses[static_cast<unsigned char>(part[cut])] == kEnd;
        part.remove_prefix(cut + 1);
        if (textEnds) {
            textEnded_ = true;
            Flush();
            return;
        }
    }
    const Piece rest = Scan<true>(part);
    carry_.assign(rest.bytes);
    Flush();
}

void WordCounter::EndText() {
    if (!textEnded_ && !carry_.empty()) Queue(carry_, true);
    Flush();
    carry_.clear();
    textEnded_ = false;
}

// A piece runs up to a space (the space itself is a delimiter and goes); every
// piece that a space ends makes a word, even an empty one, and so does the
// rest of a line after its last space when it is not empty. Under the text
// rules a line break ends a piece too, and a NUL ends the text. Returns the
// piece left unfinished at the end.
template <bool kTextRules>
WordCounter::Piece WordCounter::Scan(std::string_view text) {
    const std::array<std::uint8_t, 256>& classes = kTextRules ? kTextClasses : kLineClasses;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* const start = p;
        std::uint8_t hasDelimiters = 0;
        std::uint8_t byteClass = kKeep;
        while (p != end) {
            p = SkipHighBytes(p, end);
            if (p == end) break;
            byteClass = classes[static_cast<unsigned char>(*p)];
            if (byteClass > kDelimiter) break;
            hasDelimiters |= byteClass;
            ++p;
        }
        const std::string_view piece(start, static_cast<std::size_t>(p - start));
        if (p == end) return {piece, hasDelimiters != 0};
        if (byteClass == kSpace) {
            Queue(piece, hasDelimiters != 0, end);
        } else {
            if (!piece.empty()) Queue(piece, hasDelimiters != 0, end);
            if (byteClass == kEnd) {
                textEnded_ = true;
                break;
            }
        }
        ++p;
    }
    return {};
}

void WordCounter::Queue(std::string_view piece, bool hasDelimiters, const char* limit) {
    Pending& word = batch_[batchSize_++];
    const char* data = piece.data();
    if (!hasDelimiters) {
        word.data = data;
        word.length = piece.size();
        if (limit == nullptr) limit = data + piece.size();
    } else {
        word.data = nullptr;
        word.offset = scratch_.size();
        for (const char c : piece) {
            if (kLineClasses[static_cast<unsigned char>(c)] == kKeep) scratch_ += c;
        }
        word.length = scratch_.size() - word.offset;
        data = scratch_.data() + word.offset;
        limit = scratch_.data() + scratch_.size();
    }
    word.head = LoadUpTo8(data, word.length, limit);
    word.rest = word.length > 8 ? LoadUpTo8(data + 8, word.length - 8, limit) : 0;
    word.hash = HashWord(data, word.length, word.head, word.rest);
    __builtin_prefetch(&slots_[word.hash & (slots_.size() - 1)]);
    if (batchSize_ == kBatchSize) Flush();
}

void WordCounter::Flush() {
    // The slots asked for in Queue have arrived by now; a long word whose slot
    // looks like a match will compare with the arena, so ask for that too.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < batchSize_; ++i) {
        const Pending& word = batch_[i];
        const Slot& home = slots_[word.hash & mask];
        if (word.length > kInlineLength &&
            home.tag == static_cast<std::uint32_t>(word.hash >> 32)) {
            __builtin_prefetch(arena_.data() + home.rest + 8);
        }
    }
    for (std::size_t i = 0; i < batchSize_; ++i) {
        const Pending& word = batch_[i];
        Count(word, word.data != nullptr ? word.data : scratch_.data() + word.offset);
    }
    batchSize_ = 0;
    scratch_.clear();
}

void WordCounter::Count(const Pending& word, const char* data) {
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
                arena_.append(data, word.length);
            }
            ++used_;
            return;
        }
        if (slot.tag == tag && slot.length == word.length && slot.head == word.head &&
            (inSlot ? slot.rest == word.rest
                    : std::memcmp(arena_.data() + slot.rest + 8, data + 8, word.length - 8) == 0)) {
            ++slot.count;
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

void WordCounter::Grow() {
    SlotTable old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.count == 0) continue;
        const Text word = WordOf(slot);
        const std::uint64_t rest =
            slot.length > 8 ? LoadPartial(word.data() + 8, slot.length - 8) : 0;
        std::size_t i = HashWord(word.data(), word.size(), slot.head, rest) & mask;
        while (slots_[i].count != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

std::vector<WordRun> WordCounter::TakeWords() {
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
