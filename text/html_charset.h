#pragma once

#include <optional>
#include <string_view>

#include "text/encoding.h"

namespace quillmark {

// The encoding an HTML page declares in `head` (its first 1024 bytes), found as
// a browser's pre-scan finds it: the first <meta charset=...> or <meta
// http-equiv="Content-Type" content="...; charset=..."> outside comments whose
// label names a supported encoding. A declared UTF-16 or UTF-32 means UTF-8:
// bytes that could be scanned as ASCII are not 16-bit text.
std::optional<Encoding> DeclaredCharset(std::string_view head);

}  // namespace quillmark
