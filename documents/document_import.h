#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "documents/document_limits.h"
#include "documents/html_page.h"
#include "documents/office_document.h"
#include "text/encoding.h"
#include "text/text_file.h"

namespace quillmark {

// How an HTML page gives its text: its lines with the tags stripped line by
// line (what "Открыть Файл" has always done), or the text a browser shows.
enum class Markup { Strip, Visible };

struct ImportOptions {
    Markup markup = Markup::Strip;
    EncodingChoice encoding{};  // for text and pages; documents say their own
    DocumentLimits limits{};
};

// A file read as the text box takes it.
struct ImportedDocument {
    ImportedText text;
    // Set when the file was a .docx or .odt (whatever its name).
    std::optional<DocumentFormat> format;
    // An HTML page's fields and whether its stripped text holds what a browser
    // does not show (scripts, styles, its head): known when the page was read
    // as visible text, or stripped but no larger than kPageFieldsLimit (past
    // that the parse would cost more than the stripping it stands beside).
    std::optional<PageFields> fields;
    bool holdsHiddenText = false;
};
inline constexpr std::size_t kPageFieldsLimit = std::size_t{4} << 20;

// Reads the bytes of a file whose name says whether it is an HTML page (the
// four extensions of IsHtmlPage): a .docx or .odt is read as its text, known
// by its content; data that is no text is refused with
// Error("<subject> не является текстом: <what>"); anything else is decoded
// as before, an HTML page by `markup`.
ImportedDocument ImportDocumentBytes(std::string_view bytes, bool htmlPage,
                                     std::string_view subject, const ImportOptions& options);

// The same for a file, read whole; Error("Cannot open file <name>") when it
// cannot be read.
ImportedDocument ImportDocumentFile(const std::string& fileName, const ImportOptions& options);

}  // namespace quillmark
