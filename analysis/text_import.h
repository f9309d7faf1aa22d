#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "documents/document_limits.h"
#include "documents/html_page.h"
#include "text/encoding.h"
#include "text/text.h"
#include "text/text_file.h"

// Importing a text: the one way the window ("Открыть Файл", the keyword file)
// and every command of quillmark-cli read a file or standard input. The bytes
// are read and decoded in parts, so a large file is never held whole, and an
// HTML page loses its markup as the caller chooses.
namespace quillmark {

// What the import does with the markup of an HTML page.
enum class Markup {
    // The line-by-line tag stripper (StripTags), the inside-tag state clear at
    // the start of every file: what "Открыть Файл" has always done.
    Strip,
    // The text a browser shows (ReadHtmlPage): the page is decoded whole, then
    // parsed.
    Visible,
    // None: the bytes are a plain text whatever the file's name (an HTML
    // page's charset declaration does not count either), as a keyword file and
    // the page text are read.
    None,
};

// What a document is. An HTML page is known by its name (IsHtmlPage), as it
// always was; a word processor's document (a ZIP container) by its content:
// DetectDocumentKind guesses from its first part, the import's reading of
// the archive tells (ReadOfficeDocument).
enum class DocumentKind { Text, Html, Docx, Odt };

// How many bytes from the start DetectDocumentKind looks at.
inline constexpr std::size_t kDocumentHeadBytes = 512;

// The kind of a document from its file name (empty for standard input, which
// is never an HTML page) and its first bytes.
DocumentKind DetectDocumentKind(std::string_view fileName, std::string_view head);

struct ImportOptions {
    Markup markup = Markup::Strip;
    EncodingChoice encoding = std::nullopt;  // nullopt detects it
    // Data whose decoded text holds a NUL (binary data, 16-bit text without a
    // byte order mark) throws Error("<source> holds binary data ..."), as the
    // command line wants; otherwise the text ends at its first NUL wherever
    // lines are made of it, as the text box shows it.
    bool refuseBinary = false;
    // Hands the text over as the text box holds it: every line (by the line
    // list rules) followed by CR LF. A stripped page, a page's visible text and
    // a document always come so.
    bool textBoxLines = false;
    // Reads a .docx or .odt as its text and refuses what is no text by its
    // first bytes (SniffContent) with Error("<Файл name | Стандартный ввод> не
    // является текстом: <what>"), whatever the name: "Открыть Файл" and the
    // command line's FILE. Off, any bytes are a text, as a keyword file's.
    bool readDocuments = false;
    // A stripped page's fields are read too (ImportSummary::fields), when the
    // page is no larger than kPageFieldsLimit: past that the parse would cost
    // more than the stripping it stands beside.
    bool readPageFields = false;
    // The source is an HTML page whatever its name (standard input with the
    // command line's --html).
    bool asHtmlPage = false;
    DocumentLimits documentLimits{};
};
inline constexpr std::size_t kPageFieldsLimit = std::size_t{4} << 20;

// What was imported: the document's kind, the encoding it was read in and how
// many characters became references (a document says UTF-8, as its XML is).
struct ImportSummary {
    DocumentKind kind = DocumentKind::Text;
    Encoding encoding = Encoding::Windows1251;
    std::size_t replaced = 0;
    // An HTML page's fields, when the page was parsed (visible text, or
    // readPageFields), and whether the page holds text a browser does not show
    // that stripping keeps (scripts, styles, its head).
    std::optional<PageFields> fields;
    bool holdsHiddenText = false;
};

// Reads a source and hands over its windows-1251 text in parts of about a
// megabyte, in order. The parts are the decoded text as it stands, unless the
// page was stripped or textBoxLines asks for the text box's form. The caller
// may move from a part. Throws what reading throws (FileError "Cannot open
// file <name>", ...) and Error for binary data when refused.
ImportSummary ImportInParts(const TextSource& source, const ImportOptions& options,
                            const std::function<void(Text&&)>& part);

// The whole imported text split into lines, for callers that hold it anyway:
// the text box, the keyword list, the page's text.
ImportedText ImportText(const TextSource& source, const ImportOptions& options = {});

// The same with what else the import found (the kind, a page's fields).
struct ImportedDocument {
    LineList lines;
    ImportSummary summary;
};
ImportedDocument ImportDocument(const TextSource& source, const ImportOptions& options = {});

}  // namespace quillmark
