#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "text/codepage.h"

namespace quillmark::testing {

// The Russian words of tests/data/golden/words.txt (UTF-8), as written.
inline std::vector<std::string> GoldenWords(const std::string& dataDir) {
    std::ifstream file(dataDir + "/golden/words.txt");
    std::vector<std::string> words;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') words.push_back(line);
    return words;
}

// A seeded windows-1251 text of about `bytes` bytes that gives the semantic
// analysis much to do: real word forms (most of them several times, capitals,
// ё), made-up words, function words, compounds, numbers with endings, Latin
// words, quotes, dashes, character references, underscores, sentences ended
// in several ways, CR LF and LF line breaks, and empty lines. The same words
// and seed always give the same bytes: the generator uses nothing of the
// standard library whose results may differ between its versions.
inline Text GeneratedRussianText(const std::vector<std::string>& words, std::size_t bytes,
                                 std::uint64_t seed) {
    std::uint64_t state = seed;
    const auto next = [&state] {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    const auto below = [&next](std::size_t n) { return static_cast<std::size_t>(next() % n); };
    // Skewed towards the front, so that some words are frequent and most rare.
    const auto skewed = [&](std::size_t n) { return below(below(below(n) + 1) + 1); };
    static const char* const kFunctionWords[] = {"и", "в",  "на", "не",  "что", "с",  "по", "к",
                                                 "о", "из", "за", "как", "это", "он", "она"};
    static const char* const kSyllables[] = {"ка", "ро", "ми",   "ну", "ле",  "ста", "при", "во",
                                             "зе", "ль", "ской", "ый", "ать", "ов",  "ёж"};
    static const char* const kOthers[] = {
        "из-за",  "что-то", "5-го", "1990-х",     "HTML",  "Linux", "snake_case",
        "&nbsp;", "&#64;",  "№ 7",  "д'Артаньян", "т. е.", "ООО",   "Санкт-Петербург"};
    std::string out;
    std::size_t lineLength = 0;
    while (out.size() < bytes) {
        const std::size_t length = 2 + below(14);
        const bool quoted = below(10) == 0;
        if (quoted) out += "«";
        for (std::size_t w = 0; w < length; ++w) {
            std::string word;
            const std::size_t kind = below(100);
            if (kind < 60) {
                word = words[skewed(words.size())];
            } else if (kind < 80) {
                word = kFunctionWords[skewed(std::size(kFunctionWords))];
            } else if (kind < 94) {
                for (std::size_t s = 0, n = 2 + below(3); s < n; ++s)
                    word += kSyllables[skewed(std::size(kSyllables))];
            } else {
                word = kOthers[below(std::size(kOthers))];
            }
            if (w == 0 && word.size() >= 2 && static_cast<unsigned char>(word[0]) == 0xD0) {
                // A sentence starts with a capital: а..п are D0 B0..D0 BF, their capitals D0 90..D0
                // 9F.
                const auto second = static_cast<unsigned char>(word[1]);
                if (second >= 0xB0 && second <= 0xBF) word[1] = static_cast<char>(second - 0x20);
            }
            if (below(50) == 0) {
                for (char& c : word)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            out += word;
            lineLength += word.size();
            if (w + 1 == length) break;
            const std::size_t gap = below(30);
            out += gap == 0 ? " — " : gap == 1 ? ", " : gap == 2 ? "; " : " ";
            if (lineLength > 120 && below(3) == 0) {
                out += below(4) == 0 ? "\r\n" : "\n";
                if (below(8) == 0) out += "\n";
                lineLength = 0;
            }
        }
        if (quoted) out += "»";
        const std::size_t end = below(12);
        out += end == 0 ? "! " : end == 1 ? "? " : end == 2 ? "… " : end == 3 ? ".\n" : ". ";
        if (end == 3) lineLength = 0;
    }
    return Utf8ToCp1251(out);
}

}  // namespace quillmark::testing
