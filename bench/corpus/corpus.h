#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace quillmark::bench {

// What a generated corpus looks like.
enum class CorpusKind {
    Text,      // a book-like text: wrapped lines, paragraphs, punctuation, numbers
    Html,      // a page with many tags, tags running over line breaks and one very long line
    HtmlLine,  // the same markup with no line break at all: the whole file is one line
};

std::optional<CorpusKind> ParseCorpusKind(std::string_view name);
std::string_view CorpusKindName(CorpusKind kind);

struct CorpusOptions {
    std::uint64_t size = 1 << 20;  // exact size in bytes
    std::uint64_t seed = 1;
    CorpusKind kind = CorpusKind::Text;
};

// Generates a windows-1251 corpus: Russian-like words drawn from a Zipf
// distribution over a fixed vocabulary, so that a few short words are very
// frequent and most words are rare, as in real texts. The same options always
// give the same bytes. The bytes arrive in pieces of about a megabyte, so any
// size can be written without holding it in memory.
void GenerateCorpus(const CorpusOptions& options,
                    const std::function<void(std::string_view)>& sink);

// The whole corpus in memory.
Text MakeCorpus(const CorpusOptions& options);

// Reads a size such as "100M", "10m", "512K", "2G" or "12345" (bytes; K, M
// and G are powers of 1024). Returns nothing for anything else.
std::optional<std::uint64_t> ParseSize(std::string_view text);

}  // namespace quillmark::bench
