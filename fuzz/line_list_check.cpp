#include <sys/mman.h>
#include <unistd.h>

#include "checks.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark::fuzz {
namespace {

// The load rule read byte by byte: stop at NUL, a CR or LF ends a line, the LF
// of a CR LF pair is skipped, and only a non-empty rest makes a last line.
LineList ReferenceLines(std::string_view bytes) {
    LineList lines;
    Text current;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::string Describe(const LineList& lines) {
    std::string out = std::to_string(lines.size()) + " lines:";
    for (const Text& line : lines) out += " " + Quoted(line);
    return out;
}

// The bytes as a file: an anonymous memory file, named through /proc so that
// the loader opens it like any other regular file.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes)
        : fd_(::memfd_create("quillmark-fuzz", MFD_CLOEXEC)) {
        std::size_t written = 0;
        while (fd_ >= 0 && written < bytes.size()) {
            const ssize_t got = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (got <= 0) break;
            written += static_cast<std::size_t>(got);
        }
        ok_ = fd_ >= 0 && written == bytes.size();
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool ok() const { return ok_; }
    std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
    bool ok_ = false;
};

}  // namespace

std::string CheckLineList(std::string_view bytes) {
    const LineList expected = ReferenceLines(bytes);
    const LineList split = SplitLines(bytes);
    if (split != expected) {
        return "SplitLines gives " + Describe(split) + "; expected " + Describe(expected);
    }
    LineList visited;
    ForEachLine(bytes, [&visited](std::string_view line) { visited.emplace_back(line); });
    if (visited != expected) return "ForEachLine gives " + Describe(visited);

    // Joined lines split again into the same lines: no line holds a break or a NUL.
    const Text joined = JoinLines(split);
    if (SplitLines(joined) != split) return "the joined lines split differently: " + Quoted(joined);

    const MemoryFile file(bytes);
    if (!file.ok()) return {};  // no memory file on this system: nothing to compare
    try {
        const LineList loaded = LoadLineList(file.name());
        if (loaded != expected) return "LoadLineList gives " + Describe(loaded);
    } catch (const Error& error) {
        return std::string("LoadLineList failed: ") + error.what();
    }
    return {};
}

}  // namespace quillmark::fuzz
