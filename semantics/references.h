#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::semantics::detail {

// Decodes windows-1251 text into UTF-16 and reads the HTML character
// references in it as the characters they stand for: the named ones of HTML 4
// and &apos; (with their semicolon), and the numeric ones (&#8212; &#x2014;,
// the semicolon optional). Anything else, an unknown name or a code point
// outside Unicode, stays as it is written. The result is appended to `out`;
// `unitOffsets`, when given, gets for each unit appended the offset in
// `cp1251` of the byte or reference it comes from.
void DecodeWithReferences(std::string_view cp1251, std::u16string& out,
                          std::vector<std::uint32_t>* unitOffsets = nullptr);

// The length in bytes of the numeric character reference (&#8212; &#x2014;,
// the semicolon optional) that starts `text`, as DecodeWithReferences reads
// it, with its character in `codePoint`; 0 when none starts there.
std::size_t NumericReferenceLength(std::string_view text, char32_t& codePoint);

// Appends one code point in UTF-16.
void AppendCodePoint(char32_t codePoint, std::u16string& out);

// The character of a named reference (without '&' and ';'), or 0.
char32_t NamedReference(std::string_view name);

}  // namespace quillmark::semantics::detail
