#pragma once

#include <cstddef>
#include <functional>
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

// Reads a whole file, decodes it (detecting the encoding unless one is chosen;
// `isHtml` lets an HTML page's charset declaration count) and splits the text
// into lines by the line list rules. Throws Error("Cannot open file <name>").
ImportedText DecodeTextFile(const std::string& fileName, bool isHtml,
                            EncodingChoice choice = std::nullopt);

// The same for bytes already read.
ImportedText DecodeTextBytes(std::string_view bytes, bool isHtml,
                             EncodingChoice choice = std::nullopt);

// Reads a file in parts and hands over its decoded text in parts, so that a
// large file is never held whole; returns the decoder, which tells the
// encoding and the references written.
TextDecoder DecodeFileInParts(const std::string& fileName, bool isHtml, EncodingChoice choice,
                              const std::function<void(std::string_view)>& part);

}  // namespace quillmark
