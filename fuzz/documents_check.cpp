/*
 * Fuzz check for reading Office documents. The first byte picks one of five modes. Modes 0 to 2
 * pass the rest of the bytes to CheckAnyArchive either as a raw archive or as the body of a DOCX
 * or ODT fixture. That check asks only that the document reads into lines without breaks or NULs,
 * or else is refused with an Error naming the subject. Modes 3 and 4 turn each byte into a piece
 * of DOCX or ODT markup through ModelDocument, which writes the lines it expects at the same time.
 * The check then compares those lines with what ReadOfficeDocument gives.
 */
#include <array>
#include <string>

#include "checks.h"
#include "document_fixtures.h"
#include "documents/content_kind.h"
#include "documents/office_document.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark::fuzz {
namespace {

using testing::DocxBytes;
using testing::OdtBytes;

std::string ShowLines(const LineList& lines) {
    std::string out;
    for (const Text& line : lines) out += Quoted(line) + " ";
    return out;
}

// Reads any archive: it is a document whose lines hold no line break and no
// NUL, or it is refused with an Error.
std::string CheckAnyArchive(const std::string& bytes) {
    // This call is outside the try block, so any exception it throws leaves the check instead of
    // counting as a refusal.
    SniffContent(bytes);
    try {
        const DocumentText document = ReadOfficeDocument(bytes, "Файл f");
        for (const Text& line : document.lines) {
            // The length of 3 brings the NUL into the set. A plain literal would end before it.
            if (line.find_first_of(std::string("\r\n\0", 3)) != Text::npos)
                return "a line holds a break or NUL: " + Quoted(line);
        }
    } catch (const Error& error) {
        // An Error whose message does not begin with the subject is returned as the difference.
        if (!std::string_view(error.what()).starts_with("Файл f ")) return error.what();
    }
    return {};
}

// Each entry of kShown is the line text expected from the kWords entry at the same index,
// converted to windows-1251.
constexpr std::array<std::string_view, 6> kWords = {"слово", "дом",   "Word",
                                                    "ёж",    "&amp;", "&#8381;"};
constexpr std::array<std::string_view, 6> kShown = {"слово", "дом", "Word", "ёж", "&", "&#8381;"};

// The lines of a document built from the bytes, by the plain rules of each format.
class ModelDocument {
public:
    explicit ModelDocument(bool openDocument) : odt_(openDocument) {}

    // The low three bits choose the piece and the rest picks a word or count. For example, code 17
    // gives 17 % 8 = 1, a word, and pick 2, which is "Word".
    void Add(unsigned char code) {
        const std::size_t pick = code / 8;
        switch (code % 8) {
            case 0:
            case 1:
                Text(kWords[pick % kWords.size()], Utf8ToCp1251(kShown[pick % kShown.size()]));
                break;
            case 2:
                if (odt_) {
                    Open();
                    body_ += " \n ";
                    // White space in ODT collapses into one pending space. It is dropped at the
                    // start of a line, and Flush writes it only when more text follows.
                    pending_ = !line_.empty();
                } else {
                    // xml:space="preserve" keeps the DOCX space as it is, so the space is written
                    // straight into the line.
                    Literal("<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>", " ");
                }
                break;
            case 3:
                if (odt_) {
                    // Gives 1 to 3 spaces, which text:c asks the reader to repeat.
                    const std::size_t spaces = pick % 3 + 1;
                    Literal("<text:s text:c=\"" + std::to_string(spaces) + "\"/>",
                            std::string(spaces, ' '));
                } else {
                    Literal("<w:r><w:tab/></w:r>", "\t");
                }
                break;
            case 4:
                Open();
                body_ += odt_ ? "<text:line-break/>" : "<w:r><w:br/></w:r>";
                // A line break ends the line but leaves the paragraph open.
                Push();
                break;
            case 5:
                Open();
                // If no paragraph is open, this writes an empty paragraph and so an empty line.
                // Otherwise it closes the open one.
                Close();
                break;
            case 6:
                Open();
                // Annotation and deleted text must not appear in the lines, so nothing is added to
                // line_.
                body_ += odt_ ? "<office:annotation><text:p>нет</text:p></office:annotation>"
                              : "<w:del><w:r><w:delText>нет</w:delText></w:r></w:del>";
                break;
            default:
                Open();
                // An empty span, or a run with formatting only, adds no text.
                body_ += odt_ ? "<text:span></text:span>" : "<w:r><w:rPr><w:b/></w:rPr></w:r>";
                break;
        }
    }

    std::string Bytes() {
        // Closing pushes the last open paragraph's line, so Lines is complete only after Bytes.
        Close();
        return odt_ ? OdtBytes(body_) : DocxBytes(body_);
    }
    const LineList& Lines() const { return lines_; }

private:
    void Open() {
        if (open_) return;
        body_ += odt_ ? "<text:p>" : "<w:p>";
        open_ = true;
    }
    void Close() {
        if (!open_) return;
        body_ += odt_ ? "</text:p>" : "</w:p>";
        open_ = false;
        Push();
    }
    void Push() {
        lines_.push_back(line_);
        line_.clear();
        pending_ = false;
    }
    void Text(std::string_view written, const quillmark::Text& shown) {
        Open();
        // ODT text goes straight into the paragraph. DOCX text needs a run and a w:t element.
        body_ += odt_ ? std::string(written) : "<w:r><w:t>" + std::string(written) + "</w:t></w:r>";
        Flush();
        line_ += shown;
    }
    void Literal(const std::string& written, std::string_view shown) {
        Open();
        body_ += written;
        Flush();
        line_ += shown;
    }
    void Flush() {
        if (pending_) line_ += ' ';
        pending_ = false;
    }

    bool odt_;
    std::string body_;
    bool open_ = false;
    LineList lines_;
    quillmark::Text line_;
    bool pending_ = false;  // collapsed white space before the next character
};

}  // namespace

std::string CheckDocuments(std::string_view bytes) {
    if (bytes.empty()) return {};
    const std::string_view rest = bytes.substr(1);
    const int mode = static_cast<unsigned char>(bytes.front()) % 5;
    switch (mode) {
        case 0:
            return CheckAnyArchive(std::string(rest));
        case 1:
            return CheckAnyArchive(DocxBytes(rest));
        case 2:
            return CheckAnyArchive(OdtBytes(rest));
        default: {
            ModelDocument model(mode == 4);
            for (const char c : rest) model.Add(static_cast<unsigned char>(c));
            const std::string archive = model.Bytes();
            // This call is outside any try, so a model document that gets refused escapes the
            // check with its Error.
            const LineList read = ReadOfficeDocument(archive, "Файл f").lines;
            if (read != model.Lines()) {
                return "the document reads as " + ShowLines(read) + "; the rules give " +
                       ShowLines(model.Lines());
            }
            return {};
        }
    }
}

}  // namespace quillmark::fuzz
