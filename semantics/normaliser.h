#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark::semantics {

// The form words are grouped by: ICU's lower case, ё as е, stress marks and
// invisible format characters (the soft hyphen) dropped, hyphens and
// apostrophes in one spelling each ('-' and '\''). Dictionary forms, function
// words and keywords go through the same steps, so that all of them meet.
std::u16string NormaliseWord(std::u16string_view word);
void NormaliseWordInto(std::u16string_view word, std::u16string& out);  // replaces `out`
// The same, and sets bit i of `yo` for each е at place i of `out` (below 64)
// that the word writes as ё, so that the word can be shown as written.
void NormaliseWordInto(std::u16string_view word, std::u16string& out, std::uint64_t& yo);

// A normalised word with ё written back where `yo` (as above) says, in UTF-8.
void AppendWrittenUtf8(std::u16string_view normalised, std::uint64_t yo, std::string& out);

// Conversions between the UTF-16 the analysis works in and the UTF-8 it returns.
std::string ToUtf8(std::u16string_view text);
void AppendUtf8(std::u16string_view text, std::string& out);
std::u16string FromUtf8(std::string_view utf8);  // invalid bytes become U+FFFD

}  // namespace quillmark::semantics
