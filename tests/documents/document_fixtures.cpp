/*
 * Builds zip archives in memory with libzip, and the minimal .docx and .odt packages that the
 * document-reader tests feed to the readers. DocxEntries and OdtEntries return the package parts
 * as ZipEntry values, so a test can edit one part before ZipBytes packs them. DocxBytes and
 * OdtBytes pack the unchanged parts. The caller's body is spliced verbatim into the main XML part,
 * so it must already be well-formed markup that uses only the prefixes that part binds.
 */
#include "document_fixtures.h"

#include <zip.h>

#include <stdexcept>

namespace quillmark::testing {

std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into a growable memory buffer that starts empty; ZIP_TRUNCATE makes
    // libzip treat it as a new archive instead of reading one from it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot make a zip archive");
    // zip_close releases the archive's source, so this extra reference keeps the buffer alive to
    // be read after closing; the zip_source_free below drops it.
    zip_source_keep(buffer);
    for (const ZipEntry& entry : entries) {
        // With freep 0, libzip neither copies nor frees these bytes, so the entries must outlive
        // zip_close, which is when the data is read.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        // The ODF mimetype entry is marked as not deflated and is stored as is; every other entry
        // is deflated at level 9.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write a zip archive");
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    // Statted after closing, the buffer reports the finished archive's size, so the string is
    // sized once and filled by a single read.
    std::string bytes(stat.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

std::string DocumentXml(std::string_view body) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
           " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
           "<w:body>" +
           std::string(body) + "<w:sectPr/></w:body></w:document>";
}

std::vector<ZipEntry> DocxEntries(std::string_view body) {
    // Tests index these parts as entries[0], [1] and [2]: content types, the package
    // relationships, and the main part that the Override names.
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
         R"(</Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
         R"(</Relationships>)"},
        {"word/document.xml", DocumentXml(body)},
    };
}

std::string DocxBytes(std::string_view body) { return ZipBytes(DocxEntries(body)); }

std::vector<ZipEntry> OdtEntries(std::string_view body) {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text", false},
        {"META-INF/manifest.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
         R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
         R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
         R"(</manifest:manifest>)"},
        {"content.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
         R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
         R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
         R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
         R"( xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2">)"
         R"(<office:automatic-styles><text:p>не текст</text:p></office:automatic-styles>)"
         R"(<office:body><office:text>)" +
             std::string(body) + "</office:text></office:body></office:document-content>"},
    };
}

std::string OdtBytes(std::string_view body) { return ZipBytes(OdtEntries(body)); }

}  // namespace quillmark::testing
