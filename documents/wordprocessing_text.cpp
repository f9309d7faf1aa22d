// The body text of an Office Open XML word processing document (.docx).
#include <string>

#include "documents/office_readers.h"
#include "documents/xml_reader.h"

namespace quillmark {
namespace {

using namespace std::string_view_literals;

bool IsWordNamespace(std::string_view nsUri) {
    return nsUri == "http://schemas.openxmlformats.org/wordprocessingml/2006/main"sv ||
           nsUri == "http://purl.oclc.org/ooxml/wordprocessingml/main"sv;
}

constexpr std::string_view kMarkupCompatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// w:p is a paragraph, w:t its text; w:tab, w:br and w:cr are what they say.
// A paragraph inside another (in a text box) ends the outer one's line and
// has its own. Skipped: the fallback of alternate content (it repeats the
// choice), text moved away (its copy stands where it went), and everything
// that is no w:t (deleted text, field codes).
class WordprocessingText : public XmlHandler {
public:
    explicit WordprocessingText(VisibleLines& lines) : lines_(lines) {}

    void Start(std::string_view nsUri, std::string_view localName,
               const AttributeReader& /*attribute*/) override {
        if (skipped_ > 0 || IsSkipped(nsUri, localName)) {
            ++skipped_;
            return;
        }
        if (!IsWordNamespace(nsUri)) return;
        if (localName == "p") {
            paragraphs_.Open();
        } else if (localName == "t") {
            inText_ = true;
        } else if (localName == "tab" || localName == "ptab") {
            lines_.Add("\t", true);
        } else if (localName == "br" || localName == "cr") {
            lines_.Break();
        } else if (localName == "noBreakHyphen") {
            lines_.Add("-", true);
        }
    }

    void End(std::string_view nsUri, std::string_view localName) override {
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        if (!IsWordNamespace(nsUri)) return;
        if (localName == "t") {
            inText_ = false;
        } else if (localName == "p") {
            paragraphs_.Close();
        }
    }

    void Text(std::string_view utf8) override {
        if (!inText_ || skipped_ > 0) return;
        // A line break inside w:t is no paragraph's end.
        std::string text(utf8);
        for (char& c : text) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        lines_.Add(text, true);
    }

private:
    static bool IsSkipped(std::string_view nsUri, std::string_view localName) {
        if (nsUri == kMarkupCompatibility) return localName == "Fallback";
        return IsWordNamespace(nsUri) && (localName == "moveFrom" || localName == "del");
    }

    VisibleLines& lines_;
    ParagraphLines paragraphs_{lines_};
    bool inText_ = false;
    int skipped_ = 0;  // open elements whose text is not read
};

}  // namespace

void ReadWordprocessingText(ZipArchive& archive, std::string_view part, VisibleLines& lines) {
    WordprocessingText text(lines);
    ReadXmlPart(archive, part, text);
    lines.EndBlock();
}

}  // namespace quillmark
