#pragma once

#include <string>
#include <string_view>

namespace quillmark::cli {

// Writes `bytes` as the whole content of a file. A regular file (new, or
// existing, also behind a symbolic link) is replaced atomically: the bytes go
// to a temporary file beside it that is then renamed over it, so a failed
// write leaves the old file as it was. An existing file in a folder that the
// user may not write is written in place, as no temporary file can be made
// there; so is anything else (a device, a FIFO). Throws
// FileError("Cannot create file <name>") with the system's reason on any
// failure.
void WriteWholeFile(const std::string& fileName, std::string_view bytes);

}  // namespace quillmark::cli
