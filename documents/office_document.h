#pragma once

#include <cstddef>
#include <string_view>

#include "documents/document_limits.h"
#include "text/text.h"

namespace quillmark {

enum class DocumentFormat {
    Docx,  // Office Open XML word processing (.docx, .docm, .dotx)
    Odt,   // OpenDocument text (.odt, .ott)
};

// "документ Word (.docx)", "документ OpenDocument (.odt)".
std::string_view DocumentFormatName(DocumentFormat format);

// The text of a document: a line for each paragraph (empty paragraphs too)
// and each line break in one, tabs as tabs, in windows-1251.
struct DocumentText {
    DocumentFormat format = DocumentFormat::Docx;
    LineList lines;
    std::size_t replaced = 0;  // characters written as numeric character references
};

// Reads the bytes of a zip archive (ContentKind::Zip) as the document it
// holds, known by its parts ([Content_Types].xml, mimetype), whatever the
// file is called. Only the body text is read: no headers, footnotes,
// comments, deleted text or field codes. Throws Error naming `subject`
// (FileSubject, StandardInputSubject) when the archive holds no text document
// ("<subject> не является текстом: таблица Excel (.xlsx)"), is corrupt
// ("<subject> повреждён: ...") or unpacks beyond the limits ("<subject> не
// открыт: ...").
DocumentText ReadOfficeDocument(std::string_view zipBytes, std::string_view subject,
                                const DocumentLimits& limits = {});

}  // namespace quillmark
