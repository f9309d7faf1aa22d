// The second page: the keywords box, the copied text, building, saving and previewing.
#include <quillmark/config.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QDesktopServices>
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

TEST_F(PageBuildingTest, CtrlTabFromTheFirstPageStartsAtTheTitleBoxEveryTime) {
    const auto pressOnFocus = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    SetKeywords({Cp("сад")});
    FocusOn(Find<QWidget>("MemoText"));
    pressOnFocus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Pages().currentWidget(), Find<QWidget>("TabSheet2"));
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("EditPageTitle"));
    EXPECT_EQ(TextOf("MemoKeywords"), Cp("сад"));

    // Another control of the page had the focus last; the keywords changed meanwhile.
    FocusOn(Find<QWidget>("MemoHTMLCode"));
    pressOnFocus(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Pages().currentWidget(), Find<QWidget>("TabSheet1"));
    FocusOn(Find<QWidget>("ListViewAllWords"));
    SetKeywords({Cp("сад"), Cp("огород")});
    pressOnFocus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("EditPageTitle"));
    EXPECT_EQ(TextOf("MemoKeywords"), Cp("сад, огород"));

    // Tab goes on through the page in its order, the "UTF-8" box last.
    const std::vector<std::string> order = {
        "MemoKeywords",       "ButtonCreatePage", "MemoHTMLCode",    "MemoPageText",
        "CheckBoxImportText", "EditDescription",  "CheckBoxPageUtf8"};  // buttons off at start
    for (const std::string& name : order) {
        pressOnFocus(Qt::Key_Tab, Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
}

TEST_F(PageBuildingTest, FocusComingBackToThePageKeepsTypedKeywords) {
    SetKeywords({"a", "b"});
    FocusOn(Find<QWidget>("EditAddKeyword"));
    ClickTab(1);
    Click("ButtonCreatePage");  // so that "Сохранить" can be pressed below
    QPlainTextEdit& box = *Find<QPlainTextEdit>("MemoKeywords");
    FocusOn(&box);
    box.moveCursor(QTextCursor::End);
    Type(&box, QStringLiteral(", typed"));

    // Another window takes the focus and gives it back.
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), &box);
    EXPECT_EQ(TextOf("MemoKeywords"), "a, b, typed");

    // A message box closes and the focus returns.
    const ShownMessage message =
        RunAndAnswerMessage([&] { Save(folder.filePath(QStringLiteral("missing/page.htm"))); });
    ASSERT_TRUE(message.shown);
    form->activateWindow();  // as the window manager does when the box has gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(Find<QWidget>("TabSheet2")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(TextOf("MemoKeywords"), "a, b, typed");
    Click("ButtonCreatePage");
    EXPECT_NE(TextOf("MemoHTMLCode").find("content=\"a, b, typed\""), Text::npos);
}

