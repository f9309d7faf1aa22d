/*
 * Gives each test its own folder, made by mkdtemp under the system temporary folder, with helpers
 * to name and write files in it. The destructor deletes the folder and everything in it, and
 * copying is disabled so only one object ever removes it.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillmark::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-test-XXXXXX");
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The stream opens without append, so an existing file is replaced, not extended.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }

private:
    std::filesystem::path path_;
};

}  // namespace quillmark::testing
