#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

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

// ForEachLine over a text that arrives in parts split anywhere (a CR LF may be
// cut in two): the parts, then End(), call `line` as ForEachLine over the
// parts joined does.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(std::string_view)> line) : line_(std::move(line)) {}

    void Part(std::string_view bytes);
    // Reports the last line when no line break ended it.
    void End();

private:
    std::function<void(std::string_view)> line_;
    std::string carry_;     // the start of a line that the part before left unfinished
    bool afterCr_ = false;  // the last part ended with a CR, whose LF may come next
    bool ended_ = false;    // a NUL ended the text
};

LineList SplitLines(std::string_view text);

// ReadFileBytes followed by SplitLines.
LineList LoadLineList(const std::string& fileName);

// Every line followed by CR LF, the last one included.
Text JoinLines(const LineList& lines);

}  // namespace quillmark
