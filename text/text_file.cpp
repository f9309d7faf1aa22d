/*
 * Names a text source for messages and reads it in parts. A file goes through ReadFileInParts; a
 * stream is read into one reused buffer of kReadPartSize bytes.
 */
#include "text/text_file.h"

#include <istream>

#include "text/error.h"
#include "text/line_list.h"

namespace quillmark {

std::string TextSource::Described() const {
    return IsFile() ? "File " + fileName : std::string("Standard input");
}

void ReadSourceInParts(const TextSource& source,
                       const std::function<void(std::string_view)>& part) {
    if (source.IsFile()) {
        ReadFileInParts(source.fileName, part, kReadPartSize);
        return;
    }
    std::istream& in = *source.stream;
    std::string buffer(kReadPartSize, '\0');
    // A short final read sets failbit but still reports its gcount, so the last part is delivered.
    // The loop stops only when a read yields nothing.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        part(std::string_view(buffer).substr(0, static_cast<std::size_t>(in.gcount())));
    }
    // Only badbit counts as a failure. End of input sets eof and fail, which simply end the
    // reading.
    if (in.bad()) throw Error("Cannot read standard input");
}

}  // namespace quillmark
