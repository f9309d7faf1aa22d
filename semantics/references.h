#pragma once

#include <string>
#include <string_view>

namespace quillmark::semantics::detail {

// Decodes windows-1251 text into UTF-16 and reads the HTML character
// references in it as the characters they stand for: the named ones of HTML 4
// and &apos; (with their semicolon), and the numeric ones (&#8212; &#x2014;,
// the semicolon optional). Anything else, an unknown name or a code point
// outside Unicode, stays as it is written. The result is appended to `out`.
void DecodeWithReferences(std::string_view cp1251, std::u16string& out);

// The character of a named reference (without '&' and ';'), or 0.
char32_t NamedReference(std::string_view name);

}  // namespace quillmark::semantics::detail
