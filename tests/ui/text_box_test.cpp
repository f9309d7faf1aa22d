// Texts cross the widget boundary byte for byte.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "form_fixture.h"
#include "text/line_list.h"
#include "ui/text_box.h"

namespace quillmark::ui::testing {
namespace {

// Every byte from 0x01 to 0xFF but CR and LF, which break lines.
Text EveryByteButLineBreaks() {
    Text bytes;
    for (int byte = 1; byte <= 0xFF; ++byte) {
        if (byte != '\r' && byte != '\n') bytes += static_cast<char>(byte);
    }
    return bytes;
}

TEST(TextBox, EveryByteComesBackUnchanged) {
    const Text bytes = EveryByteButLineBreaks();
    // First the bare conversion both ways, then the same bytes through a text box.
    EXPECT_EQ(ToText(ToQString(bytes)), bytes);
    // Both wrap modes: soft wrapping at a 100-pixel width must add no line break to what is read
    // back.
    for (const auto wrap : {QPlainTextEdit::WidgetWidth, QPlainTextEdit::NoWrap}) {
        QPlainTextEdit box;
        box.setLineWrapMode(wrap);
        box.resize(100, 100);
        // Ending with two CRLFs gives a last empty line, which TextBoxLines keeps, while a single
        // final CRLF adds none.
        const Text text = bytes + "\r\n" + bytes + "\r\n\r\n";
        SetExactText(box, text);
        EXPECT_EQ(ExactText(box), text);
        EXPECT_EQ(TextBoxLines(box), (LineList{bytes, bytes, ""}));
    }
    // A single-line edit carries the same bytes.
    QLineEdit edit;
    edit.setText(ToQString(bytes));
    EXPECT_EQ(ToText(edit.text()), bytes);
}

TEST(TextBox, LinesBreakAtEveryKindOfLineBreakAndNeverAtALength) {
    QPlainTextEdit box;
    // text is what is set, exact is what ExactText reads back, and lines is what TextBoxLines
    // splits it into.
    const struct {
        Text text;
        Text exact;
        LineList lines;
    } cases[] = {
        {"", "", {}},
        {"a", "a", {"a"}},
        {"a\r\n", "a\r\n", {"a"}},
        {"a\r\n\r\n", "a\r\n\r\n", {"a", ""}},
        {"a\rb\nc", "a\r\nb\r\nc", {"a", "b", "c"}},
        {Text(10000, 'x'), Text(10000, 'x'), {Text(10000, 'x')}},
    };
    // One box serves every case, so each SetExactText must replace the previous text completely.
    for (const auto& c : cases) {
        SetExactText(box, c.text);
        EXPECT_EQ(ExactText(box), c.exact);
        EXPECT_EQ(TextBoxLines(box), c.lines);
    }
    // Shift+Enter puts a line separator inside a block; it breaks the line all the same.
    box.setPlainText(QStringLiteral("one") + QChar(QChar::LineSeparator) + QStringLiteral("two"));
    // The separator is read back as CRLF, the same as a block break.
    EXPECT_EQ(ExactText(box), "one\r\ntwo");
}

TEST(TextBox, CharactersWithoutAWindows1251ByteBecomeReferences) {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("a\u4E2Db\U0001F600c\u00A0\u200B"));
    // Characters with no windows-1251 byte become decimal references, while U+00A0, which has a
    // byte, stays a single byte; the surrogate pair counts as one character, 128512.
    EXPECT_EQ(ExactText(box), "a&#20013;b&#128512;c\xA0&#8203;");
}

TEST(TextBox, EngineTextsShowTheirCharactersAndPagesShowWhatTheyHold) {
    // &#1055; stays literal both ways: its character has a byte, so the encoder never writes that
    // reference and it is never resolved.
    const Text engine = "\xD6\xE5\xED\xE0 &#8381; &#128512; &#1055; \x98\xA0";
    const QString shown = QStringLiteral("Цена ₽ 😀 &#1055; \u0098\u00A0");
    EXPECT_EQ(ToQString(engine), shown);
    EXPECT_EQ(ToText(shown), engine);
    // A windows-1251 page shows its references as they stand; a UTF-8 page its characters.
    EXPECT_EQ(ToQStringKeepingReferences(engine),
              QStringLiteral("Цена &#8381; &#128512; &#1055; \u0098\u00A0"));
    EXPECT_EQ(ToPageText(shown, PageEncoding::Windows1251), engine);
    EXPECT_EQ(ToPageText(shown, PageEncoding::Utf8), "Цена ₽ 😀 &#1055; \u0098\u00A0");
    for (const PageEncoding encoding : {PageEncoding::Windows1251, PageEncoding::Utf8}) {
        // Reading a page back gives the characters for UTF-8 and, for windows-1251, the text with
        // its references left as written.
        EXPECT_EQ(FromPageText(ToPageText(shown, encoding), encoding),
                  encoding == PageEncoding::Utf8 ? shown : ToQStringKeepingReferences(engine));
    }
    // Half a surrogate pair names no character: the replacement character in either encoding.
    const QString half = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    EXPECT_EQ(ToPageText(half, PageEncoding::Windows1251), "a&#65533;b");
    EXPECT_EQ(ToPageText(half, PageEncoding::Utf8), "a\uFFFDb");
}

using TextRoundTripTest = FormTest;

TEST_F(TextRoundTripTest, EveryByteTravelsFromTheOpenedFileToTheSavedPage) {
    const Text bytes = EveryByteButLineBreaks();
    // The file ends in CRLF, which the memo keeps.
    dialogs.openAnswers = {WriteFile(QStringLiteral("bytes.txt"), bytes + "\r\n")};
    Click("ButtonOpenText");
    EXPECT_EQ(TextOf("MemoText"), bytes + "\r\n");

    // The second tab, where the page is built.
    form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    FocusOn(Find<QWidget>("MemoKeywords"));
    EnterText("MemoKeywords", bytes);
    Click("CheckBoxImportText");
    // Importing copies the main text into the page text.
    EXPECT_EQ(TextOf("MemoPageText"), bytes + "\r\n");
    Click("ButtonCreatePage");
    const Text page = TextOf("MemoHTMLCode");
    // The text appears in the page body after a <br>, with its bytes unchanged.
    EXPECT_NE(page.find("\r\n<br>" + bytes + "\r\n"), Text::npos);
    // In the meta tag's content a double quote is written as an entity.
    Text quoted;
    for (const char byte : bytes) quoted += byte == '"' ? Text("&quot;") : Text(1, byte);
    EXPECT_NE(page.find("content=\"" + quoted + "\""), Text::npos);

    const QString saved = folder.filePath(QStringLiteral("bytes.htm"));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    // The saved file matches the code box byte for byte.
    EXPECT_EQ(ReadFile(saved), page);
}

}  // namespace
}  // namespace quillmark::ui::testing
