/*
 * Renders bytes for failure messages: printable ASCII stays, while quotes, backslashes and all
 * other bytes become \xHH, so a newline shows as \x0A.
 */
#include <cstdio>

#include "checks.h"

namespace quillmark::fuzz {

std::string Quoted(std::string_view bytes) {
    constexpr std::size_t kShown = 200;
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < kShown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    out += '"';
    // Only the first 200 bytes are shown; longer input also gets its total length.
    if (bytes.size() > kShown) out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

}  // namespace quillmark::fuzz
