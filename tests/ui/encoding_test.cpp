// Files in any encoding through the window: the open dialogs, the status bar's encoding
// panel, the text box's "Кодировка" menu and the page in UTF-8.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <functional>

#include "form_fixture.h"
#include "tests/encoding_fixtures.h"
#include "text/codepage.h"

namespace quillmark::ui::testing {
namespace {

using quillmark::testing::EncodingFixturePath;
using quillmark::testing::EncodingFixtures;

// Turns a UTF-8 literal into the windows-1251 Text that TextOf and KeywordEntries return, so
// fixture texts written in UTF-8 can be compared with the text box directly.
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

class EncodingTest : public FormTest {
protected:
    // Queues fileName as the answer the fixture's dialogs give to the next open request, then
    // clicks the button that asks for it.
    void OpenText(const QString& fileName) {
        dialogs.openAnswers = {fileName};
        Click("ButtonOpenText");
    }
    QString EncodingPanel() {
        // Pending events run before the label is read, so any panel update queued by the last
        // change has reached the label.
        QCoreApplication::processEvents();
        return Find<QLabel>("StatusEncoding")->text();
    }
    // Opens the text box's context menu and returns its "Кодировка" submenu.
    QMenu* EncodingMenu() {
        auto* box = Find<QPlainTextEdit>("MemoText");
        // The signal is emitted directly instead of clicking, and the menu it pops up is then
        // found as the active popup widget.
        emit box->customContextMenuRequested(QPoint(5, 5));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        // Records a failure and returns nullptr when no popup appeared; otherwise it finds the
        // submenu by its object name.
        return menu == nullptr ? nullptr : menu->findChild<QMenu*>(QStringLiteral("MenuEncoding"));
    }
    static QAction* ActionNamed(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    // Closes whatever popup is open so the next EncodingMenu call finds a fresh menu; processing
    // events lets the close finish.
    void CloseMenu() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QCoreApplication::processEvents();
    }
};

TEST_F(EncodingTest, EveryFixtureOpensAsTheSameTextAndNamesItsEncoding) {
    // Before any file is read, the panel is empty rather than naming a default encoding.
    EXPECT_EQ(EncodingPanel(), QString());
    for (const auto& fixture : EncodingFixtures()) {
        SCOPED_TRACE(fixture.file);
        // A keyword entry is set before each open, so an empty list afterwards shows that opening
        // a text clears the keyword list.
        SetKeywords({"old"});
        OpenText(QString::fromStdString(EncodingFixturePath(fixture)));
        EXPECT_EQ(TextOf("MemoText"), Cp(fixture.text));
        EXPECT_TRUE(KeywordEntries().empty());
        const QString panel = EncodingPanel();
        // Only the start is compared, because the panel may go on with a count of references after
        // the encoding's name.
        EXPECT_TRUE(panel.startsWith(QString::fromStdString(fixture.encoding)))
            << panel.toStdString();
    }
    // The one with characters windows-1251 lacks says how many became references.
    EXPECT_EQ(EncodingPanel(), QStringLiteral("UTF-8"));
    OpenText(QString::fromStdString(EncodingFixturePath(EncodingFixtures()[16])));
    // The emoji-bearing fixture: its two characters outside windows-1251 are kept as &#код;
    // references, and the panel counts them.
    EXPECT_EQ(EncodingPanel(), QStringLiteral("UTF-8 · символов записано как &#код;: 2"));
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Найдено слов: 0")));
}

TEST_F(EncodingTest, KeywordFilesAreDecodedToo) {
    // One emoji among the keywords becomes the decimal reference &#128512;, so the panel's count
    // is 1.
    const QString file = WriteFile(QStringLiteral("keys.txt"), "лес\nрека 😀\n");
    dialogs.openAnswers = {file};
    Click("ButtonOpenKeywords");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp("лес"), Cp("река &#128512;")}));
    EXPECT_EQ(EncodingPanel(), QStringLiteral("UTF-8 · символов записано как &#код;: 1"));
}

