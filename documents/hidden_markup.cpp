/*
 * Tells whether an inline style hides its element: white space is dropped and ASCII letters are
 * lowered, so "Display : NONE" becomes "display:none" and the substring search finds it.
 */
#include "documents/hidden_markup.h"

#include <string>

namespace quillmark {

bool InlineStyleHides(std::string_view style) {
    std::string declarations;
    for (const char c : style) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') continue;
        declarations += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return declarations.find("display:none") != std::string::npos ||
           declarations.find("visibility:hidden") != std::string::npos;
}

}  // namespace quillmark
