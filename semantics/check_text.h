#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the checks read of a line beyond its words: where its addresses are,
// and how its bytes show as characters.
namespace quillmark::semantics::detail {

// A run of bytes of a line: [begin, end).
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const ByteSpan&) const = default;
};

// The e-mail and web addresses of a windows-1251 line, in order, apart: a
// scheme (http://, https://, ftp://) or www. up to the next space; name@host.tld;
// a bare host whose last label is 2 to 6 small Latin letters or рф (site.ru,
// example.com/page). Trailing punctuation is not part of an address.
std::vector<ByteSpan> FindAddresses(std::string_view line);

// The characters before each of `offsets` (sorted, within the line) as the
// line shows: a numeric character reference is one character.
std::vector<std::int64_t> DisplayColumns(std::string_view line,
                                         const std::vector<std::size_t>& offsets);

// "1 слово", "3 слова", "25 слов".
std::string CountOfWords(std::int64_t count);

}  // namespace quillmark::semantics::detail
