/*
 * Tests ReadOfficeDocument on .docx and .odt archives built in memory by the fixtures. Each test
 * checks the windows-1251 lines it reads, the format it reports, and the count of characters it
 * had to replace with references. Other tests feed it archives that are not text documents,
 * damaged archives and parts, and archives too large once unpacked. They compare the Error message
 * each one throws with the expected wording. Every call passes the same subject string, and each
 * expected message begins with it.
 */
#include "documents/office_document.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document_fixtures.h"
#include "documents/content_kind.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark {
namespace {

using testing::DocxBytes;
using testing::DocxEntries;
using testing::OdtBytes;
using testing::OdtEntries;
using testing::ZipBytes;
using testing::ZipEntry;

const std::string kSubject = "Файл /tmp/отчёт.docx";

LineList CpLines(std::initializer_list<std::string_view> utf8) {
    LineList lines;
    for (const std::string_view line : utf8) lines.push_back(Utf8ToCp1251(line));
    return lines;
}

// The message of the Error that reading the bytes throws, or "" when none.
std::string ErrorOf(const std::string& bytes, const DocumentLimits& limits = {}) {
    // Only Error is caught; any other exception escapes and fails the test instead of reading as
    // an empty message.
    try {
        ReadOfficeDocument(bytes, kSubject, limits);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// xml:space="preserve" keeps the run's outer spaces, which the tests rely on, as when "ван " joins
// "и кресло".
std::string TextRun(std::string_view text, std::string_view extra = "") {
    return "<w:r>" + std::string(extra) + "<w:t xml:space=\"preserve\">" + std::string(text) +
           "</w:t></w:r>";
}

TEST(Docx, ParagraphsAreLinesAndRunsJoin) {
    const std::string body =
        "<w:p>" + TextRun("ди") + TextRun("ван ") + TextRun("и кресло") +
        "</w:p>"  // runs split a word
        "<w:p/>"  // an empty paragraph
        "<w:p>" +
        TextRun("цена") +
        "<w:r><w:tab/><w:t>100 &#8381; &#x1F600;</w:t></w:r></w:p>"
        "<w:p>" +
        TextRun("строка") + "<w:r><w:br/></w:r>" + TextRun("вторая") +
        "<w:r><w:br w:type=\"page\"/><w:t>после разрыва</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p>" +
        TextRun("ячейка 1") + "</w:p></w:tc><w:tc><w:p>" + TextRun("ячейка 2") +
        "</w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>авто</w:t><w:softHyphen/><w:t>мат</w:t><w:noBreakHyphen/>"
        "<w:t>1\n2</w:t></w:r></w:p>";
    const DocumentText document = ReadOfficeDocument(DocxBytes(body), kSubject);
    EXPECT_EQ(document.format, DocumentFormat::Docx);
    // Runs of a paragraph join with nothing between; w:tab is a tab; w:br and the page break each
    // start a line; each cell's paragraph is a line; the soft hyphen vanishes, the no-break hyphen
    // reads as "-", and the newline inside w:t reads as a space.
    EXPECT_EQ(document.lines,
              CpLines({"диван и кресло", "", "цена\t100 &#8381; &#128512;", "строка", "вторая",
                       "после разрыва", "ячейка 1", "ячейка 2", "автомат-1 2"}));
    // The rouble sign and the emoji became references, one count each.
    EXPECT_EQ(document.replaced, 2u);
}

TEST(Docx, OnlyTheTextShownInTheBodyIsRead) {
    const std::string body =
        "<w:p>" + TextRun("начало ") +
        // A text box: the choice is read, its fallback repeats it.
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx>"
        "<w:txbxContent><w:p>" +
        TextRun("в рамке") +
        "</w:p></w:txbxContent></wps:txbx>"
        "</w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent><w:p>" +
        TextRun("в рамке") +
        "</w:p></w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r>" +
        TextRun("конец") +
        "</w:p>"
        // Deleted text, text moved away, a field's code, a comment mark.
        "<w:p><w:del w:id=\"1\"><w:r><w:delText>удалено</w:delText></w:r></w:del>"
        "<w:moveFrom w:id=\"2\"><w:r><w:t>перенесено</w:t></w:r></w:moveFrom>"
        "<w:r><w:instrText> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/>"
        "</w:r><w:commentRangeStart w:id=\"3\"/>" +
        TextRun("осталось") + "</w:p>";
    // The text box is read once, from mc:Choice, as its own line that splits the paragraph around
    // it; "начало " keeps its trailing space. Deleted and moved-away text, the PAGE field code and
    // the comment mark add nothing.
    EXPECT_EQ(ReadOfficeDocument(DocxBytes(body), kSubject).lines,
              CpLines({"начало ", "в рамке", "конец", "осталось"}));
}

TEST(Docx, TheMainPartIsFoundByItsContentTypeAndNamesIgnoreCase) {
    // Strict Office Open XML, its main part under another name.
    std::vector<ZipEntry> entries = DocxEntries("");
    // 18 is the length of "/word/document.xml", so only that path in the Override changes, to
    // another name in other case.
    entries[0].bytes.replace(entries[0].bytes.find("/word/document.xml"), 18, "/Word/Main.xml");
    // The entry's name differs in case from the Override's path, so the reader must match part
    // names ignoring case.
    entries[2].name = "word/main.xml";
    // This part binds the strict namespace, not the transitional one DocumentXml uses.
    entries[2].bytes =
        "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body>"
        "<w:p><w:r><w:t>строгий</w:t></w:r></w:p></w:body></w:document>";
    EXPECT_EQ(ReadOfficeDocument(ZipBytes(entries), kSubject).lines, CpLines({"строгий"}));
}

TEST(Odt, ParagraphsHeadingsListsAndTablesAreLines) {
    const std::string body =
        "<text:h text:outline-level=\"1\">Заголовок</text:h>"
        "<text:p>  один \n  два<text:s text:c=\"3\"/>три<text:tab/>четыре</text:p>"
        "<text:p/>"
        "<text:p>строка<text:line-break/>вторая <text:span>в</text:span>месте</text:p>"
        "<text:list><text:list-item><text:p>пункт 1</text:p></text:list-item>"
        "<text:list-item><text:list><text:list-item><text:p>пункт 1.1</text:p>"
        "</text:list-item></text:list></text:list-item></text:list>"
        "<table:table><table:table-row><table:table-cell><text:p>ячейка</text:p>"
        "</table:table-cell></table:table-row></table:table>"
        "<text:p>текст<text:note text:note-class=\"footnote\"><text:note-citation>1"
        "</text:note-citation><text:note-body><text:p>сноска</text:p></text:note-body>"
        "</text:note><office:annotation><text:p>замечание</text:p></office:annotation>"
        " <draw:frame><draw:text-box><text:p>во врезке</text:p></draw:text-box></draw:frame>"
        "после</text:p>"
        "<text:p><text:s/>с пробелом &#8381;</text:p>";
    const DocumentText document = ReadOfficeDocument(OdtBytes(body), kSubject);
    EXPECT_EQ(document.format, DocumentFormat::Odt);
    // Leading spaces and the newline collapse to one space, while text:s with c=3 gives three
    // spaces. Each heading, list item, table cell and text-box paragraph is a line. The footnote
    // and the annotation are dropped, and the frame's paragraph splits the one around it into
    // "текст" and "после".
    EXPECT_EQ(document.lines, CpLines({"Заголовок", "один два   три\tчетыре", "", "строка",
                                       "вторая вместе", "пункт 1", "пункт 1.1", "ячейка", "текст",
                                       "во врезке", "после", " с пробелом &#8381;"}));
    // Only the rouble sign needed a reference here.
    EXPECT_EQ(document.replaced, 1u);
}

TEST(Documents, WithoutTextTheyGiveNoLines) {
    // An empty body, or a table cell without a paragraph, gives no line at all, not one empty
    // line.
    EXPECT_EQ(ReadOfficeDocument(DocxBytes(""), kSubject).lines, LineList{});
    EXPECT_EQ(ReadOfficeDocument(DocxBytes("<w:tbl><w:tr><w:tc/></w:tr></w:tbl>"), kSubject).lines,
              LineList{});
    // Images only.
    EXPECT_EQ(ReadOfficeDocument(OdtBytes("<draw:frame><draw:image xlink:href=\"a.png\"/>"
                                          "</draw:frame>"),
                                 kSubject)
                  .lines,
              LineList{});
}

TEST(Documents, OtherArchivesAreNoText) {
    // The archive's mimetype entry names the given type; content.xml is only a placeholder.
    const auto odf = [](std::string_view type) {
        return ZipBytes({{"mimetype", std::string(type), false}, {"content.xml", "<x/>"}});
    };
    // The package's only part is the content types, whose one Override gives the main part's type.
    const auto ooxml = [](std::string_view type) {
        return ZipBytes({{"[Content_Types].xml",
                          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                          "content-types\"><Override PartName=\"/x/main.xml\" ContentType=\"" +
                              std::string(type) + "\"/></Types>"}});
    };
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {ooxml("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"),
         "таблица Excel (.xlsx)"},
        {ooxml(
             "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"),
         "презентация PowerPoint (.pptx)"},
        {ooxml("application/xml"), "архив ZIP"},
        {odf("application/vnd.oasis.opendocument.spreadsheet"), "таблица OpenDocument (.ods)"},
        {odf("application/vnd.oasis.opendocument.presentation"), "презентация OpenDocument (.odp)"},
        {odf("application/epub+zip"), "книга EPUB"},
        {ZipBytes({{"readme.txt", "просто архив"}}), "архив ZIP"},
        {ZipBytes({}), "архив ZIP"},
    };
    for (const auto& c : cases) {
        // Each archive is refused with the not-text message naming what it is; generic XML, a
        // plain archive and an empty one all read as a ZIP archive.
        EXPECT_EQ(ErrorOf(c.bytes), NotTextMessage(kSubject, c.what)) << c.what;
    }
}

TEST(Documents, CorruptArchivesAndPartsAreNamed) {
    const std::string docx = DocxBytes("<w:p><w:r><w:t>текст</w:t></w:r></w:p>");
    std::vector<ZipEntry> noDocument = DocxEntries("");
    // Drops word/document.xml, the last of the three parts.
    noDocument.pop_back();
    std::vector<ZipEntry> brokenXml = DocxEntries("<w:p><w:r><w:t>текст</w:r></w:p>");
    std::vector<ZipEntry> withDtd = DocxEntries("");
    // Entity b expands to four copies of a; the expected message shows the reader refuses the
    // declared DTD rather than returning the expanded text.
    withDtd[2].bytes =
        "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
        "wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>&b;</w:t></w:r>"
        "</w:p></w:body></w:document>";
    // The checksum of word/document.xml in the central directory.
    std::string badCrc = docx;
    // rfind finds the last central directory header, that of word/document.xml; its CRC-32 field
    // is 16 bytes in, so one flipped bit makes the part's checksum mismatch.
    badCrc[badCrc.rfind("PK\x01\x02") + 16] ^= 1;

    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {docx.substr(0, docx.size() / 2),
         "Файл /tmp/отчёт.docx повреждён: архив ZIP не читается ("},
        {"PK\x03\x04 not really", "Файл /tmp/отчёт.docx повреждён: архив ZIP не читается ("},
        {ZipBytes(noDocument), "Файл /tmp/отчёт.docx повреждён: в нём нет части word/document.xml"},
        {ZipBytes(brokenXml), "Файл /tmp/отчёт.docx повреждён: XML не читается: "},
        {ZipBytes(withDtd), "Файл /tmp/отчёт.docx повреждён: в XML объявлен DTD"},
        {badCrc, "Файл /tmp/отчёт.docx повреждён: часть архива не читается ("},
    };
    for (const auto& c : cases) {
        // Messages are compared by prefix, because some end with details after "(" or ": ".
        EXPECT_TRUE(ErrorOf(c.bytes).starts_with(c.message)) << ErrorOf(c.bytes) << "\n"
                                                             << c.message;
    }
}

TEST(Documents, ZipBombsAreRefused) {
    // Four megabytes of one letter pack a thousandfold.
    const std::string bomb = DocxBytes("<w:p><w:r><w:t>" + std::string(std::size_t{4} << 20, 'a') +
                                       "</w:t></w:r></w:p>");
    // 4 << 20 letters packed below 40 KB is a ratio above 100, which is what the expected message
    // names.
    ASSERT_LT(bomb.size(), std::size_t{40} << 10);
    EXPECT_EQ(ErrorOf(bomb),
              "Файл /tmp/отчёт.docx не открыт: документ сжат более чем в 100 раз "
              "(так бывает у zip-бомб)");
    // Text that packs little, beyond a lowered size limit; and an .odt whose
    // space counts would outgrow it.
    std::mt19937 random(7);
    std::string words;
    // 3 << 19 is 1.5 MB, above the 1 MB limit set below.
    while (words.size() < (std::size_t{3} << 19)) {
        words += static_cast<char>('a' + random() % 26);
        if (random() % 6 == 0) words += ' ';
    }
    DocumentLimits limits;
    limits.maxBytes = std::size_t{1} << 20;
    const std::string tooLarge = "Файл /tmp/отчёт.docx не открыт: документ занимает больше 1 МБ";
    EXPECT_EQ(ErrorOf(DocxBytes("<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>"), limits),
              tooLarge);
    // A single text:s asks for 4000000000 spaces; the size limit covers this expansion as well as
    // the unpacked parts.
    EXPECT_EQ(ErrorOf(OdtBytes("<text:p><text:s text:c=\"4000000000\"/></text:p>"), limits),
              tooLarge);
    // Within the limits, the same text reads.
    EXPECT_EQ(
        ReadOfficeDocument(DocxBytes("<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>"), kSubject)
            .lines.size(),
        1u);
}

}  // namespace
}  // namespace quillmark