TEST_F(PageBuildingTest, FocusArrivingFromNowhereEntersThePageWhenItWasOutside) {
    SetKeywords({"a", "b"});
    QApplication::focusWidget()->clearFocus();
    ShowSecondPage();
    EXPECT_EQ(TextOf("MemoKeywords"), "");
    Click("ButtonCreatePage");  // the click gives the button the focus first
    EXPECT_EQ(TextOf("MemoKeywords"), "a, b");
    EXPECT_NE(TextOf("MemoHTMLCode").find("content=\"a, b\""), Text::npos);

    // Focus lost on the page and given back to it does not enter it again.
    SetKeywords({"c"});
    QApplication::focusWidget()->clearFocus();
    FocusOn(Find<QWidget>("MemoPageText"));
    EXPECT_EQ(TextOf("MemoKeywords"), "a, b");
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

TEST_F(PageBuildingTest, CheckBoxActsOnEveryChangeOfItsStateWhateverMadeIt) {
    EnterText("MemoText", "first page");
    ShowSecondPage();
    QCheckBox& box = *Find<QCheckBox>("CheckBoxImportText");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    const std::function<void()> changes[] = {
        // A screen reader's toggle action.
        [&] {
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        },
        // The space bar.
        [&] {
            box.setFocus();
            QTest::keyClick(&box, Qt::Key_Space);
        },
        [&] { box.setChecked(!box.isChecked()); },
    };
    for (const auto& change : changes) {
        EnterText("MemoPageText", "own text");
        change();
        ASSERT_TRUE(box.isChecked());
        EXPECT_EQ(TextOf("MemoPageText"), "first page");
        change();
        ASSERT_FALSE(box.isChecked());
        EXPECT_EQ(TextOf("MemoPageText"), "");
    }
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

TEST_F(PageBuildingTest, CtrlZTakesBackWhatCreateOrTheCheckBoxReplaced) {
    ShowSecondPage();
    QPlainTextEdit& code = *Find<QPlainTextEdit>("MemoHTMLCode");
    QPlainTextEdit& pageText = *Find<QPlainTextEdit>("MemoPageText");
    const auto undo = [](QPlainTextEdit& box) {
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    };

    Click("ButtonCreatePage");
    const Text built = TextOf("MemoHTMLCode");
    FocusOn(&code);
    code.moveCursor(QTextCursor::End);
    Type(&code, QStringLiteral("<!-- правка -->"));
    const Text edited = TextOf("MemoHTMLCode");
    Click("ButtonCreatePage");
    ASSERT_EQ(TextOf("MemoHTMLCode"), built);
    undo(code);
    EXPECT_EQ(TextOf("MemoHTMLCode"), edited);

    // Ticking replaces the user's own page text, unticking empties it: each is one step back.
    EnterText("MemoText", "first page");
    FocusOn(&pageText);
    Type(&pageText, QStringLiteral("own text"));
    Click("CheckBoxImportText");
    ASSERT_EQ(TextOf("MemoPageText"), "first page");
    undo(pageText);
    EXPECT_EQ(TextOf("MemoPageText"), "own text");
    Type(&pageText, QStringLiteral(" more"));
    const Text more = TextOf("MemoPageText");
    Click("CheckBoxImportText");
    ASSERT_EQ(TextOf("MemoPageText"), "");
    undo(pageText);
    EXPECT_EQ(TextOf("MemoPageText"), more);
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

TEST_F(PageBuildingTest, PreviewOpensTheSavedPageOrSaysThatNoViewerStarted) {
    ShowSecondPage();
    Click("ButtonCreatePage");
    const QString page = folder.filePath(QStringLiteral("страница.htm"));
    Save(page);
    EXPECT_FALSE(RunAndAnswerMessage([this] { Click("ButtonPagePreview"); }).shown);
    EXPECT_EQ(urls.urls, (std::vector<QUrl>{QUrl::fromLocalFile(page)}));

    // The offscreen desktop has no viewer: openUrl fails, as where no program handles pages.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const ShownMessage message = RunAndAnswerMessage([this] { Click("ButtonPagePreview"); });
    EXPECT_TRUE(message.shown);
    EXPECT_EQ(message.text,
              QStringLiteral("Cannot start a viewer for file ") + page + QLatin1Char('.'));
    EXPECT_EQ(message.icon, QMessageBox::Critical);
}

TEST_F(PageBuildingTest, SavingOverAFileThePageWasNotSavedToAsksFirst) {
    ShowSecondPage();
    Click("ButtonCreatePage");
    const Text built = TextOf("MemoHTMLCode");
    const QString other = WriteFile(QStringLiteral("other.htm"), "someone else's page");

    // Refused: back to the dialog, here cancelled; the file stays as it was.
    dialogs.saveAnswers = {other, QString()};
    dialogs.replaceAnswers = {false};
    Click("ButtonSavePage");
    EXPECT_EQ(dialogs.replaceQuestions, QStringList{other});
    EXPECT_EQ(dialogs.saveCalls, 2);
    EXPECT_EQ(ReadFile(other), "someone else's page");

    // Refused, then another name chosen in the dialog that opens again.
    const QString fresh = folder.filePath(QStringLiteral("fresh.htm"));
    dialogs.saveAnswers = {other, fresh};
    dialogs.replaceAnswers = {false};
    Click("ButtonSavePage");
    EXPECT_EQ(ReadFile(fresh), built);
    EXPECT_EQ(ReadFile(other), "someone else's page");

    // Saving the page again where it was saved asks nothing, however the name is written.
    dialogs.replaceQuestions.clear();
    for (const QString& again : {fresh, folder.path() + QStringLiteral("/./fresh.htm")}) {
        Save(again);
    }
    EXPECT_TRUE(dialogs.replaceQuestions.isEmpty());

    // Agreed: replaced; from then on that file is the page's own.
    Save(other);
    EXPECT_EQ(dialogs.replaceQuestions, QStringList{other});
    EXPECT_EQ(ReadFile(other), built);
    Save(other);
    EXPECT_EQ(dialogs.replaceQuestions, QStringList{other});
    // The file saved before it is another's again.
    Save(fresh);
    EXPECT_EQ(dialogs.replaceQuestions, (QStringList{other, fresh}));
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
