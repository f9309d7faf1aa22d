#pragma once

// Properties that must hold for any input bytes. Each check runs the engine on
// the bytes, compares it with an independent form of the same rule and returns
// an empty text when both agree, or a description of the first difference.
// The fuzz targets abort on a difference; the corpus test replays every kept
// input through the same checks in the ordinary builds.

#include <string>
#include <string_view>

namespace quillmark::fuzz {

// The line list: SplitLines and ForEachLine on the bytes, loading them from a
// file, and joining the lines again.
std::string CheckLineList(std::string_view bytes);

// StripTags over the lines of the bytes against the pass-by-pass rules; the
// first byte chooses whether the first line begins inside a tag.
std::string CheckStripTags(std::string_view bytes);

// StrToInt against a plain reading of the accepted forms.
std::string CheckInteger(std::string_view bytes);

// FindFrequentWords and FindFrequentWordsInText against the word-by-word rules
// and the full exchange double loop; the first two bytes give the thresholds.
std::string CheckWordAnalysis(std::string_view bytes);

// BuildPage on six inputs cut from the bytes: entry count, template and the
// code page declaration at the start of the page.
std::string CheckPage(std::string_view bytes);

// DetectEncoding and TextDecoder: the same decision and text whole and in
// parts (the first byte gives the part size and whether the bytes are an HTML
// page), windows-1251 byte for byte, and the decodings against ICU's.
std::string CheckEncoding(std::string_view bytes);

// The semantic analysis: the tokeniser's fast path against its ICU path, the
// counts of every view against the word total, parts against the whole text;
// an odd first byte maps the rest onto the fast path's characters.
std::string CheckSemantics(std::string_view bytes);

// The text checks: every finding inside the text and one line, its fragment
// and column as the line shows them, in text order; each line checked alone
// and the text fed in parts give what the whole text gives. The first byte
// gives the thresholds and, when odd, maps the rest onto words, addresses and
// mixed alphabets.
std::string CheckChecks(std::string_view bytes);

// A short printable form of some bytes for failure descriptions.
std::string Quoted(std::string_view bytes);

}  // namespace quillmark::fuzz
