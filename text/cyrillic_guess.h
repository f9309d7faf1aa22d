#pragma once

#include <string_view>

#include "text/encoding.h"

namespace quillmark {

// How much `bytes` read in a single-byte Cyrillic encoding look like Russian:
// the log-likelihood of the characters under a model of symbol pairs counted
// in Russian prose (letters case-folded), less a penalty for every lower-case
// letter followed by a capital inside a word that did not begin with a capital
// (КоАП and ЮУрГУ are Russian; a misread "Москва" is not). Higher is more
// Russian.
double RussianScore(std::string_view bytes, Encoding encoding);

// The single-byte encoding in which `bytes` read most like Russian. Another
// encoding than windows-1251 must win by a clear margin, wider the fewer
// non-ASCII bytes there are: windows-1251 is what the files of the tool's users
// have always been, and a few letters are weak evidence against it.
Encoding GuessSingleByte(std::string_view bytes);

}  // namespace quillmark
