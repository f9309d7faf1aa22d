#pragma once

#include <string_view>
#include <vector>

#include "documents/collapsed_line.h"
#include "documents/document_limits.h"
#include "documents/zip_archive.h"

namespace quillmark {

// The readers of the body text of each format, called by ReadOfficeDocument
// once the format is known: `part` is the main part's name in the archive.
void ReadWordprocessingText(ZipArchive& archive, std::string_view part, VisibleLines& lines);
void ReadOpenDocumentText(ZipArchive& archive, std::string_view part, VisibleLines& lines,
                          const DocumentLimits& limits);

// The paragraphs of a document as lines: each ends its line, an empty one too.
// A paragraph that opens inside another (in a text box or a frame) ends the
// outer one's line first and has its own; the rest of the outer one follows
// on a line of its own.
class ParagraphLines {
public:
    explicit ParagraphLines(VisibleLines& lines) : lines_(lines) {}
    void Open();
    void Close();
    bool empty() const { return open_.empty(); }

private:
    VisibleLines& lines_;
    std::vector<bool> open_;  // each open paragraph: inner ones took its text
};

// Reads an XML part of the archive with `handler` (see ReadXml).
class XmlHandler;
void ReadXmlPart(ZipArchive& archive, std::string_view part, XmlHandler& handler);

}  // namespace quillmark
