/*
 * Works out which document a zip archive holds and reads its body text into lines.
 * ReadOfficeDocument looks first for an OpenDocument "mimetype" part, then for
 * [Content_Types].xml. A word processing or OpenDocument text package goes to its format reader.
 * Any other known package kind throws Error with that kind's name, and anything else is reported
 * as a plain zip archive. ParagraphLines keeps a stack of open paragraphs so a nested one ends the
 * outer line, and ReadXmlPart streams one archive part through ReadXml into a handler.
 */
#include "documents/office_document.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "documents/content_kind.h"
#include "documents/office_readers.h"
#include "documents/xml_reader.h"
#include "documents/zip_archive.h"
#include "text/error.h"

namespace quillmark {
namespace {

using namespace std::string_view_literals;

// A content-type prefix (matched with starts_with, so it need not be whole) and the name the
// not-text message gives for it.
struct MediaType {
    std::string_view type;
    std::string_view what;
};

// The main parts' content types of Office Open XML packages that hold no text document.
constexpr std::array kOtherOfficeTypes = {
    MediaType{"application/vnd.openxmlformats-officedocument.spreadsheetml."sv,
              "таблица Excel (.xlsx)"sv},
    MediaType{"application/vnd.ms-excel."sv, "таблица Excel (.xlsx)"sv},
    MediaType{"application/vnd.openxmlformats-officedocument.presentationml."sv,
              "презентация PowerPoint (.pptx)"sv},
    MediaType{"application/vnd.ms-powerpoint."sv, "презентация PowerPoint (.pptx)"sv},
    MediaType{"application/vnd.ms-visio."sv, "схема Visio (.vsdx)"sv},
};

// The OpenDocument media types (the archive's "mimetype" part) that hold no text document.
constexpr std::array kOtherOpenDocumentTypes = {
    MediaType{"application/vnd.oasis.opendocument.spreadsheet"sv, "таблица OpenDocument (.ods)"sv},
    MediaType{"application/vnd.oasis.opendocument.presentation"sv,
              "презентация OpenDocument (.odp)"sv},
    MediaType{"application/vnd.oasis.opendocument.graphics"sv, "рисунок OpenDocument (.odg)"sv},
    MediaType{"application/vnd.oasis.opendocument."sv, "документ OpenDocument"sv},
    MediaType{"application/epub+zip"sv, "книга EPUB"sv},
};

// Exact comparison, not a prefix: the document and template types, plain and macro-enabled.
bool IsWordprocessingMain(std::string_view contentType) {
    for (const std::string_view main :
         {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"sv,
          "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"sv,
          "application/vnd.ms-word.document.macroEnabled.main+xml"sv,
          "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"sv}) {
        if (contentType == main) return true;
    }
    return false;
}

// What [Content_Types].xml says: the main document part of a word processing
// package, or the kind of another package.
class ContentTypes : public XmlHandler {
public:
    void Start(std::string_view /*nsUri*/, std::string_view localName,
               const AttributeReader& attribute) override {
        // Only Override and Default entries carry a ContentType; any other element is ignored.
        if (localName != "Override" && localName != "Default") return;
        const std::optional<std::string> type = attribute("ContentType", nullptr);
        if (!type) return;
        // A Default entry (keyed by extension) marks the package as word processing without naming
        // a part, so mainPart stays empty and ReadOfficeDocument falls back to word/document.xml.
        if (IsWordprocessingMain(*type)) {
            if (localName == "Override") {
                if (const std::optional<std::string> name = attribute("PartName", nullptr)) {
                    // The leading slash of a part name such as "/word/document.xml" is dropped,
                    // giving the same form as the fallback name.
                    mainPart = name->starts_with('/') ? name->substr(1) : *name;
                }
            }
            isWordprocessing = true;
            return;
        }
        // Every entry is checked and a later match overwrites an earlier one; only types ending in
        // ".main+xml" count.
        for (const MediaType& other : kOtherOfficeTypes) {
            if (type->starts_with(other.type) && type->ends_with(".main+xml"))
                otherKind = other.what;
        }
    }
    void End(std::string_view, std::string_view) override {}
    void Text(std::string_view) override {}

