/*
 * Checks the corpus generator from outside. For every kind, the exact size must hold and equal
 * options must give equal bytes. The streamed pieces must join to the in-memory corpus, text and
 * pages must have their promised shape, and sizes and kind names must read back.
 */
#include "bench/corpus/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quillmark::bench {
namespace {

TEST(Corpus, SameOptionsGiveTheSameBytesOfTheExactSize) {
    for (const CorpusKind kind : {CorpusKind::Text, CorpusKind::Html, CorpusKind::HtmlLine}) {
        // Zero and one byte are the edges, and 100001 is not a power of two.
        for (const std::uint64_t size : {0ull, 1ull, 1000ull, 100001ull}) {
            const Text corpus = MakeCorpus({.size = size, .seed = 5, .kind = kind});
            EXPECT_EQ(corpus.size(), size) << CorpusKindName(kind);
            EXPECT_EQ(corpus, MakeCorpus({.size = size, .seed = 5, .kind = kind}));
        }
        // Only the seed differs, so differing bytes show that it reaches the output.
        EXPECT_NE(MakeCorpus({.size = 5000, .seed = 1, .kind = kind}),
                  MakeCorpus({.size = 5000, .seed = 2, .kind = kind}));
    }
    // The pieces handed out join to the whole.
    Text joined;
    int pieces = 0;
    // 3 << 19 is 1.5 MiB, more than one piece of about a megabyte, so the sink is called at least
    // twice.
    GenerateCorpus({.size = 3 << 19, .seed = 5}, [&](std::string_view piece) {
        joined.append(piece);
        ++pieces;
    });
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(joined, MakeCorpus({.size = 3 << 19, .seed = 5}));
}

TEST(Corpus, TextLooksLikeARussianBook) {
    const Text text = MakeCorpus({.size = 1 << 20, .seed = 1});
    const auto count = [&text](auto predicate) {
        return std::count_if(text.begin(), text.end(), predicate);
    };
    // In windows-1251 every byte from 0xC0 up is a Cyrillic letter А..я, and more than half the
    // bytes must be such letters.
    const auto cyrillic = count([](char c) { return static_cast<unsigned char>(c) >= 0xC0; });
    EXPECT_GT(cyrillic, static_cast<long>(text.size() / 2));
    EXPECT_GT(count([](char c) { return c >= '0' && c <= '9'; }), 1000);
    EXPECT_GT(count([](char c) { return c == ','; }), 1000);
    EXPECT_NE(text.find("\r\n"), Text::npos);
    EXPECT_EQ(count([](char c) { return c == '\0'; }), 0);
    // Zipf-like: the most frequent word is far more frequent than most.
    std::map<Text, int> words;
    std::size_t start = 0;
    // i runs up to size inclusive so the last word, with no separator after it, is counted; runs
    // of separators leave i equal to start and add no empty word.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == '\r' || text[i] == '\n') {
            if (i > start) ++words[text.substr(start, i - start)];
            start = i + 1;
        }
    }
    int most = 0;
    int once = 0;
    for (const auto& [word, n] : words) {
        most = std::max(most, n);
        once += n == 1;
    }
    // A long tail of rare words beside one very frequent word: over 10000 distinct words, one seen
    // over 5000 times, over 2500 seen once.
    EXPECT_GT(words.size(), 10000u);
    EXPECT_GT(most, 5000);
    EXPECT_GT(once, 2500);
}

TEST(Corpus, PagesHaveTagsOverLineBreaksAndOneVeryLongLine) {
    const Text page = MakeCorpus({.size = 1 << 19, .seed = 1, .kind = CorpusKind::Html});
    std::size_t longest = 0;
    int tagsOpenAtLineEnd = 0;
    for (std::size_t start = 0; start < page.size();) {
        std::size_t end = page.find("\r\n", start);
        if (end == Text::npos) end = page.size();
        const std::string_view line(page.data() + start, end - start);
        longest = std::max(longest, line.size());
        // The line ends inside a tag when it has a '<' and no '>' after its last '<', as in "<a"
        // or "x> <b".
        if (line.rfind('<') != std::string_view::npos &&
            (line.rfind('>') == std::string_view::npos || line.rfind('>') < line.rfind('<'))) {
            ++tagsOpenAtLineEnd;
        }
        start = end + 2;
    }
    EXPECT_GT(longest, page.size() / 5);
    EXPECT_GT(tagsOpenAtLineEnd, 50);
    EXPECT_GT(std::count(page.begin(), page.end(), '<'), 5000);

    const Text line = MakeCorpus({.size = 1 << 19, .seed = 1, .kind = CorpusKind::HtmlLine});
    // Neither CR nor LF anywhere, yet thousands of tags.
    EXPECT_EQ(line.find_first_of("\r\n"), Text::npos);
    EXPECT_GT(std::count(line.begin(), line.end(), '<'), 5000);
}

TEST(Corpus, SizesAndKindsAreReadFromTheirNames) {
    EXPECT_EQ(ParseSize("100M"), 100ull << 20);
    EXPECT_EQ(ParseSize("10m"), 10ull << 20);
    EXPECT_EQ(ParseSize("512K"), 512ull << 10);
    EXPECT_EQ(ParseSize("2G"), 2ull << 30);
    EXPECT_EQ(ParseSize("12345"), 12345ull);
    // Rejected: empty text, a unit with no number, an unknown unit, a sign, a fraction and a
    // number too large for 64 bits.
    for (const char* bad : {"", "M", "10X", "-1", "1.5M", "99999999999999999999"}) {
        EXPECT_FALSE(ParseSize(bad).has_value()) << bad;
    }
    for (const CorpusKind kind : {CorpusKind::Text, CorpusKind::Html, CorpusKind::HtmlLine}) {
        EXPECT_EQ(ParseCorpusKind(CorpusKindName(kind)), kind);
    }
    EXPECT_FALSE(ParseCorpusKind("xml").has_value());
}

}  // namespace
}  // namespace quillmark::bench