TEST_F(EncodingTest, TheCountOfReferencesGoesOnceTheTextIsNoLongerTheFiles) {
    const QString file = QString::fromStdString(EncodingFixturePath(EncodingFixtures()[16]));
    const QString counted = QStringLiteral("UTF-8 · символов записано как &#код;: 2");
    // Each named change makes the text box differ from the file; SCOPED_TRACE names the one that
    // failed.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"typed", [this] { Type(Find<QPlainTextEdit>("MemoText"), QStringLiteral("x")); }},
        {"pasted",
         [this] {
             QApplication::clipboard()->setText(QStringLiteral("вставка"));
             Find<QPlainTextEdit>("MemoText")->paste();
         }},
        {"page created", [this] { Click("ButtonCreatePage"); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        // The file is read again for each change, so every change starts from the counted state.
        OpenText(file);
        ASSERT_EQ(EncodingPanel(), counted);
        change.make();
        EXPECT_EQ(EncodingPanel(), QStringLiteral("UTF-8"));
    }
    // Reading the file again brings the count back; a keyword file's count is not the text
    // box's and stays while the text is typed over.
    OpenText(file);
    EXPECT_EQ(EncodingPanel(), counted);
    const QString keywords = WriteFile(QStringLiteral("keys.txt"), "лес\nрека 😀\n");
    dialogs.openAnswers = {keywords};
    Click("ButtonOpenKeywords");
    Type(Find<QPlainTextEdit>("MemoText"), QStringLiteral("y"));
    // Typing drops the text's own count, yet the keyword file's count of 1 stays on the panel.
    EXPECT_EQ(EncodingPanel(), QStringLiteral("UTF-8 · символов записано как &#код;: 1"));
    // The menu still reads the text file again.
    EXPECT_TRUE(EncodingMenu()->isEnabled());
    CloseMenu();
}

TEST_F(EncodingTest, TheContextMenuReadsTheLastFileAgainInTheChosenEncoding) {
    // Nothing opened yet: nothing to read again.
    QMenu* before = EncodingMenu();
    ASSERT_NE(before, nullptr);
    // With no file read yet, the submenu is disabled because there is nothing to read again.
    EXPECT_FALSE(before->isEnabled());
    CloseMenu();

    const auto& koi8 = EncodingFixtures()[1];
    OpenText(QString::fromStdString(EncodingFixturePath(koi8)));
    EXPECT_EQ(TextOf("MemoText"), Cp(koi8.text));
    QMenu* menu = EncodingMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // Ten encodings are offered; the one the file was read in is checked.
    EXPECT_EQ(menu->actions().size(), 10);
    EXPECT_TRUE(ActionNamed(*menu, QStringLiteral("KOI8-R"))->isChecked());
    ActionNamed(*menu, QStringLiteral("windows-1251"))->trigger();
    CloseMenu();
    // Read as windows-1251, the KOI8-R bytes land in the box unchanged, so the box equals the
    // fixture's raw bytes.
    EXPECT_EQ(TextOf("MemoText"), Text(quillmark::testing::ReadEncodingFixture(koi8)));
    EXPECT_EQ(EncodingPanel(), QStringLiteral("windows-1251"));

    QMenu* again = EncodingMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(ActionNamed(*again, QStringLiteral("windows-1251"))->isChecked());
    ActionNamed(*again, QStringLiteral("KOI8-R"))->trigger();
    CloseMenu();
    // Choosing KOI8-R again turns the same bytes back into the expected text.
    EXPECT_EQ(TextOf("MemoText"), Cp(koi8.text));
}

TEST_F(EncodingTest, TheUtf8BoxMakesAndSavesTheWholePageInUtf8) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Find<QLineEdit>("EditPageTitle")->setText(QStringLiteral("Лес 😀"));
    const auto shownCode = [this] { return Find<QPlainTextEdit>("MemoHTMLCode")->toPlainText(); };
    Click("ButtonCreatePage");
    // In windows-1251 the page declares its charset, and the title holds the emoji as a reference.
    const Text windows1251 = TextOf("MemoHTMLCode");
    EXPECT_NE(windows1251.find("charset=windows-1251"), Text::npos);
    // A windows-1251 page shows the reference it holds.
    EXPECT_TRUE(shownCode().contains(QStringLiteral("<TITLE>Лес &#128512;</TITLE>")));

    Click("CheckBoxPageUtf8");
    ASSERT_TRUE(Find<QCheckBox>("CheckBoxPageUtf8")->isChecked());
    Text utf8Code = windows1251;
    // "charset=windows-1251" is 8 + 12 = 20 characters long; the UTF-8 page differs from the
    // windows-1251 one only in that declaration, because both are kept as windows-1251 Text with
    // references.
    utf8Code.replace(utf8Code.find("charset=windows-1251"), 20, "charset=utf-8");
    EXPECT_EQ(TextOf("MemoHTMLCode"), utf8Code);
    // A UTF-8 page holds the character itself.
    EXPECT_TRUE(shownCode().contains(QStringLiteral("<TITLE>Лес 😀</TITLE>")));
    Click("ButtonCreatePage");
    // Creating the page again keeps the UTF-8 choice and yields the same code.
    EXPECT_EQ(TextOf("MemoHTMLCode"), utf8Code);
    EXPECT_TRUE(shownCode().contains(QStringLiteral("<TITLE>Лес 😀</TITLE>")));

    const QString saved = folder.filePath(QStringLiteral("page.htm"));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    const std::string bytes = ReadFile(saved);
    // The saved bytes are the page's Text turned into UTF-8 with references resolved, so the emoji
    // is written as itself.
    EXPECT_EQ(bytes, Cp1251ToUtf8Resolved(utf8Code));
    EXPECT_NE(bytes.find("<TITLE>Лес 😀</TITLE>"), std::string::npos);

    // Back to windows-1251: the page as it always was.
    Click("CheckBoxPageUtf8");
    EXPECT_EQ(TextOf("MemoHTMLCode"), windows1251);
    EXPECT_TRUE(shownCode().contains(QStringLiteral("<TITLE>Лес &#128512;</TITLE>")));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    // With the box unchecked again, the saved file is the windows-1251 page byte for byte.
    EXPECT_EQ(ReadFile(saved), windows1251);
}

}  // namespace
}  // namespace quillmark::ui::testing
