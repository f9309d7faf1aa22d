// The second page: the keywords box, the copied text, building, saving and previewing.
#include <quillmark/config.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "form_fixture.h"
#include "page/page_builder.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark::ui::testing {
namespace {

Text Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

class PageBuildingTest : public FormTest {
protected:
    QTabWidget& Pages() { return *Find<QTabWidget>("PageControl1"); }

    void ClickTab(int index) {
        QTabBar& bar = *Pages().tabBar();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
    }

    void ShowSecondPage() {
        Pages().setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    // The page as the builder makes it from these inputs and the window's own caption and link.
    static Text ExpectedPage(const Text& title, const Text& keywords, const Text& description,
                             const LineList& lines) {
        LineList page;
        BuildPage(title, keywords, description, lines, "Quillmark 1.0", kHomePage, page);
        return JoinLines(page);
    }

    void Save(const QString& fileName) {
        dialogs.saveAnswers = {fileName};
        Click("ButtonSavePage");
    }
};

TEST_F(PageBuildingTest, EnteringThePageShowsTheKeywordsLine) {
    SetKeywords({Cp("сад"), "", Cp("огород")});
    FocusOn(Find<QWidget>("EditAddKeyword"));
    ClickTab(1);
    EXPECT_TRUE(Find<QWidget>("TabSheet2")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(TextOf("MemoKeywords"), Cp("сад, , огород"));

    // Keywords typed while the focus stays on the page are what "Создать" uses.
    QPlainTextEdit& box = *Find<QPlainTextEdit>("MemoKeywords");
    FocusOn(&box);
    box.moveCursor(QTextCursor::End);
    Type(&box, QStringLiteral(", цветы"));
    Click("ButtonCreatePage");
    EXPECT_NE(TextOf("MemoHTMLCode").find(Cp("сад, , огород, цветы")), Text::npos);

    // Leaving and entering again replaces them; an empty list empties the box.
    ClickTab(0);
    EXPECT_FALSE(Find<QWidget>("TabSheet2")->isAncestorOf(QApplication::focusWidget()));
    SetKeywords({});
    ClickTab(1);
    EXPECT_EQ(TextOf("MemoKeywords"), "");
}

TEST_F(PageBuildingTest, FocusArrivingFromNowhereEntersThePageToo) {
    SetKeywords({"a", "b"});
    QApplication::focusWidget()->clearFocus();
    ShowSecondPage();
    EXPECT_EQ(TextOf("MemoKeywords"), "");
    Click("ButtonCreatePage");  // the click gives the button the focus first
    EXPECT_EQ(TextOf("MemoKeywords"), "a, b");
    EXPECT_NE(TextOf("MemoHTMLCode").find("content=\"a, b\""), Text::npos);
}

TEST_F(PageBuildingTest, CheckBoxCopiesTheFirstPageTextExactlyOrEmptiesTheBox) {
    const Text text = "first\xA0line\r\n\r\n\tsecond  \r\n" + std::string(5000, 'z') + "\r\n";
    EnterText("MemoText", text);
    ShowSecondPage();
    Click("CheckBoxImportText");
    ASSERT_TRUE(Find<QCheckBox>("CheckBoxImportText")->isChecked());
    EXPECT_EQ(TextOf("MemoPageText"), text);

    Type(Find<QPlainTextEdit>("MemoPageText"), QStringLiteral("own text"));
    Click("CheckBoxImportText");
    EXPECT_EQ(TextOf("MemoPageText"), "");

    EnterText("MemoText", "changed");
    Click("CheckBoxImportText");
    EXPECT_EQ(TextOf("MemoPageText"), "changed");
}

TEST_F(PageBuildingTest, CreateBuildsThePageFromTheFieldsAndEnablesSave) {
    ShowSecondPage();
    FocusOn(Find<QWidget>("MemoKeywords"));  // entering the page sets the keywords box first
    Find<QLineEdit>("EditPageTitle")->setText(QStringLiteral("Сад & <огород>"));
    Find<QLineEdit>("EditDescription")->setText(QStringLiteral("Про \"сад\""));
    EnterText("MemoKeywords", "a, b\r\nc");
    const std::string longLine(5000, 'q');
    EnterText("MemoPageText", "one\r\n\r\n  \r\n" + longLine + "\r\n");
    Click("ButtonCreatePage");

    // The page text's lines whole, the last empty line not among them.
    const LineList lines = {"one", "", "  ", longLine};
    EXPECT_EQ(TextOf("MemoHTMLCode"),
              ExpectedPage(Cp("Сад & <огород>"), "a, b\r\nc", Cp("Про \"сад\""), lines));
    EXPECT_TRUE(Find<QPushButton>("ButtonSavePage")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("ButtonPagePreview")->isEnabled());

    // Building again replaces the box's text, edits included.
    EnterText("MemoHTMLCode", "edited");
    EnterText("MemoPageText", "");
    Click("ButtonCreatePage");
    EXPECT_EQ(TextOf("MemoHTMLCode"),
              ExpectedPage(Cp("Сад & <огород>"), "a, b\r\nc", Cp("Про \"сад\""), {}));
    EXPECT_TRUE(Find<QPushButton>("ButtonSavePage")->isEnabled());
}

TEST_F(PageBuildingTest, SaveWritesTheCodeBoxAsItStandsAndReplacesAnyFile) {
    ShowSecondPage();
    Click("ButtonCreatePage");
    const Text built = TextOf("MemoHTMLCode");
    ASSERT_TRUE(built.ends_with("</HTML>\r\n"));

    const QString page = folder.filePath(QStringLiteral("страница.htm"));
    Save(page);
    EXPECT_EQ(ReadFile(page), built);
    EXPECT_TRUE(Find<QPushButton>("ButtonPagePreview")->isEnabled());

    // The user's edits are saved, over the earlier file and without a question.
    const Text edited = built + "<!-- \xE5\xF9\xB8 \xA0 -->";
    EnterText("MemoHTMLCode", edited);
    const ShownMessage message = RunAndAnswerMessage([&] { Save(page); });
    EXPECT_FALSE(message.shown);
    EXPECT_EQ(ReadFile(page), edited);

    EnterText("MemoHTMLCode", "");
    Save(page);
    EXPECT_EQ(ReadFile(page), "");
    EXPECT_EQ(QFileInfo(page).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
}

TEST_F(PageBuildingTest, CancelledSaveWritesNothingButEnablesPreview) {
    ShowSecondPage();
    Click("ButtonCreatePage");
    Click("ButtonSavePage");  // no answer: cancelled
    EXPECT_EQ(dialogs.saveCalls, 1);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(Find<QPushButton>("ButtonPagePreview")->isEnabled());

    // No page saved yet: "Просмотр" opens nothing and says nothing.
    const ShownMessage message = RunAndAnswerMessage([&] { Click("ButtonPagePreview"); });
    EXPECT_FALSE(message.shown);
    EXPECT_TRUE(urls.urls.empty());
}

TEST_F(PageBuildingTest, PreviewOpensTheFileSavedLast) {
    ShowSecondPage();
    Click("ButtonCreatePage");
    const QString first = folder.filePath(QStringLiteral("first page.htm"));
    Save(first);
    Click("ButtonPagePreview");
    Click("ButtonSavePage");  // cancelled: still the first file
    Click("ButtonPagePreview");
    const QString second = folder.filePath(QStringLiteral("second.htm"));
    Save(second);
    Click("ButtonPagePreview");
    EXPECT_EQ(urls.urls, (std::vector<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(first),
                                            QUrl::fromLocalFile(second)}));
}

TEST_F(PageBuildingTest, FileThatCannotBeCreatedIsReportedAndPreviewStaysDisabled) {
    ShowSecondPage();
    Click("ButtonCreatePage");
    const QString folderName = folder.filePath(QStringLiteral("a folder.htm"));
    QDir().mkpath(folderName);
    for (const QString& target :
         {folder.filePath(QStringLiteral("missing/page.htm")), folderName}) {
        SCOPED_TRACE(target.toStdString());
        const ShownMessage message = RunAndAnswerMessage([&] { Save(target); });
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.text, QStringLiteral("Cannot create file ") + target + QLatin1Char('.'));
        EXPECT_EQ(message.icon, QMessageBox::Critical);
        EXPECT_FALSE(Find<QPushButton>("ButtonPagePreview")->isEnabled());
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
}

}  // namespace
}  // namespace quillmark::ui::testing
