#pragma once

#include <string_view>

namespace quillmark {

// Whether an inline style attribute's value hides its element: display:none or
// visibility:hidden, white space and ASCII case ignored.
bool InlineStyleHides(std::string_view style);

}  // namespace quillmark
