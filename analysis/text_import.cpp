#include "analysis/text_import.h"

#include <cstring>
#include <filesystem>
#include <istream>
#include <optional>
#include <utility>

#include "analysis/strip_tags.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

// Parts are handed over when they reach about this size.
constexpr std::size_t kPartSize = kReadPartSize;

constexpr std::string_view kZipEntry = "PK\x03\x04";
constexpr std::string_view kOdtType = "application/vnd.oasis.opendocument.text";

// The name of the first entry of a ZIP container, from its local file header.
std::string_view FirstZipEntry(std::string_view head) {
    constexpr std::size_t kNameLengthAt = 26;
    constexpr std::size_t kNameAt = 30;
    if (!head.starts_with(kZipEntry) || head.size() < kNameAt) return {};
    const auto byte = [head](std::size_t at) { return static_cast<unsigned char>(head[at]); };
    const std::size_t length = byte(kNameLengthAt) | (std::size_t{byte(kNameLengthAt + 1)} << 8);
    return head.substr(kNameAt, length);
}

// The bytes left in a seekable stream (standard input redirected from a
// file), or 0 when it cannot tell.
std::size_t RemainingSize(std::istream& in) {
    const std::istream::pos_type start = in.tellg();
    if (start == std::istream::pos_type(-1)) {
        in.clear();
        return 0;
    }
    std::size_t remaining = 0;
    if (in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        if (end != std::istream::pos_type(-1) && end > start) {
            remaining = static_cast<std::size_t>(end - start);
        }
    }
    in.clear();
    in.seekg(start);
    return remaining;
}

// The size a source's text will about have, to spare the regrowing that would
// hold a large text twice.
std::size_t ExpectedSize(const TextSource& source) {
    if (!source.IsFile()) return RemainingSize(*source.stream);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(source.fileName, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

// Bytes in, text out: detection of the kind on the first bytes, decoding, the
// binary check, then the lines (stripped for a page) or the text as it is.
class Importer {
public:
    Importer(const TextSource& source, const ImportOptions& options,
             const std::function<void(Text&&)>& part)
        : source_(source), options_(options), part_(part) {}

    void Bytes(std::string_view bytes) {
        if (!decoder_) Start(bytes);
        decoder_->Decode(bytes, decoded_);
        Pass();
    }

    ImportSummary Finish() {
        if (!decoder_) Start({});
        decoder_->Finish(decoded_);
        Pass();
        if (lines_) lines_->End();
        if (!out_.empty()) part_(std::move(out_));
        summary_.encoding = decoder_->encoding();
        summary_.replaced = decoder_->replaced();
        return summary_;
    }

private:
    void Start(std::string_view head) {
        summary_.kind = DetectDocumentKind(source_.IsFile() ? source_.fileName : std::string_view(),
                                           head.substr(0, kDocumentHeadBytes));
        // Until their readers are part of the build, documents of a word
        // processor are read as plain text, as they always were.
        const bool page = summary_.kind == DocumentKind::Html && options_.markup != Markup::None;
        if (page && options_.markup == Markup::Visible) {
            throw Error("Reading the visible text of a page is not available");
        }
        decoder_.emplace(page, options_.encoding);
        if (page || options_.textBoxLines) {
            const bool strip = page;
            lines_.emplace([this, strip](std::string_view line) {
                if (strip) {
                    out_ += StripTags(line, insideTag_);
                } else {
                    out_ += line;
                }
                out_ += "\r\n";
            });
        }
    }

    void Pass() {
        if (decoded_.empty()) return;
        if (options_.refuseBinary && std::memchr(decoded_.data(), '\0', decoded_.size())) {
            throw Error(source_.Described() +
                        " holds binary data or a 16-bit encoding, not windows-1251 text");
        }
        if (!lines_) {
            part_(std::move(decoded_));
            decoded_ = Text();
            return;
        }
        lines_->Part(decoded_);
        decoded_.clear();
        if (out_.size() >= kPartSize) {
            part_(std::move(out_));
            out_ = Text();
            out_.reserve(kPartSize + kPartSize / 8);
        }
    }

    const TextSource& source_;
    const ImportOptions& options_;
    const std::function<void(Text&&)>& part_;
    ImportSummary summary_;
    std::optional<TextDecoder> decoder_;
    Text decoded_;
    std::optional<LineSplitter> lines_;
    bool insideTag_ = false;  // a new file never begins inside another file's tag
    Text out_;
};

}  // namespace

DocumentKind DetectDocumentKind(std::string_view fileName, std::string_view head) {
    if (head.starts_with(kZipEntry)) {
        // An OpenDocument file begins with its uncompressed media type; an
        // Office Open XML package with its content types or a part of its own.
        const std::string_view entry = FirstZipEntry(head);
        if (entry == "mimetype" && head.find(kOdtType) != std::string_view::npos) {
            return DocumentKind::Odt;
        }
        if (entry == "[Content_Types].xml" || entry.starts_with("word/") ||
            entry.starts_with("_rels/") || entry.starts_with("docProps/")) {
            return DocumentKind::Docx;
        }
    }
    return IsHtmlPage(fileName) ? DocumentKind::Html : DocumentKind::Text;
}

ImportSummary ImportInParts(const TextSource& source, const ImportOptions& options,
                            const std::function<void(Text&&)>& part) {
    Importer importer(source, options, part);
    ReadSourceInParts(source, [&importer](std::string_view bytes) { importer.Bytes(bytes); });
    return importer.Finish();
}

ImportedText ImportText(const TextSource& source, const ImportOptions& options) {
    Text text;
    text.reserve(ExpectedSize(source));
    const ImportSummary summary =
        ImportInParts(source, options, [&text](Text&& part) { text += part; });
    return {SplitLines(text), summary.encoding, summary.replaced};
}

}  // namespace quillmark
