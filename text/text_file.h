#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/text.h"

namespace quillmark {

// A text file as the engine reads it: its lines in windows-1251, the encoding
// they were read in and how many characters became references on the way.
struct ImportedText {
    LineList lines;
    Encoding encoding = Encoding::Windows1251;
    std::size_t replaced = 0;
};

// Where the bytes of a text come from: a file by its name, or an open stream
// (standard input) when `stream` is set.
struct TextSource {
    std::string fileName{};
    std::istream* stream = nullptr;

    bool IsFile() const { return stream == nullptr; }
    // How messages name it: "File <name>" or "Standard input".
    std::string Described() const;
};

// The size of the parts a source is read in.
inline constexpr std::size_t kReadPartSize = std::size_t{1} << 20;

// Hands over the bytes of a source in parts of kReadPartSize (the last one
// shorter), so that a large file is never held whole. A file that cannot be
// read throws FileError("Cannot open file <name>") with the system's reason, a
// stream that fails Error("Cannot read standard input").
void ReadSourceInParts(const TextSource& source, const std::function<void(std::string_view)>& part);

}  // namespace quillmark
