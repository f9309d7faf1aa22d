#include "analysis/word_counter.h"

#include <array>
#include <cstring>

namespace quillmark {
namespace {

enum ByteClass : std::uint8_t { kKeep, kDelimiter, kSpace, kLineBreak, kEnd };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (const char c : WordDelimiters) classes[static_cast<unsigned char>(c)] = kDelimiter;
    classes[' '] = kSpace;
    return classes;
}

// Within one line a CR or LF is an ordinary character; in a text it ends the line.
constexpr std::array<std::uint8_t, 256> kLineClasses = MakeClasses();
constexpr std::array<std::uint8_t, 256> kTextClasses = [] {
    std::array<std::uint8_t, 256> classes = MakeClasses();
    classes['\r'] = kLineBreak;
    classes['\n'] = kLineBreak;
    classes[0] = kEnd;
    return classes;
}();

std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 32;
    value *= 0xd6e8feb86659fd93ULL;
    value ^= value >> 32;
    return value;
}

std::uint64_t HashBytes(std::string_view bytes) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes.data() + i, 8);
        hash = Mix(hash ^ chunk) * 0x9E3779B97F4A7C15ULL;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return Mix(hash ^ tail ^ (static_cast<std::uint64_t>(bytes.size()) << 56));
}

}  // namespace

WordCounter::WordCounter() : slots_(1024) {}

void WordCounter::AddLine(std::string_view line) {
    // A piece runs up to and including a space; every piece makes a word, even
    // an empty one, and so does the rest after the last space when it is not empty.
    word_.clear();
    bool pieceStarted = false;
    for (const char c : line) {
        switch (kLineClasses[static_cast<unsigned char>(c)]) {
            case kKeep:
                word_ += c;
                pieceStarted = true;
                break;
            case kDelimiter:
                pieceStarted = true;
                break;
            default:  // space
                Add(word_);
                word_.clear();
                pieceStarted = false;
                break;
        }
    }
    if (pieceStarted) Add(word_);
}

void WordCounter::AddText(std::string_view text) {
    word_.clear();
    bool pieceStarted = false;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; p != end; ++p) {
        const char c = *p;
        switch (kTextClasses[static_cast<unsigned char>(c)]) {
            case kKeep:
                word_ += c;
                pieceStarted = true;
                break;
            case kDelimiter:
                pieceStarted = true;
                break;
            case kSpace:
                Add(word_);
                word_.clear();
                pieceStarted = false;
                break;
            case kLineBreak:
                if (pieceStarted) Add(word_);
                word_.clear();
                pieceStarted = false;
                break;
            default:  // NUL: the text ends here
                p = end - 1;
                break;
        }
    }
    if (pieceStarted) Add(word_);
}

void WordCounter::Add(std::string_view word) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    const std::uint64_t hash = HashBytes(word);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.count == 0) {
            slot.hash = hash;
            slot.offset = arena_.size();
            slot.length = static_cast<std::uint32_t>(word.size());
            slot.count = 1;
            arena_.append(word);
            ++used_;
            return;
        }
        if (slot.hash == hash && slot.length == word.size() &&
            std::memcmp(arena_.data() + slot.offset, word.data(), word.size()) == 0) {
            ++slot.count;
            return;
        }
    }
}

void WordCounter::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.count == 0) continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].count != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

std::vector<WordRun> WordCounter::TakeWords() {
    std::vector<WordRun> words;
    words.reserve(used_);
    for (const Slot& slot : slots_) {
        if (slot.count == 0) continue;
        words.push_back({arena_.substr(slot.offset, slot.length), slot.count});
    }
    slots_.assign(1024, Slot{});
    used_ = 0;
    arena_.clear();
    return words;
}

}  // namespace quillmark
