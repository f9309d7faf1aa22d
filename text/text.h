#pragma once

#include <string>
#include <vector>

namespace quillmark {

// A text of the engine: single-byte windows-1251, its length is its byte count.
using Text = std::string;

// An ordered list of texts that allows duplicates.
using LineList = std::vector<Text>;

}  // namespace quillmark
