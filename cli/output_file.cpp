#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/error.h"

namespace quillmark::cli {
namespace {

[[noreturn]] void CannotCreate(const std::string& fileName, int error) {
    throw FileError("Cannot create file " + fileName, std::strerror(error));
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
    if (fd < 0) CannotCreate(fileName, errno);
    // fsync fails with EINVAL on what cannot be synced (a FIFO, a terminal): nothing to wait for.
    const bool written = WriteAll(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL);
    const int error = errno;
    if (::close(fd) != 0) CannotCreate(fileName, errno);
    if (!written) CannotCreate(fileName, error);
}

// The file to replace: the target of a symbolic link rather than the link.
std::string ResolvedTarget(const std::string& fileName) {
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
    char resolved[PATH_MAX];
    if (::realpath(fileName.c_str(), resolved) == nullptr) CannotCreate(fileName, errno);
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
        if (S_ISDIR(existing.st_mode)) CannotCreate(fileName, EISDIR);
        WriteInPlace(fileName, bytes);
        return;
    }

    const std::string target = ResolvedTarget(fileName);
    const std::string::size_type slash = target.rfind('/');
    // Beside the target, so that the rename stays within one file system.
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string temporary = folder + ".quillmark-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        // A folder the user may not write, holding a file the user may: the file
        // can still be replaced, though not atomically. Any other failure (a full
        // disk) must not risk the old file.
        if (exists && (errno == EACCES || errno == EPERM)) {
            WriteInPlace(fileName, bytes);
            return;
        }
        CannotCreate(fileName, errno);
    }

    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    bool done = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlink(temporary.c_str());
        CannotCreate(fileName, error);
    }
}

}  // namespace quillmark::cli
