#pragma once

#include <cstddef>
#include <string>

namespace quillmark {

// The HTML5 tree builder takes time that grows with the square of the depth
// of the open elements (each block start looks down the whole stack), so a
// page of a million nested <div>s would take hours. Browsers cap the depth;
// this does the same before the parse, on a light reading of the markup:
// start tags that would open an element deeper than `maxDepth` are removed,
// and as many of the end tags of the same name after them. Text is never
// removed, except within such a start tag's element when that element hides
// its content (template, noscript, the hidden attribute, an inline style of
// display:none...): then the whole element goes, as it would be hidden. Void elements and the elements whose end tags may be omitted (p,
// li, td, ...) are not counted, so the depth is an estimate from above of the
// real one, and a page within the limit stays byte for byte.
// Returns true when tags were removed.
bool LimitNesting(std::string& markup, std::size_t maxDepth);

inline constexpr std::size_t kMaxMarkupDepth = 256;

}  // namespace quillmark
