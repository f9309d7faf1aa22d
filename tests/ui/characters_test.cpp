// Every character shows as itself in the window's boxes, while the engine reads windows-1251
// with references for what it lacks; a windows-1251 page holds the references, a UTF-8 page the
// characters.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "form_fixture.h"
#include "text/codepage.h"
#include "ui/text_box.h"

namespace quillmark::ui::testing {
namespace {

Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

class CharactersTest : public FormTest {
protected:
    QString Shown(const char* textBoxName) const {
        return ExactString(*Find<QPlainTextEdit>(textBoxName));
    }
    void ShowSecondPage() {
        Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        FocusOn(Find<QWidget>("EditPageTitle"));
    }
};

TEST_F(CharactersTest, AnOpenedFileShowsItsCharactersAndTheEngineReadsReferences) {
    const QString file =
        WriteFile(QStringLiteral("prices.txt"),
                  "Цена 100 ₽ ✔ → 😀\nцена цена цена цена\n");
    dialogs.openAnswers = {file};
    Click("ButtonOpenText");
    EXPECT_EQ(
        Shown("MemoText"),
        QStringLiteral("Цена 100 ₽ ✔ → 😀\r\nцена цена цена цена\r\n"));
    EXPECT_EQ(TextOf("MemoText"), Cp("Цена 100 ") + "&#8381; &#10004; &#8594; &#128512;\r\n" +
                                      Cp("цена цена цена цена\r\n"));
    // The status bar still counts the characters that became references inside.
    QCoreApplication::processEvents();
    EXPECT_EQ(Find<QLabel>("StatusEncoding")->text(),
              QStringLiteral("UTF-8 · символов записано как &#код;: 4"));
    Click("ButtonFindWords");
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"цена 4"}));
}

TEST_F(CharactersTest, ACharacterAndItsTypedReferenceGiveTheEngineTheSameBytes) {
    auto& text = *Find<QPlainTextEdit>("MemoText");
    FocusOn(&text);
    Type(&text, QStringLiteral("₽ &#8381; 😀"));
    // The box keeps what was typed; the engine reads what it always read.
    EXPECT_EQ(Shown("MemoText"), QStringLiteral("₽ &#8381; 😀"));
    EXPECT_EQ(TextOf("MemoText"), "&#8381; &#8381; &#128512;");
}

TEST_F(CharactersTest, TheKeywordListAndTheKeywordsBoxShowTheirCharacters) {
    dialogs.openAnswers = {
        WriteFile(QStringLiteral("keys.txt"), "рубль ₽\nгалочка ✔\n")};
    Click("ButtonOpenKeywords");
    auto& list = *Find<QListWidget>("ListBoxKeywords");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("рубль ₽"));
    auto& edit = *Find<QLineEdit>("EditAddKeyword");
    FocusOn(&edit);
    Type(&edit, QStringLiteral("стрелка →"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("стрелка →"));
    EXPECT_EQ(KeywordEntries(),
              (std::vector<Text>{Cp("рубль ") + "&#8381;", Cp("галочка ") + "&#10004;",
                                 Cp("стрелка ") + "&#8594;"}));

    ShowSecondPage();
    EXPECT_EQ(Shown("MemoKeywords"),
              QStringLiteral("рубль ₽, галочка ✔, стрелка →"));
}

TEST_F(CharactersTest, TypedCharactersTravelToTheSavedPageInEitherEncoding) {
    auto& text = *Find<QPlainTextEdit>("MemoText");
    FocusOn(&text);
    Type(&text, QStringLiteral("Цена ₽ 😀 &#8381;"));
    // A no-break space, a soft hyphen and U+0098 (windows-1251's unassigned byte) come pasted.
    text.insertPlainText(QStringLiteral("\u00A0\u00AD\u0098"));
    ShowSecondPage();
    Click("CheckBoxImportText");
    // Copied as the box holds it, the typed reference staying as typed.
    EXPECT_EQ(Shown("MemoPageText"), Shown("MemoText"));
    auto& title = *Find<QLineEdit>("EditPageTitle");
    title.setText(QStringLiteral("Лес ₽"));

    // A windows-1251 page shows and saves the references it holds.
    Click("ButtonCreatePage");
    const QString windows1251 = Shown("MemoHTMLCode");
    EXPECT_TRUE(windows1251.contains(QStringLiteral("<TITLE>Лес &#8381;</TITLE>")));
    EXPECT_TRUE(windows1251.contains(
        QStringLiteral("<br>Цена &#8381; &#128512; &#8381;\u00A0\u00AD\u0098\r\n")));
    const QString saved = folder.filePath(QStringLiteral("page.htm"));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    const std::string windows1251Bytes = ReadFile(saved);
    EXPECT_EQ(windows1251Bytes, ToText(windows1251));
    EXPECT_NE(windows1251Bytes.find(Cp("<br>Цена ") + "&#8381; &#128512; &#8381;\xA0\xAD\x98\r\n"),
              std::string::npos);

    // A UTF-8 page holds the characters themselves; what was typed as a reference stays one.
    Click("CheckBoxPageUtf8");
    Click("ButtonCreatePage");
    const QString utf8 = Shown("MemoHTMLCode");
    EXPECT_TRUE(utf8.contains(QStringLiteral("<TITLE>Лес ₽</TITLE>")));
    EXPECT_TRUE(
        utf8.contains(QStringLiteral("<br>Цена ₽ 😀 &#8381;\u00A0\u00AD\u0098\r\n")));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    const std::string utf8Bytes = ReadFile(saved);
    EXPECT_EQ(utf8Bytes, utf8.toStdString());
    EXPECT_NE(utf8Bytes.find("<br>Цена ₽ 😀 &#8381;\u00A0\u00AD\u0098\r\n"),
              std::string::npos);
    EXPECT_NE(utf8Bytes.find("charset=utf-8"), std::string::npos);

    // Edits in the code box are saved as the box shows them.
    auto& code = *Find<QPlainTextEdit>("MemoHTMLCode");
    code.moveCursor(QTextCursor::End);
    FocusOn(&code);
    Type(&code, QStringLiteral("✔"));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    EXPECT_EQ(ReadFile(saved), utf8Bytes + "✔");
}

}  // namespace
}  // namespace quillmark::ui::testing
