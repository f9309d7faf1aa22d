#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    // The distinct words with their multiplicities, in no particular order.
    std::vector<WordRun> TakeWords();

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t offset = 0;
        std::uint32_t length = 0;
        std::int64_t count = 0;  // 0: the slot is free
    };

    void Add(std::string_view word);
    void Grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::string arena_;  // the bytes of every distinct word, one after another
    std::string word_;   // the word being cleaned
};

}  // namespace quillmark
