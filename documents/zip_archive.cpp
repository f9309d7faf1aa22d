/*
 * Opens a zip archive held in memory with libzip and reads its parts as streams kept within
 * DocumentLimits. The archive holds the limits, the size of the whole input and a running count of
 * bytes unpacked from all its parts. A Part holds its own packed size and unpacked count.
 * Part::Read never throws: it stores a message and returns -1, and Check throws that message once
 * the caller has stopped reading. ReadWhole follows this order: Read until a result of 0 or less,
 * then Check.
 */
#include "documents/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "text/error.h"

namespace quillmark {

ZipArchive::ZipArchive(std::string_view bytes, std::string subject, const DocumentLimits& limits)
    : subject_(std::move(subject)), limits_(limits), size_(bytes.size()) {
    zip_error_t error;
    zip_error_init(&error);
    // A freep of 0 leaves the buffer owned by the caller, so `bytes` has to stay alive for as long
    // as the archive does.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // When opening fails, the source still belongs to us and is freed here. When it succeeds,
        // the archive owns it and zip_discard releases it.
        if (archive_ == nullptr) zip_source_free(source);
    }
    if (archive_ == nullptr) {
        // The text belongs to `error`, so it is copied before zip_error_fini.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowCorrupt("архив ZIP не читается (" + reason + ")");
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() { zip_discard(archive_); }

std::optional<std::uint64_t> ZipArchive::Find(std::string_view name) const {
    // A negative index means no part of that name. The std::string supplies the terminating NUL.
    const zip_int64_t index = zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

void ZipArchive::ThrowCorrupt(std::string_view reason) const {
    throw Error(subject_ + " повреждён: " + std::string(reason));
}

ZipArchive::Part::Part(ZipArchive& archive, std::uint64_t index) : archive_(archive) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A part whose packed size is unknown cannot be measured against maxExpansion, so it is
    // refused.
    if (zip_stat_index(archive.archive_, index, 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_COMP_SIZE) == 0) {
        archive.ThrowCorrupt("часть архива не читается");
    }
    // What a part says of its packed size is not trusted beyond the archive's.
    packed_ = std::min<std::uint64_t>(stat.comp_size, archive.size_);
    file_ = zip_fopen_index(archive.archive_, index, 0);
    if (file_ == nullptr) {
        archive.ThrowCorrupt(std::string("часть архива не читается (") +
                             zip_strerror(archive.archive_) + ")");
    }
}

ZipArchive::Part::~Part() {
    if (file_ != nullptr) zip_fclose(file_);
}

int ZipArchive::Part::Read(char* buffer, int size) noexcept {
    // After any failure every later call returns -1 again, so a caller that keeps reading never
    // gets past a limit.
    if (!failure_.empty()) return -1;
    const zip_int64_t read = zip_fread(file_, buffer, static_cast<zip_uint64_t>(std::max(size, 0)));
    if (read < 0) {
        failure_ = archive_.subject_ + " повреждён: часть архива не читается (" +
                   zip_file_strerror(file_) + ")";
        return -1;
    }
    const auto bytes = static_cast<std::uint64_t>(read);
    unpacked_ += bytes;
    // The total counts every part read so far from this archive and is never reset, so it also
    // limits ReadWhole calls made one after another.
    archive_.unpackedTotal_ += bytes;
    const DocumentLimits& limits = archive_.limits_;
    // Parts no larger than smallPart are never held to the ratio. For example, with maxExpansion
    // 100, a part packed into 50 bytes fails once it has unpacked more than both smallPart and
    // 5000 bytes.
    if (unpacked_ > limits.smallPart && unpacked_ > packed_ * limits.maxExpansion) {
        failure_ = archive_.subject_ + " не открыт: документ сжат более чем в " +
                   std::to_string(limits.maxExpansion) + " раз (так бывает у zip-бомб)";
        return -1;
    }
    if (archive_.unpackedTotal_ > limits.maxBytes) {
        failure_ = archive_.subject_ + " не открыт: документ занимает больше " +
                   std::to_string(limits.maxBytes >> 20) + " МБ";
        return -1;
    }
    return static_cast<int>(read);
}

void ZipArchive::Part::Check() const {
    if (!failure_.empty()) throw Error(failure_);
}

std::string ZipArchive::ReadWhole(std::uint64_t index) {
    Part part(*this, index);
    std::string bytes;
    char buffer[1 << 14];
    int read = 0;
    while ((read = part.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(read));
    // Read returns -1 both for a damaged part and for a crossed limit, and the loop just ends on
    // either. Check is what turns the stored message into an Error.
    part.Check();
    return bytes;
}

}  // namespace quillmark
