#include "analysis/text_import.h"

#include <cstring>
#include <filesystem>
#include <istream>
#include <optional>
#include <utility>

#include "analysis/strip_tags.h"
#include "documents/content_kind.h"
#include "documents/office_document.h"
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
// binary check, then the lines (stripped for a page) or the text as it is. A
// page read for its visible text and a document are read whole first.
class Importer {
public:
    Importer(const TextSource& source, const ImportOptions& options,
             const std::function<void(Text&&)>& part)
        : source_(source), options_(options), part_(part) {}

    void Bytes(std::string_view bytes) {
        if (!started_) Start(bytes);
        if (archive_) {
            archive_->append(bytes);
            return;
        }
        decoder_->Decode(bytes, decoded_);
        Pass();
    }

    ImportSummary Finish() {
        if (!started_) Start({});
        if (archive_) {
            ReadArchive();
        } else {
            decoder_->Finish(decoded_);
            Pass();
            summary_.encoding = decoder_->encoding();
            summary_.replaced = decoder_->replaced();
            if (visible_) {
                ReadVisibleText();
            } else if (fieldsText_) {
                ReadFields();
            }
        }
        if (lines_) lines_->End();
        if (!out_.empty()) part_(std::move(out_));
        return summary_;
    }

private:
    // How the messages about binary data and documents name the source.
    std::string Subject() const {
        return source_.IsFile() ? FileSubject(source_.fileName) : StandardInputSubject();
    }

    void Start(std::string_view head) {
        started_ = true;
        summary_.kind = DetectDocumentKind(source_.IsFile() ? source_.fileName : std::string_view(),
                                           head.substr(0, kDocumentHeadBytes));
        if (options_.readDocuments) {
            const ContentSniff sniff = SniffContent(head.substr(0, kSniffBytes));
            if (sniff.kind == ContentKind::Binary) {
                throw Error(NotTextMessage(Subject(), sniff.what));
            }
            if (sniff.kind == ContentKind::Zip) {
                archive_.emplace();
                return;
            }
        }
        if (options_.asHtmlPage) summary_.kind = DocumentKind::Html;
        const bool page = summary_.kind == DocumentKind::Html && options_.markup != Markup::None;
        visible_ = page && options_.markup == Markup::Visible;
        decoder_.emplace(page, options_.encoding);
        if (visible_) return;
        if (page && options_.readPageFields) fieldsText_.emplace();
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
        if (visible_) {
            pageText_ += decoded_;
            decoded_.clear();
            return;
        }
        if (fieldsText_) {
            if (fieldsText_->size() + decoded_.size() <= kPageFieldsLimit) {
                *fieldsText_ += decoded_;
            } else {
                fieldsText_.reset();  // too large: no fields
            }
        }
        if (!lines_) {
            part_(std::move(decoded_));
            decoded_ = Text();
            return;
        }
        lines_->Part(decoded_);
        decoded_.clear();
        PassOut();
    }

    void PassOut() {
        if (out_.size() >= kPartSize) {
            part_(std::move(out_));
            out_ = Text();
            out_.reserve(kPartSize + kPartSize / 8);
        }
    }

    // Lines read whole (a page's visible text, a document's), as the text box holds them.
    void PassLines(const LineList& lines) {
        for (const Text& line : lines) {
            out_ += line;
            out_ += "\r\n";
            PassOut();
        }
    }

    void ReadVisibleText() {
        HtmlPage page = ReadHtmlPage(pageText_);
        pageText_ = Text();
        summary_.replaced = page.replaced;
        summary_.fields = std::move(page.fields);
        summary_.holdsHiddenText = page.holdsHiddenText;
        PassLines(page.visibleLines);
    }

    void ReadFields() {
        try {
            HtmlPage page = ReadHtmlPage(*fieldsText_);
            summary_.fields = std::move(page.fields);
            summary_.holdsHiddenText = page.holdsHiddenText;
        } catch (const Error&) {
            // Markup the parser refuses: the stripping went on without it.
        }
    }

    void ReadArchive() {
        const DocumentText document =
            ReadOfficeDocument(*archive_, Subject(), options_.documentLimits);
        archive_.reset();
        summary_.kind =
            document.format == DocumentFormat::Docx ? DocumentKind::Docx : DocumentKind::Odt;
        summary_.encoding = Encoding::Utf8;
        summary_.replaced = document.replaced;
        PassLines(document.lines);
    }

    const TextSource& source_;
    const ImportOptions& options_;
    const std::function<void(Text&&)>& part_;
    ImportSummary summary_;
    bool started_ = false;
    std::optional<TextDecoder> decoder_;
    Text decoded_;
    std::optional<LineSplitter> lines_;
    bool insideTag_ = false;  // a new file never begins inside another file's tag
    Text out_;
    bool visible_ = false;                // a page read for its visible text
    Text pageText_;                       // its decoded text
    std::optional<Text> fieldsText_;      // a stripped page's decoded text, for its fields
    std::optional<std::string> archive_;  // the bytes of a zip archive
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

ImportedDocument ImportDocument(const TextSource& source, const ImportOptions& options) {
    Text text;
    text.reserve(ExpectedSize(source));
    ImportSummary summary = ImportInParts(source, options, [&text](Text&& part) { text += part; });
    return {SplitLines(text), std::move(summary)};
}

ImportedText ImportText(const TextSource& source, const ImportOptions& options) {
    ImportedDocument imported = ImportDocument(source, options);
    return {std::move(imported.lines), imported.summary.encoding, imported.summary.replaced};
}

}  // namespace quillmark
