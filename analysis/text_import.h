#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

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
    // The text a browser shows. Its reader is not part of this build yet: the
    // import throws Error for an HTML page.
    Visible,
    // None: the bytes are a plain text whatever the file's name (an HTML
    // page's charset declaration does not count either), as a keyword file and
    // the page text are read.
    None,
};

// What a document is. An HTML page is known by its name (IsHtmlPage), as it
// always was; a word processor's document (a ZIP container) by its content.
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
    // list rules) followed by CR LF. A stripped page always comes so.
    bool textBoxLines = false;
};

// What was imported: the document's kind, the encoding it was read in and how
// many characters became references.
struct ImportSummary {
    DocumentKind kind = DocumentKind::Text;
    Encoding encoding = Encoding::Windows1251;
    std::size_t replaced = 0;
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

}  // namespace quillmark
