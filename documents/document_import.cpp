/*
 * Turns the bytes of a file into the text the text box takes, choosing a path by what the bytes
 * hold. A sniff of the first kSniffBytes refuses binary data, sends zip archives to the office
 * reader and leaves everything else to decoding. HTML pages are either read through the parser for
 * their visible text, or split into lines and stripped tag by tag. In the stripping path the
 * parser runs only to fill the fields, and only for pages up to kPageFieldsLimit.
 */
#include "documents/document_import.h"

#include <utility>

#include "analysis/strip_tags.h"
#include "documents/content_kind.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark {

ImportedDocument ImportDocumentBytes(std::string_view bytes, bool htmlPage,
                                     std::string_view subject, const ImportOptions& options) {
    ImportedDocument imported;
    // The sniff comes before htmlPage is looked at, so a .docx named .html is still read as a
    // document and a PNG named .txt is still refused.
    const ContentSniff sniff = SniffContent(bytes.substr(0, kSniffBytes));
    if (sniff.kind == ContentKind::Binary) throw Error(NotTextMessage(subject, sniff.what));
    if (sniff.kind == ContentKind::Zip) {
        DocumentText document = ReadOfficeDocument(bytes, subject, options.limits);
        imported.text = {std::move(document.lines), Encoding::Utf8, document.replaced};
        imported.format = document.format;
        return imported;
    }
    if (!htmlPage) {
        imported.text = DecodeTextBytes(bytes, false, options.encoding);
        return imported;
    }
    DecodedText decoded = DecodeText(bytes, true, options.encoding);
    if (options.markup == Markup::Visible) {
        HtmlPage page = ReadHtmlPage(decoded.text);
        imported.text = {std::move(page.visibleLines), decoded.encoding, page.replaced};
        imported.fields = std::move(page.fields);
        imported.holdsHiddenText = page.holdsHiddenText;
        return imported;
    }
    // Past the limit, fields stay empty and holdsHiddenText stays false.
    if (decoded.text.size() <= kPageFieldsLimit) {
        try {
            HtmlPage page = ReadHtmlPage(decoded.text);
            imported.fields = std::move(page.fields);
            imported.holdsHiddenText = page.holdsHiddenText;
        } catch (const Error&) {
            // The stripping below reads what the parser would not: it goes on without fields.
        }
    }
    // The lines come from the decoded text, not from the parse, so a parse that threw changes
    // nothing here.
    imported.text = {SplitLines(decoded.text), decoded.encoding, decoded.replaced};
    StripPageLines(imported.text.lines);
    return imported;
}

ImportedDocument ImportDocumentFile(const std::string& fileName, const ImportOptions& options) {
    return ImportDocumentBytes(ReadFileBytes(fileName), IsHtmlPage(fileName), FileSubject(fileName),
                               options);
}

}  // namespace quillmark
