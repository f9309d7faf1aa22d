/*
 * Checks SniffContent, which looks at the leading bytes of some data and gives a ContentSniff with
 * a kind (Binary, Zip or Text) and, for binary data, a description of what it is. Known formats
 * are told apart by their first bytes, and one container signature further by the stream name that
 * follows it. Data with no known signature is judged by its control bytes. Texts in one-byte
 * encodings, UTF-16 and UTF-32, stray NULs included, must stay Text so that the encoding rules
 * decide about them. NotTextMessage turns a subject and a description into the error shown to the
 * user.
 */
#include "documents/content_kind.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document_fixtures.h"

namespace quillmark {
namespace {

using namespace std::string_literals;

TEST(ContentKind, BinaryFormatsAreKnownByTheirFirstBytes) {
    // The shared header is padded with 120 zero bytes; withStream appends a stream name as
    // two-byte units with a zero second byte.
    const std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(120, '\0');
    const auto withStream = [&compound](std::string_view name) {
        std::string bytes = compound;
        for (const char c : name) bytes += std::string{c, '\0'};
        return bytes;
    };
    // The bare container with no known stream name must get the general description for that
    // family.
    const struct {
        std::string bytes;
        std::string_view what;
    } cases[] = {
        {"%PDF-1.7\n%\xE2\xE3\xCF\xD3", "документ PDF"},
        {withStream("WordDocument"), "документ Word 97–2003 (.doc)"},
        {withStream("Workbook"), "таблица Excel 97–2003 (.xls)"},
        {withStream("PowerPoint Document"), "презентация PowerPoint 97–2003 (.ppt)"},
        {withStream("EncryptedPackage"), "документ Office, защищённый паролем"},
        {compound, "документ Office 97–2003"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "изображение PNG"},
        {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "изображение JPEG"},
        {"GIF89a\x01\x00\x02"s, "изображение GIF"},
        {"RIFF\x10\0\0\0WEBPVP8 "s, "изображение WebP"},
        {"\0\0\0\x18"
         "ftypmp42"s,
         "видео или звук MP4"},
        {"ID3\x04\0\0\0\0\0\0"s, "звук MP3"},
        {"\x1F\x8B\x08\0"s, "архив gzip"},
        {"Rar!\x1A\x07\x01\0"s, "архив RAR"},
        {"7z\xBC\xAF\x27\x1C"s, "архив 7-Zip"},
        {"\x7F"
         "ELF\x02\x01\x01"s,
         "программа"},
    };
    for (const auto& c : cases) {
        const ContentSniff sniff = SniffContent(c.bytes);
        EXPECT_EQ(sniff.kind, ContentKind::Binary) << c.what;
        EXPECT_EQ(sniff.what, c.what);
    }
    // Zip is a kind of its own rather than Binary, both for a generated .docx and for 22 bytes
    // made of a PK signature and zeros.
    EXPECT_EQ(SniffContent(testing::DocxBytes("")).kind, ContentKind::Zip);
    EXPECT_EQ(SniffContent("PK\x05\x06"s + std::string(18, '\0')).kind, ContentKind::Zip);

    // Unknown data: judged by its control bytes.
    std::mt19937 random(1);
    // 600 bytes drawn with seed 1 match no signature, so the control-byte rule decides and gives
    // the general description.
    std::string noise;
    for (int i = 0; i < 600; ++i) noise += static_cast<char>(random());
    EXPECT_EQ(SniffContent(noise).kind, ContentKind::Binary);
    EXPECT_EQ(SniffContent(noise).what, "двоичные данные");
    // This header is not given a description of its own; it falls to the general one.
    EXPECT_EQ(SniffContent("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0\xB8\0\0\0"s).what,
              "двоичные данные");
}

TEST(ContentKind, TextsAreText) {
    // Every byte but zero, many controls among them: a text, as the window reads any such file.
    std::string every;
    // All 255 non-zero bytes in a row, controls included, must still be Text, so control bytes
    // alone do not make data binary.
    for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
    for (const std::string& text : {
             every,
             ""s,
             "plain text"s,
             "Привет, мир"s,
             "\xCF\xF0\xE8\xE2\xE5\xF2"s,  // windows-1251
             "{\\rtf1\\ansi text}"s,       // RTF is text
             "ID3 tags and BZh9 and PK in a sentence"s,
             "\0first line\r\nsecond\r\n"s,  // a stray NUL: the text rules decide
             "<b>\0</b>"s,
             "text\x1A"s,
             "\x1B[31mred\x1B[0m"s,                        // escape sequences
             "h\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d\0"s,         // UTF-16LE without a mark
             "\xFF\xFE\x3F\x04\x40\x04\x38\x04\x32\x04"s,  // UTF-16LE with one
             "\0\0\0h\0\0\0i\0\0\0!"s,                     // UTF-32BE
             // Marked UTF-32BE holding a NUL: the encoding rules refuse it, with their message.
             "\0\0\xFE\xFF\0\0\0h\0\0\0\0"s,
         }) {
        // The printed text names the failing case, since many of them hold bytes that cannot be
        // shown.
        EXPECT_EQ(SniffContent(text).kind, ContentKind::Text) << ::testing::PrintToString(text);
    }
}

TEST(ContentKind, MessagesNameTheSubject) {
    // The subject comes first, whether a file path or standard input, and the description follows
    // the colon unchanged.
    EXPECT_EQ(NotTextMessage(FileSubject("/tmp/a.pdf"), "документ PDF"),
              "Файл /tmp/a.pdf не является текстом: документ PDF");
    EXPECT_EQ(NotTextMessage(StandardInputSubject(), "архив ZIP"),
              "Стандартный ввод не является текстом: архив ZIP");
}

}  // namespace
}  // namespace quillmark
