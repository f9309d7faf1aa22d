// The body text of an OpenDocument text document (.odt).
#include <charconv>
#include <string>

#include "documents/office_readers.h"
#include "documents/xml_reader.h"
#include "text/error.h"

namespace quillmark {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// text:p and text:h are paragraphs (list items and table cells hold them);
// within one, white space collapses as the format says, text:s stands for
// spaces, text:tab and text:line-break for what they say. A paragraph inside
// another (in a frame) ends the outer one's line and has its own. Only the
// office:body is read, without notes, annotations and tracked changes.
class OpenDocumentText : public XmlHandler {
public:
    OpenDocumentText(VisibleLines& lines, std::string_view subject, const DocumentLimits& limits)
        : lines_(lines), subject_(subject), limits_(limits) {}

    void Start(std::string_view nsUri, std::string_view localName,
               const AttributeReader& attribute) override {
        if (nsUri == kOffice && localName == "body") ++inBody_;
        if (skipped_ > 0 || IsSkipped(nsUri, localName)) {
            ++skipped_;
            return;
        }
        if (nsUri != kText || inBody_ == 0) return;
        if (localName == "p" || localName == "h") {
            paragraphs_.Open();
        } else if (localName == "s") {
            AddSpaces(attribute("c", kText.data()));
        } else if (localName == "tab") {
            lines_.Add("\t", true);
        } else if (localName == "line-break") {
            lines_.Break();
        }
    }

    void End(std::string_view nsUri, std::string_view localName) override {
        if (nsUri == kOffice && localName == "body") --inBody_;
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        if (nsUri != kText || inBody_ == 0) return;
        if (localName == "p" || localName == "h") {
            paragraphs_.Close();
        }
    }

    void Text(std::string_view utf8) override {
        if (skipped_ > 0 || paragraphs_.empty()) return;
        lines_.Add(utf8, false);
    }

private:
    static bool IsSkipped(std::string_view nsUri, std::string_view localName) {
        if (nsUri == kOffice) return localName == "annotation";
        return nsUri == kText && (localName == "note" || localName == "tracked-changes");
    }

    void AddSpaces(const std::optional<std::string>& count) {
        std::size_t spaces = 1;
        if (count) {
            const auto [end, error] =
                std::from_chars(count->data(), count->data() + count->size(), spaces);
            if (error != std::errc() || end != count->data() + count->size()) spaces = 1;
        }
        // The count is the document's word: it must not outgrow the text's limit.
        spaced_ += spaces;
        if (spaced_ > limits_.maxBytes) {
            throw Error(std::string(subject_) + " не открыт: документ занимает больше " +
                        std::to_string(limits_.maxBytes >> 20) + " МБ");
        }
        lines_.Add(std::string(spaces, ' '), true);
    }

    VisibleLines& lines_;
    std::string_view subject_;
    const DocumentLimits& limits_;
    ParagraphLines paragraphs_{lines_};
    int inBody_ = 0;
    int skipped_ = 0;         // open elements whose text is not read
    std::size_t spaced_ = 0;  // spaces written for text:s
};

}  // namespace

void ReadOpenDocumentText(ZipArchive& archive, std::string_view part, VisibleLines& lines,
                          const DocumentLimits& limits) {
    OpenDocumentText text(lines, archive.subject(), limits);
    ReadXmlPart(archive, part, text);
    lines.EndBlock();
}

}  // namespace quillmark
