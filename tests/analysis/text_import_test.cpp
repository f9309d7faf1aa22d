#include "analysis/text_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "analysis/strip_tags.h"
#include "tests/encoding_fixtures.h"
#include "tests/temp_dir.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

using testing::EncodingFixtures;
using testing::TempDir;

// Decodes `bytes` handed over in parts of `partSize`.
DecodedText DecodeInParts(std::string_view bytes, bool isHtml, std::size_t partSize) {
    TextDecoder decoder(isHtml);
    Text text;
    for (std::size_t at = 0; at < bytes.size(); at += partSize) {
        decoder.Decode(bytes.substr(at, partSize), text);
    }
    decoder.Finish(text);
    return {text, decoder.encoding(), decoder.replaced()};
}

// What the import has always given, in one piece: the whole file decoded,
// split into lines, a page's lines stripped.
LineList WholeFileImport(const std::string& bytes, bool page) {
    LineList lines = SplitLines(DecodeText(bytes, page).text);
    bool insideTag = false;
    if (page) {
        for (Text& line : lines) line = StripTags(line, insideTag);
    }
    return lines;
}

Text ImportedInParts(const TextSource& source, const ImportOptions& options) {
    Text text;
    ImportInParts(source, options, [&text](Text&& part) { text += part; });
    return text;
}

// Every fixture, read as "Открыть Файл" reads it: detected, decoded, stripped.
TEST(EncodingFixtures, EachIsDetectedAndReadAsTheSameText) {
    for (const auto& fixture : EncodingFixtures()) {
        SCOPED_TRACE(fixture.file);
        const std::string bytes = testing::ReadEncodingFixture(fixture);
        ASSERT_FALSE(bytes.empty());
        const bool html = IsHtmlPage(fixture.file);
        EXPECT_EQ(EncodingName(DetectEncoding(bytes, html)), fixture.encoding);
        const ImportedText imported = ImportText({testing::EncodingFixturePath(fixture)});
        EXPECT_EQ(EncodingName(imported.encoding), fixture.encoding);
        EXPECT_EQ(JoinLines(imported.lines), Utf8ToCp1251(fixture.text));
        // Parts of any size give what the whole file gives.
        const DecodedText whole = DecodeText(bytes, html);
        for (const std::size_t partSize : {1, 2, 3, 5, 64}) {
            const DecodedText parts = DecodeInParts(bytes, html, partSize);
            EXPECT_EQ(parts.text, whole.text) << partSize;
            EXPECT_EQ(parts.encoding, whole.encoding) << partSize;
        }
    }
}

TEST(EncodingFixtures, AWindows1251FileReadsByteForByte) {
    const auto& fixture = EncodingFixtures().front();
    const std::string bytes = testing::ReadEncodingFixture(fixture);
    EXPECT_EQ(DecodeText(bytes, false).text, bytes);
}