    bool isWordprocessing = false;
    std::string mainPart;
    // Points into the constant tables, not into the parsed attribute strings.
    std::string_view otherKind;
};

// Trims the end first, then the start; text of blanks alone becomes empty.
std::string Trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    return text;
}

}  // namespace

// Any format other than Docx gets the OpenDocument name.
std::string_view DocumentFormatName(DocumentFormat format) {
    return format == DocumentFormat::Docx ? "документ Word (.docx)"
                                          : "документ OpenDocument (.odt)";
}

// When an outer paragraph is open, its line ends here and it is marked as having given its text to
// inner ones; the new paragraph starts unmarked.
void ParagraphLines::Open() {
    if (!open_.empty()) {
        lines_.EndBlock();
        open_.back() = true;
    }
    open_.push_back(false);
}

// A Close with no open paragraph is ignored, so an unmatched end element does no harm.
void ParagraphLines::Close() {
    if (open_.empty()) return;
    // An empty paragraph is an empty line, unless inner paragraphs took its text.
    if (open_.back()) {
        lines_.EndBlock();
    } else {
        lines_.Break();
    }
    open_.pop_back();
}

// A missing part counts as corruption. reader.Check runs both before the XML error is thrown on a
// failed parse and after a full one, so a failure the part reader records is raised in either
// case.
void ReadXmlPart(ZipArchive& archive, std::string_view part, XmlHandler& handler) {
    const std::optional<std::uint64_t> index = archive.Find(part);
    if (!index) archive.ThrowCorrupt("в нём нет части " + std::string(part));
    ZipArchive::Part reader(archive, *index);
    ReadXml([&reader](char* buffer, int size) { return reader.Read(buffer, size); }, handler,
            archive.subject(), [&reader] { reader.Check(); });
    reader.Check();
}

DocumentText ReadOfficeDocument(std::string_view zipBytes, std::string_view subject,
                                const DocumentLimits& limits) {
    ZipArchive archive(zipBytes, std::string(subject), limits);
    DocumentText document;
    VisibleLines lines;
    // Tested before [Content_Types].xml. A prefix match also takes in types that extend the text
    // type, such as a text template's.
    if (const std::optional<std::uint64_t> mimetype = archive.Find("mimetype")) {
        const std::string type = Trimmed(archive.ReadWhole(*mimetype));
        if (type.starts_with("application/vnd.oasis.opendocument.text")) {
            document.format = DocumentFormat::Odt;
            ReadOpenDocumentText(archive, "content.xml", lines, limits);
            // Take also fills in how many characters were written as references.
            document.lines = lines.Take(document.replaced);
            return document;
        }
        // The first match throws, so the specific types are listed before the generic
        // "application/vnd.oasis.opendocument." prefix:
        // "application/vnd.oasis.opendocument.spreadsheet" is named as a spreadsheet, not as a
        // generic document.
        for (const MediaType& other : kOtherOpenDocumentTypes) {
            if (type.starts_with(other.type)) throw Error(NotTextMessage(subject, other.what));
        }
    }
    // Checked with Find first because ReadXmlPart would throw "corrupt" for a missing part, while
    // an archive without it is just a zip archive.
    if (archive.Find("[Content_Types].xml")) {
        ContentTypes types;
        ReadXmlPart(archive, "[Content_Types].xml", types);
        if (types.isWordprocessing) {
            document.format = DocumentFormat::Docx;
            ReadWordprocessingText(
                archive, types.mainPart.empty() ? "word/document.xml" : types.mainPart, lines);
            document.lines = lines.Take(document.replaced);
            return document;
        }
        // An Office package of a known non-text kind is named. Otherwise control falls through,
        // and the archive is reported as a plain zip.
        if (!types.otherKind.empty()) throw Error(NotTextMessage(subject, types.otherKind));
    }
    throw Error(NotTextMessage(subject, "архив ZIP"));
}

}  // namespace quillmark
