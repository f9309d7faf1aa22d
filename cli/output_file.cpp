#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "text/error.h"

namespace quillmark::cli {
namespace {

[[noreturn]] void CannotCreate(const std::string& fileName) {
    throw Error("Cannot create file " + fileName);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void WriteInPlace(const std::string& fileName, std::string_view bytes) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) CannotCreate(fileName);
    const bool written = WriteAll(fd, bytes);
    if (::close(fd) != 0 || !written) CannotCreate(fileName);
}

// The file to replace: the target of a symbolic link rather than the link.
std::string ResolvedTarget(const std::string& fileName) {
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
    char resolved[PATH_MAX];
    if (::realpath(fileName.c_str(), resolved) == nullptr) CannotCreate(fileName);
    return resolved;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void WriteWholeFile(const std::string& fileName, std::string_view bytes) {
    struct stat existing {};
    const bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) CannotCreate(fileName);
        WriteInPlace(fileName, bytes);
        return;
    }

    const std::string target = ResolvedTarget(fileName);
    const std::string::size_type slash = target.rfind('/');
    // Beside the target, so that the rename stays within one file system.
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string temporary = folder + ".quillmark-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) CannotCreate(fileName);

    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    bool done = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    done = ::close(fd) == 0 && done;
    done = done && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!done) {
        ::unlink(temporary.c_str());
        CannotCreate(fileName);
    }
}

}  // namespace quillmark::cli
