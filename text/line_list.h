#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quillmark {

// Reads every byte of a regular file. Anything that cannot be read as one (a
// missing file, a folder, a FIFO, no rights, a read error) throws
// FileError("Cannot open file <name>") with the system's reason.
std::string ReadFileBytes(const std::string& fileName);

// Reads a file as ReadFileBytes does, but hands its bytes over in parts of
// `partSize` (the last one shorter), so that a large file is never held whole.
void ReadFileInParts(const std::string& fileName, const std::function<void(std::string_view)>& part,
                     std::size_t partSize = std::size_t{1} << 20);

// Calls `line` for each line of a text by the line list rules: the text ends at
// its first NUL byte; lines break at CR LF, a lone CR and a lone LF; a break at
// the very end adds no empty line; an empty text has no lines.
void ForEachLine(std::string_view text, const std::function<void(std::string_view)>& line);

LineList SplitLines(std::string_view text);

// ReadFileBytes followed by SplitLines.
LineList LoadLineList(const std::string& fileName);

// Every line followed by CR LF, the last one included.
Text JoinLines(const LineList& lines);

}  // namespace quillmark
