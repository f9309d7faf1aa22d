#pragma once

#include <string_view>

#include "text/encoding.h"

namespace quillmark {

// How much `bytes` read in a single-byte Cyrillic encoding look like Russian:
// the log-likelihood of the characters under a model of symbol pairs counted
// in Russian prose (letters case-folded), less a penalty for every lower-case
// letter followed by a capital inside a word. Higher is more Russian.
double RussianScore(std::string_view bytes, Encoding encoding);

// The single-byte encoding in which `bytes` read most like Russian. Another
// encoding than windows-1251 must win by a clear margin: windows-1251 is what
// the files of the tool's users have always been.
Encoding GuessSingleByte(std::string_view bytes);

}  // namespace quillmark
