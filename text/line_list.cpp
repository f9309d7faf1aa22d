/*
 * Reads files whole or in fixed-size parts and splits text into lines. Both readers go through
 * OpenRegularFile, which refuses anything but a regular file, and FileDescriptor, which closes the
 * descriptor on every path, thrown errors included. LineSplitter carries the line rules across
 * parts: carry_ holds an unfinished line, afterCr_ a CR whose LF may start the next part, and
 * ended_ records that a NUL was seen. ForEachLine, SplitLines and LoadLineList each run that
 * splitter over one whole text. JoinLines rebuilds a text from lines, ending each with CR LF.
 */
#include "text/line_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "text/error.h"

namespace quillmark {
namespace {

[[noreturn]] void CannotOpen(const std::string& fileName, const char* reason) {
    throw FileError("Cannot open file " + fileName, reason);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A moved-from object holds -1, so when the descriptor is returned by value, only one
    // destructor closes it.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens a regular file for reading and tells its size.
FileDescriptor OpenRegularFile(const std::string& fileName, std::size_t& size) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; we refuse it below anyway.
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) CannotOpen(fileName, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) CannotOpen(fileName, std::strerror(errno));
    // A directory is reported with the system's own EISDIR text. Other non-regular files get a
    // fixed reason.
    if (S_ISDIR(info.st_mode)) CannotOpen(fileName, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) CannotOpen(fileName, "Not a regular file");
    // The size is only a starting guess; the read loop keeps going past it if the file has grown.
    size = static_cast<std::size_t>(info.st_size);
    return file;
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName) {
    std::size_t size = 0;
    const FileDescriptor file = OpenRegularFile(fileName, size);

    // One byte to spare, so that the read which finds the end needs no growth:
    // growing would reallocate and briefly hold the file twice.
    std::string bytes;
    bytes.resize(size + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file may have grown since fstat; keep reading until the end.
            bytes.resize(bytes.size() + 65536);
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR) continue;
            CannotOpen(fileName, std::strerror(errno));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Trims the spare byte and any unused growth, so the result holds exactly the bytes read.
    bytes.resize(filled);
    return bytes;
}

void ReadFileInParts(const std::string& fileName, const std::function<void(std::string_view)>& part,
                     std::size_t partSize) {
    std::size_t size = 0;
    const FileDescriptor file = OpenRegularFile(fileName, size);
    // One buffer is reused for every part. The view handed to `part` is valid only during that
    // call, because the next read overwrites it.
    std::string buffer(partSize, '\0');
    for (bool atEnd = false; !atEnd;) {
        std::size_t filled = 0;
        // The whole part is filled before it is handed over, so every part except the last is
        // exactly partSize bytes long, even when read returns fewer.
        while (filled < buffer.size()) {
            const ssize_t got = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                CannotOpen(fileName, std::strerror(errno));
            }
            if (got == 0) {
                atEnd = true;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        // An empty file produces no call at all.
        if (filled > 0) part(std::string_view(buffer).substr(0, filled));
    }
}

void ForEachLine(std::string_view text, const std::function<void(std::string_view)>& line) {
    LineSplitter splitter(line);
    splitter.Part(text);
    splitter.End();
}

void LineSplitter::Part(std::string_view bytes) {
    // Once a NUL has been seen, every later part is ignored.
    if (ended_) return;
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        bytes =
            bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
        ended_ = true;
    }
    std::size_t start = 0;
    // A CR ended the previous part: an LF at the start of this part completes that CR LF and is
    // skipped. An empty part leaves the flag set. Example: the parts "a\r" and "\nb" give "a",
    // then "b" from End().
    if (afterCr_ && !bytes.empty()) {
        if (bytes.front() == '\n') start = 1;
        afterCr_ = false;
    }
    const std::size_t size = bytes.size();
    while (start < size) {
        std::size_t end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        // With no break left in the part, the rest waits in carry_ for the next part or for End().
        if (end == size) {
            carry_.append(bytes.substr(start));
            return;
        }
        // A line that lies wholly inside one part is passed on as a view, with no copy.
        if (carry_.empty()) {
            line_(bytes.substr(start, end - start));
        } else {
            carry_.append(bytes.substr(start, end - start));
            line_(carry_);
            carry_.clear();
        }
        if (bytes[end] == '\r') {
            // A CR as the last byte of the part cannot yet tell whether an LF follows, so the flag
            // defers that choice to the next part.
            if (end + 1 == size) {
                afterCr_ = true;
            } else if (bytes[end + 1] == '\n') {
                ++end;
            }
        }
        start = end + 1;
    }
}

void LineSplitter::End() {
    // A text that ends with a break leaves carry_ empty, so no empty last line is reported.
    if (!carry_.empty()) line_(carry_);
    carry_.clear();
    afterCr_ = false;
}

LineList SplitLines(std::string_view text) {
    LineList lines;
    ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

LineList LoadLineList(const std::string& fileName) { return SplitLines(ReadFileBytes(fileName)); }

Text JoinLines(const LineList& lines) {
    std::size_t size = 0;
    // Adding two bytes per line for CR LF lets the text be reserved once and never grow.
    for (const Text& line : lines) size += line.size() + 2;
    Text text;
    text.reserve(size);
    for (const Text& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace quillmark
