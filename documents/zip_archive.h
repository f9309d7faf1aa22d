#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "documents/document_limits.h"

struct zip;
struct zip_file;

namespace quillmark {

// A zip archive in memory whose parts are read within DocumentLimits. Its
// errors name `subject` ("Файл <name> повреждён: ...").
class ZipArchive {
public:
    // Throws Error when the bytes are no readable archive.
    ZipArchive(std::string_view bytes, std::string subject, const DocumentLimits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The index of a part by its name, ASCII case ignored (part names of
    // Office documents are case-insensitive).
    std::optional<std::uint64_t> Find(std::string_view name) const;

    // A part read in pieces. Read never throws (the XML parser calls it from
    // C): it returns -1 and keeps the message for Check, which throws it.
    class Part {
    public:
        Part(ZipArchive& archive, std::uint64_t index);
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

        int Read(char* buffer, int size) noexcept;
        void Check() const;

    private:
        ZipArchive& archive_;
        zip_file* file_ = nullptr;
        std::uint64_t packed_ = 0;
        std::uint64_t unpacked_ = 0;
        std::string failure_;
    };

    // A whole part, within the same limits.
    std::string ReadWhole(std::uint64_t index);

    const std::string& subject() const { return subject_; }
    // "<subject> повреждён: <reason>".
    [[noreturn]] void ThrowCorrupt(std::string_view reason) const;

private:
    std::string subject_;
    DocumentLimits limits_;
    std::size_t size_;
    zip* archive_ = nullptr;
    std::uint64_t unpackedTotal_ = 0;
};

}  // namespace quillmark
