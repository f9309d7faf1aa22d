#include "documents/content_kind.h"

#include <algorithm>
#include <array>

namespace quillmark {
namespace {

struct Signature {
    std::size_t offset;
    std::string_view bytes;
    std::string_view what;
};

using namespace std::string_view_literals;

// Formats known by their first bytes. Signatures that are short plain letters
// ("BM", "MZ", "{\\rtf") may also start texts: those formats are left to the
// share of control bytes (an RTF file is text and reads as before).
constexpr std::array kSignatures = {
    Signature{0, "%PDF-"sv, "документ PDF"sv},
    Signature{0, "AT&TFORM"sv, "документ DjVu"sv},
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "изображение PNG"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "изображение JPEG"sv},
    Signature{0, "GIF87a"sv, "изображение GIF"sv},
    Signature{0, "GIF89a"sv, "изображение GIF"sv},
    Signature{0, "II*\0"sv, "изображение TIFF"sv},
    Signature{0, "MM\0*"sv, "изображение TIFF"sv},
    Signature{0, "\0\0\1\0"sv, "значок ICO"sv},
    Signature{4, "ftypavif"sv, "изображение AVIF"sv},
    Signature{4, "ftypheic"sv, "изображение HEIC"sv},
    Signature{4, "ftyp"sv, "видео или звук MP4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "видео Matroska или WebM"sv},
    Signature{0, "ID3\2\0"sv, "звук MP3"sv},
    Signature{0, "ID3\3\0"sv, "звук MP3"sv},
    Signature{0, "ID3\4\0"sv, "звук MP3"sv},
    Signature{0, "OggS\0"sv, "звук или видео Ogg"sv},
    Signature{0, "fLaC\0\0\0\x22"sv, "звук FLAC"sv},
    Signature{0, "fLaC\x80\0\0\x22"sv, "звук FLAC"sv},
    Signature{0, "\x1F\x8B"sv, "архив gzip"sv},
    Signature{4, "1AY&SY"sv, "архив bzip2"sv},
    Signature{0,
              "\xFD"
              "7zXZ\0"sv,
              "архив xz"sv},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "архив 7-Zip"sv},
    Signature{0, "Rar!\x1A\x07"sv, "архив RAR"sv},
    Signature{0, "\x28\xB5\x2F\xFD"sv, "архив zstd"sv},
    Signature{257, "ustar\0"sv, "архив tar"sv},
    Signature{257, "ustar "sv, "архив tar"sv},
    Signature{0,
              "\x7F"
              "ELF"sv,
              "программа"sv},
    Signature{0, "SQLite format 3\0"sv, "база данных SQLite"sv},
};

// The kinds of a RIFF container, named at its eighth byte.
constexpr std::array kRiffKinds = {
    Signature{8, "WEBP"sv, "изображение WebP"sv},
    Signature{8, "AVI "sv, "видео AVI"sv},
    Signature{8, "WAVE"sv, "звук WAV"sv},
};

constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The stream names of an Office 97-2003 compound file tell its kind; they are
// UTF-16LE in its directory.
std::string_view CompoundFileKind(std::string_view start) {
    const auto holds = [start](std::string_view ascii) {
        std::string utf16;
        for (const char c : ascii) {
            utf16 += c;
            utf16 += '\0';
        }
        return start.find(utf16) != std::string_view::npos;
    };
    if (holds("EncryptedPackage")) return "документ Office, защищённый паролем";
    if (holds("WordDocument")) return "документ Word 97–2003 (.doc)";
    if (holds("Workbook") || holds("Book")) return "таблица Excel 97–2003 (.xls)";
    if (holds("PowerPoint Document")) return "презентация PowerPoint 97–2003 (.ppt)";
    return "документ Office 97–2003";
}

// Bytes that no text holds: the C0 controls but tab, line feed, vertical tab,
// form feed, carriage return and escape.
bool IsControl(unsigned char byte) {
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
           byte != '\r' && byte != 0x1B;
}

// Text in UTF-16 or UTF-32 without a byte order mark: in each unit one byte
// holds the character (seldom zero) and the others its high bits (mostly zero,
// or 0x04 for Cyrillic).
bool LooksWide(std::string_view start) {
    for (const std::size_t width : {std::size_t{2}, std::size_t{4}}) {
        const std::size_t units = start.size() / width;
        if (units == 0) continue;
        std::array<std::size_t, 4> zero{};
        std::array<std::size_t, 4> high{};
        for (std::size_t i = 0; i < units * width; ++i) {
            zero[i % width] += start[i] == '\0' ? 1 : 0;
            high[i % width] += start[i] == '\0' || start[i] == '\x04' ? 1 : 0;
        }
        const std::size_t character = static_cast<std::size_t>(
            std::min_element(zero.begin(), zero.begin() + static_cast<std::ptrdiff_t>(width)) -
            zero.begin());
        bool wide = zero[character] * 4 <= units;
        for (std::size_t k = 0; k < width; ++k) {
            if (k != character && high[k] * 4 < units * 3) wide = false;
        }
        if (wide) return true;
    }
    return false;
}

}  // namespace

ContentSniff SniffContent(std::string_view start) {
    start = start.substr(0, kSniffBytes);
    if (start.starts_with("PK\x03\x04"sv) || start.starts_with("PK\x05\x06"sv)) {
        return {ContentKind::Zip, "архив ZIP"};
    }
    if (start.starts_with(kCompoundFile)) return {ContentKind::Binary, CompoundFileKind(start)};
    const auto matches = [start](const Signature& signature) {
        return start.substr(std::min(signature.offset, start.size())).starts_with(signature.bytes);
    };
    for (const Signature& signature : kSignatures) {
        if (matches(signature)) return {ContentKind::Binary, signature.what};
    }
    if (start.starts_with("RIFF"sv)) {
        for (const Signature& riff : kRiffKinds) {
            if (matches(riff)) return {ContentKind::Binary, riff.what};
        }
    }
    // A byte order mark says text: the encoding rules decode it and judge what it holds.
    for (const std::string_view mark : {"\0\0\xFE\xFF"sv, "\xFF\xFE"sv, "\xFE\xFF"sv}) {
        if (start.starts_with(mark)) return {};
    }
    // Data holds zero bytes among many controls. A text may hold a stray control
    // byte, and without a zero byte any bytes are a text of the window (each
    // one shows as a character); wide text is left to the encoding rules.
    if (start.find('\0') == std::string_view::npos || LooksWide(start)) return {};
    const auto controls =
        static_cast<std::size_t>(std::count_if(start.begin(), start.end(), [](char c) {
            return IsControl(static_cast<unsigned char>(c));
        }));
    if (controls >= 8 && controls * 16 >= start.size()) {
        return {ContentKind::Binary, "двоичные данные"};
    }
    return {};
}

std::string FileSubject(std::string_view fileName) { return "Файл " + std::string(fileName); }

std::string StandardInputSubject() { return "Стандартный ввод"; }

std::string NotTextMessage(std::string_view subject, std::string_view what) {
    return std::string(subject) + " не является текстом: " + std::string(what);
}

}  // namespace quillmark