TEST(ImportText, TheMarkupChoiceAndTheTextBoxForm) {
    const TempDir dir;
    const std::string page = "<html>\r\n<p>Hello <a\r\nhref=x>there</a></p>\n";
    const std::string declared = "<meta charset=koi8-r>\r\n\xF3\xC1\xC4\r\n";  // "Сад" in KOI8-R
    const struct {
        std::string name;
        std::string bytes;
        ImportOptions options;
        LineList lines;
    } cases[] = {
        // Only the four exact extensions make a page.
        {"page.html", page, {}, {"", "Hello ", "there"}},
        {"page.Html", page, {}, {"<html>", "<p>Hello <a", "href=x>there</a></p>"}},
        {"empty.htm", "", {}, {}},
        // Every file starts outside a tag: the page before ended inside one.
        {"a.htm", "text<", {}, {"text"}},
        {"b.htm", "more>rest", {}, {"rest"}},
        // A page's declaration counts; with no markup handling it is a plain text.
        {"declared.htm", declared, {}, {"", Utf8ToCp1251("Сад")}},
        {"declared.htm",
         declared,
         {.markup = Markup::None},
         {"<meta charset=koi8-r>", "\xF3\xC1\xC4"}},
        {"page.html",
         page,
         {.markup = Markup::None},
         {"<html>", "<p>Hello <a", "href=x>there</a></p>"}},
        // A chosen encoding overrides the declaration.
        {"declared.htm", declared, {.encoding = Encoding::Windows1251}, {"", "\xF3\xC1\xC4"}},
        // The text box ends the text at a NUL.
        {"nul.txt", std::string("one\r\ntw\0o\r\nthree", 16), {}, {"one", "tw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write(c.name, c.bytes);
        EXPECT_EQ(ImportText({file}, c.options).lines, c.lines);
        // In parts: a stripped page, or a text asked for in the text box's form,
        // comes as its lines followed by CR LF; any other text as it stands.
        ImportOptions textBox = c.options;
        textBox.textBoxLines = true;
        EXPECT_EQ(ImportedInParts({file}, textBox), JoinLines(c.lines));
    }
    const std::string plain = dir.Write("plain.txt", "a\nb\rc");
    EXPECT_EQ(ImportedInParts({plain}, {}), "a\nb\rc");
    EXPECT_EQ(ImportedInParts({plain}, {.textBoxLines = true}), "a\r\nb\r\nc\r\n");
}

TEST(ImportText, ALargeFileComesInPartsAsItWouldWhole) {
    const TempDir dir;
    // A CR LF, a tag and a UTF-8 character each cut by the first part's end.
    const auto around = [](std::string text, std::string_view across) {
        text.resize(kReadPartSize - across.size() / 2, 'x');
        text += across;
        while (text.size() < 3 * kReadPartSize) text += "сад <b>и</b> огород\r\n";
        return text;
    };
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"crlf.htm", around("<p>", "\r\n")},
        {"tag.html", around("<p>", "<a href=x>")},
        {"utf8.txt", around("Сад ", "я")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool page = IsHtmlPage(c.name);
        const std::string file = dir.Write(c.name, c.bytes);
        const LineList expected = WholeFileImport(c.bytes, page);
        EXPECT_EQ(ImportText({file}).lines, expected);
        std::size_t parts = 0;
        Text text;
        const ImportSummary summary =
            ImportInParts({file}, {.textBoxLines = true}, [&](Text&& part) {
                ++parts;
                text += part;
            });
        EXPECT_GT(parts, 1u);
        EXPECT_EQ(text, JoinLines(expected));
        EXPECT_EQ(summary.kind, page ? DocumentKind::Html : DocumentKind::Text);
        EXPECT_EQ(summary.encoding, Encoding::Utf8);
    }
}

TEST(ImportText, StandardInputBinaryDataAndWhatCannotBeRead) {
    const TempDir dir;
    // Standard input is never a page, whatever it holds.
    std::istringstream in("<b>жирный</b>\r\n");
    EXPECT_EQ(ImportText({.stream = &in}).lines, LineList{Utf8ToCp1251("<b>жирный</b>")});

    const std::string binary("ab\0cd", 5);
    const std::string file = dir.Write("data.bin", binary);
    EXPECT_EQ(ImportText({file}).lines, LineList{"ab"});
    const auto refusal = [](const TextSource& source) {
        try {
            ImportText(source, {.refuseBinary = true});
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(refusal({file}),
              "File " + file + " holds binary data or a 16-bit encoding, not windows-1251 text");
    std::istringstream binaryIn(binary);
    EXPECT_EQ(refusal({.stream = &binaryIn}),
              "Standard input holds binary data or a 16-bit encoding, not windows-1251 text");

    const std::string missing = dir.File("missing.htm");
    try {
        ImportText({missing});
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing);
    }
    // The visible text of a page needs a reader this build does not have.
    EXPECT_THROW(ImportText({dir.Write("p.html", "<p>x</p>")}, {.markup = Markup::Visible}), Error);
    EXPECT_EQ(ImportText({dir.Write("p.txt", "<p>x</p>")}, {.markup = Markup::Visible}).lines,
              LineList{"<p>x</p>"});
}

TEST(DetectDocumentKind, ByContentAndAPagesName) {
    // A ZIP container's first local header: signature, fields, then the entry's name.
    const auto zip = [](std::string_view entry, std::string_view data = "") {
        std::string head("PK\x03\x04", 4);
        head += std::string(22, '\0');
        head += static_cast<char>(entry.size());
        head += '\0';
        head += std::string(2, '\0');
        head += entry;
        head += data;
        return head;
    };
    const struct {
        std::string_view name;
        std::string head;
        DocumentKind kind;
    } cases[] = {
        {"a.txt", "plain", DocumentKind::Text},
        {"a.html", "<p>", DocumentKind::Html},
        {"a.HTML", "", DocumentKind::Html},
        {"", "<html>", DocumentKind::Text},
        {"letter.odt", zip("mimetype", "application/vnd.oasis.opendocument.text"),
         DocumentKind::Odt},
        {"", zip("mimetype", "application/vnd.oasis.opendocument.text"), DocumentKind::Odt},
        {"sheet.ods", zip("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
         DocumentKind::Text},
        {"letter.docx", zip("[Content_Types].xml"), DocumentKind::Docx},
        {"odd.html", zip("word/document.xml"), DocumentKind::Docx},
        {"a.zip", zip("notes.txt"), DocumentKind::Text},
        {"a.zip", "PK\x03\x04", DocumentKind::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectDocumentKind(c.name, c.head), c.kind) << c.name << " " << c.head;
    }
}

}  // namespace
}  // namespace quillmark
