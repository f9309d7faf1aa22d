#pragma once

#include <string>
#include <string_view>

namespace quillmark::cli {

// Writes `bytes` as the whole content of a file. A regular file (new, or
// existing, also behind a symbolic link) is replaced atomically: the bytes go
// to a temporary file beside it that is then renamed over it, so a failed
// write leaves the old file as it was. Anything else (a device, a FIFO) is
// written in place. Throws Error("Cannot create file <name>") on any failure.
void WriteWholeFile(const std::string& fileName, std::string_view bytes);

}  // namespace quillmark::cli
