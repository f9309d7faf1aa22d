#pragma once

// Small .docx, .odt and other zip archives made in memory, for the tests and
// the fuzz checks of the document readers.

#include <string>
#include <string_view>
#include <vector>

namespace quillmark::testing {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool deflated = true;
};

// The bytes of a zip archive holding the entries in order.
std::string ZipBytes(const std::vector<ZipEntry>& entries);

// A .docx whose w:body holds `body` (w:p elements ...; the prefix w: is bound).
std::string DocxBytes(std::string_view body);
// The same parts, for tests that change one of them.
std::vector<ZipEntry> DocxEntries(std::string_view body);
std::string DocumentXml(std::string_view body);

// An .odt whose office:text holds `body` (text:p elements ...; the prefixes
// office:, text:, table:, draw: and xlink: are bound).
std::string OdtBytes(std::string_view body);
std::vector<ZipEntry> OdtEntries(std::string_view body);

}  // namespace quillmark::testing
