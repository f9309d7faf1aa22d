/*
 * Streams an XML document through libxml2's pull reader and passes each element start, element end
 * and text node to an XmlHandler. Bytes come from the caller's read function, reached from the C
 * callbacks through Source. Attributes are read on demand through an AttributeReader that queries
 * the node the reader currently stands on. A DTD or a parse failure throws Error as "<subject>
 * повреждён: ...", with the first libxml2 message when there is one.
 */
#include "documents/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <memory>
#include <mutex>

#include "text/error.h"

namespace quillmark {
namespace {

// Carries a pointer to the caller's function through libxml2's void* context.
struct Source {
    const std::function<int(char*, int)>* read;
};

// Returns what the function returns, which libxml2 reads as a byte count, 0 at the end or negative
// on failure.
int ReadSource(void* context, char* buffer, int size) {
    return (*static_cast<Source*>(context)->read)(buffer, size);
}

// Nothing to close: the source belongs to the caller.
int CloseSource(void* /*context*/) { return 0; }

// The first error the parser reports, with its line.
void KeepFirstError(void* kept, xmlErrorPtr error) {
    auto& message = *static_cast<std::string*>(kept);
    if (!message.empty() || error == nullptr || error->message == nullptr) return;
    message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    if (error->line > 0) message += " (строка " + std::to_string(error->line) + ")";
}

std::string_view View(const xmlChar* text) {
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

struct ReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

}  // namespace

void ReadXml(const std::function<int(char*, int)>& source, XmlHandler& handler,
             std::string_view subject, const std::function<void()>& afterFailure) {
    // Initialises the library once per process; call_once keeps concurrent first calls from
    // racing.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    const auto corrupt = [subject](const std::string& reason) {
        return Error(std::string(subject) + " повреждён: " + reason);
    };
    Source context{&source};
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTDLOAD, no XINCLUDE,
    // no HUGE (libxml2's own caps on depth and node size stay).
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    const std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForIO(&ReadSource, &CloseSource, &context, nullptr, nullptr, options));
    // A null reader is treated as running out of memory.
    if (!reader) throw std::bad_alloc();
    std::string firstError;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), &KeepFirstError, &firstError);

    // The value is copied into a std::string and the libxml2 copy is freed at once. It is asked of
    // the node the reader is on, so it only has meaning inside Start.
    const XmlHandler::AttributeReader attribute = [&reader](const char* localName,
                                                            const char* nsUri) {
        xmlChar* value =
            xmlTextReaderGetAttributeNs(reader.get(), reinterpret_cast<const xmlChar*>(localName),
                                        reinterpret_cast<const xmlChar*>(nsUri));
        if (value == nullptr) return std::optional<std::string>();
        std::optional<std::string> text(View(value));
        xmlFree(value);
        return text;
    };

    int status = 0;
    // 1 means a node was read, 0 the end of the document, and a negative value a failure.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        xmlTextReader* node = reader.get();
        switch (xmlTextReaderNodeType(node)) {
            case XML_READER_TYPE_ELEMENT: {
                const std::string_view nsUri = View(xmlTextReaderConstNamespaceUri(node));
                const std::string_view localName = View(xmlTextReaderConstLocalName(node));
                handler.Start(nsUri, localName, attribute);
                // A self-closing element yields no end node, so End is called here to keep Start
                // and End paired, as the handlers' depth counters need.
                if (xmlTextReaderIsEmptyElement(node) == 1) handler.End(nsUri, localName);
                break;
            }
            case XML_READER_TYPE_END_ELEMENT:
                handler.End(View(xmlTextReaderConstNamespaceUri(node)),
                            View(xmlTextReaderConstLocalName(node)));
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            // White space nodes go to the handler too, so spaces between text runs are kept.
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                handler.Text(View(xmlTextReaderConstValue(node)));
                break;
            // Any document type declaration is rejected outright.
            case XML_READER_TYPE_DOCUMENT_TYPE:
                throw corrupt("в XML объявлен DTD");
            default:
                break;  // comments, processing instructions, unexpanded entities
        }
    }
    if (status < 0) {
        // Runs first so that the caller's own error can be raised in place of the generic one.
        afterFailure();
        throw corrupt("XML не читается" + (firstError.empty() ? "" : ": " + firstError));
    }
}

}  // namespace quillmark
