#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

// What the XML reader reports, in document order. Names and text are UTF-8.
class XmlHandler {
public:
    // Reads an attribute of the element being started.
    using AttributeReader =
        std::function<std::optional<std::string>(const char* localName, const char* nsUri)>;

    virtual ~XmlHandler() = default;
    virtual void Start(std::string_view nsUri, std::string_view localName,
                       const AttributeReader& attribute) = 0;
    virtual void End(std::string_view nsUri, std::string_view localName) = 0;
    // Character data, white space between elements included.
    virtual void Text(std::string_view utf8) = 0;
};

// Reads an XML document that `source` hands over in pieces (it fills the
// buffer and returns the bytes given, 0 at the end, -1 when it failed) with
// libxml2's streaming reader: no network, no external DTD, no entity
// expansion; a document that declares a DTD is refused, as no Office or
// OpenDocument part has one. Throws Error("<subject> повреждён: ...") for XML
// that is not well-formed; `afterFailure` is called first when the source
// failed, to throw its own reason.
void ReadXml(const std::function<int(char*, int)>& source, XmlHandler& handler,
             std::string_view subject, const std::function<void()>& afterFailure);

}  // namespace quillmark
