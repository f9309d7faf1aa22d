#pragma once

// Ways to make file operations fail that also bind root, for the bad-input
// tests of the command line tool and of the window.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace quillmark::bad_input {

// Every file below a folder with its bytes, to see that a failed action changed nothing.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string& content = files[entry.path().string()];
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(file), {});
        } else {
            content = "(not a regular file)";
        }
    }
    return files;
}

// Makes writes to regular files fail once a file would grow past `bytes`, as a
// full disk or a quota does in the middle of a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t savedSignal_;
};

// A small file system of its own at `mountPoint`, which Fill() fills up. Needs
// root and a system that lets the tests mount one; mounted() tells.
class FullFileSystem {
public:
    explicit FullFileSystem(const std::filesystem::path& mountPoint) : mountPoint_(mountPoint) {
        std::filesystem::create_directory(mountPoint_);
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
            error_ = std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~FullFileSystem() {
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    // Writes a filler file until not one more byte fits.
    void Fill() const {
        const int fd =
            ::open((mountPoint_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

private:
    std::filesystem::path mountPoint_;
    bool mounted_ = false;
    std::string error_;
};

// Makes file rights bind this process while it lives, as they bind a user:
// the superuser takes the effective ids of "nobody" and gets its own back at
// the end (its saved ids stay); anyone else is bound already. bound() tells
// whether rights bind now; error() says why not.
class BoundByFileRights {
public:
    static constexpr uid_t kNobody = 65534;

    BoundByFileRights() {
        if (::geteuid() != 0) {
            bound_ = true;
            return;
        }
        if (::setegid(kNobody) != 0) {
            error_ = std::strerror(errno);
            return;
        }
        if (::seteuid(kNobody) != 0) {
            error_ = std::strerror(errno);
            ::setegid(0);
            return;
        }
        switched_ = true;
        bound_ = true;
    }
    ~BoundByFileRights() {
        if (switched_) {
            ::seteuid(0);
            ::setegid(0);
        }
    }
    BoundByFileRights(const BoundByFileRights&) = delete;
    BoundByFileRights& operator=(const BoundByFileRights&) = delete;

    bool bound() const { return bound_; }
    const std::string& error() const { return error_; }

private:
    bool bound_ = false;
    bool switched_ = false;
    std::string error_;
};

// A folder that no user may write, holding a file that every user may: the
// file can be rewritten, but nothing can be created beside it. `folder` lies
// directly in a test's temporary folder, which is opened for passing through
// so that "nobody" reaches it.
class LockedFolder {
public:
    LockedFolder(const std::filesystem::path& folder, const std::string& fileName,
                 const std::string& bytes)
        : folder_(folder), file_(folder / fileName) {
        namespace fs = std::filesystem;
        fs::permissions(folder.parent_path(), fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        fs::create_directory(folder_);
        std::ofstream(file_, std::ios::binary) << bytes;
        fs::permissions(file_, fs::perms(0666));
        fs::permissions(folder_, fs::perms(0555));
    }
    ~LockedFolder() { std::filesystem::permissions(folder_, std::filesystem::perms(0755)); }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

// One line of about 50 MB without a line break: `kLongLinePieces` times "<b>word</b> ".
inline constexpr std::string_view kLongLinePiece = "<b>word</b> ";
inline constexpr std::size_t kLongLinePieces = 50 * 1024 * 1024 / kLongLinePiece.size();
inline std::string FiftyMegabyteLine() {
    std::string line;
    line.reserve(kLongLinePieces * kLongLinePiece.size());
    for (std::size_t i = 0; i < kLongLinePieces; ++i) line += kLongLinePiece;
    return line;
}

}  // namespace quillmark::bad_input
