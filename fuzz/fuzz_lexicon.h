#pragma once

#include "semantics/lexicon.h"

namespace quillmark::fuzz {

// A dictionary by rule, with the ambiguity of a real one: a word of four
// letters or more is a form of itself without its last letter, and one
// ending in и also of that with ь; shorter words are unknown. The built-in
// function words are listed.
const semantics::Lexicon& FuzzLexicon();

}  // namespace quillmark::fuzz
