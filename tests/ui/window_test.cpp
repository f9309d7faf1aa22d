// The window's own behaviour: the link label, the error display and closing.
#include <quillmark/config.h>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "form_fixture.h"

namespace quillmark::ui::testing {
namespace {

using WindowTest = FormTest;

TEST_F(WindowTest, LinkLabelOpensTheHomePageOnEveryPressOfAnyButton) {
    QLabel& link = *Find<QLabel>("LabelSite");
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(&link, button);
    }
    ASSERT_EQ(urls.urls.size(), 3U);
    for (const QUrl& url : urls.urls) EXPECT_EQ(url, QUrl(QString::fromUtf8(kHomePage)));

    // The second press of a double click is a press too.
    QTest::mouseClick(&link, Qt::LeftButton);
    QTest::mouseDClick(&link, Qt::LeftButton);
    EXPECT_EQ(urls.urls.size(), 5U);
}

TEST_F(WindowTest, LinkLabelOpensFromTheKeyboardAndForAScreenReader) {
    QLabel& link = *Find<QLabel>("LabelSite");
    const QUrl home(QString::fromUtf8(kHomePage));

    // Tab reaches it after the last button of the page; Enter and Space open it.
    Find<QWidget>("ButtonOpenKeywords")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &link);
    QTest::keyClick(&link, Qt::Key_Return);
    QTest::keyClick(&link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&link, Qt::Key_Space);
    QTest::keyClick(&link, Qt::Key_A);
    EXPECT_EQ(urls.urls, (std::vector<QUrl>{home, home, home}));

    // A screen reader meets a link named by its address, and presses it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Link);
    EXPECT_EQ(accessible->text(QAccessible::Name), home.toString());
    EXPECT_TRUE(accessible->state().focusable);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(urls.urls.size(), 4U);

    // The mouse opens it without taking the focus from where it was.
    Find<QWidget>("MemoText")->setFocus();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(urls.urls.size(), 5U);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("MemoText"));
}

TEST_F(WindowTest, LinkLabelTurnsRedUnderThePointerAndBlueOnlyOverThePageBackground) {
    QLabel& link = *Find<QLabel>("LabelSite");
    QWidget& page = *Find<QWidget>("TabSheet1");
    const auto colour = [&link] { return link.palette().color(QPalette::WindowText); };
    const auto moveOver = [](QWidget* widget, QPoint point) {
        QTest::mouseMove(widget, point);
        QCoreApplication::processEvents();
    };

    moveOver(&link, QPoint(3, 3));
    EXPECT_EQ(colour(), QColor(Qt::red));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    // Other labels and controls of the page leave it red.
    for (const char* other : {"LabelAuthor", "LabelWordFreq", "ListBoxKeywords", "ButtonAdd"}) {
        moveOver(Find<QWidget>(other), QPoint(2, 2));
        EXPECT_EQ(colour(), QColor(Qt::red)) << other;
    }
    // The page's own background turns it blue again.
    ASSERT_EQ(page.childAt(QPoint(3, 3)), nullptr);
    moveOver(&page, QPoint(3, 3));
    EXPECT_EQ(colour(), QColor(Qt::blue));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(WindowTest, ErrorMessagesGetAFullStopOnlyAfterALetterOrDigit) {
    const struct {
        const char* fileName;
        bool fullStopAdded;
    } cases[] = {{"missing", true}, {"missing7", true}, {"missing.", false}, {"missing(1)", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString name = folder.filePath(QString::fromUtf8(c.fileName));
        dialogs.openAnswers = {name};
        const ShownMessage message = RunAndAnswerMessage([&] { Click("ButtonOpenText"); });
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.title.toStdString(), "Quillmark 1.0");
        EXPECT_EQ(message.icon, QMessageBox::Critical);
        EXPECT_EQ(message.text, QStringLiteral("Cannot open file ") + name +
                                    (c.fullStopAdded ? QStringLiteral(".") : QString()));
    }
    // The window goes on working after an error.
    Find<QListWidget>("ListBoxKeywords")->addItem(QString());
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 1");
}

TEST_F(WindowTest, ClosingAsksNothingWhileNoPageIsUnsaved) {
    SetKeywords({"unsaved"});
    EnterText("MemoText", "unsaved");
    // Typed into the code box before any page was built: there is nothing to save yet.
    Type(Find<QPlainTextEdit>("MemoHTMLCode"), QStringLiteral("<p>"));
    const ShownMessage message = RunAndAnswerMessage([&] { EXPECT_TRUE(form->close()); });
    EXPECT_FALSE(message.shown);
    EXPECT_FALSE(form->isVisible());
}

class UnsavedPageTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QCoreApplication::processEvents();
        Click("ButtonCreatePage");
        page = folder.filePath(QStringLiteral("page.htm"));
    }

    // Closes the window, answering the question and any message after it; what they showed.
    std::vector<ShownMessage> CloseAnswering(std::vector<QMessageBox::StandardButton> answers) {
        return RunAndAnswerMessages([&] { closed = form->close(); }, std::move(answers));
    }

    QString page;
    bool closed = false;
};

TEST_F(UnsavedPageTest, ClosingAsksToSaveACreatedPage) {
    const std::vector<ShownMessage> shown = CloseAnswering({QMessageBox::Cancel});
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].title.toStdString(), "Quillmark 1.0");
    EXPECT_EQ(shown[0].text.toStdString(), "Сохранить изменения?");
    QStringList buttons = shown[0].buttonTexts;
    buttons.sort();
    EXPECT_EQ(buttons.join(QLatin1Char('|')).toStdString(), "Не сохранять|Отмена|Сохранить");
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form->isVisible());

    EXPECT_EQ(CloseAnswering({QMessageBox::Discard}).size(), 1U);
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialogs.saveCalls, 0);
}

TEST_F(UnsavedPageTest, SaveFromTheQuestionSavesAsTheButtonDoesAndClosesOnlyWhenSaved) {
    // The save dialog cancelled: the window stays.
    CloseAnswering({QMessageBox::Save});
    EXPECT_EQ(dialogs.saveCalls, 1);
    EXPECT_FALSE(closed);

    // A save that fails shows its error and the window stays.
    dialogs.saveAnswers = {folder.filePath(QStringLiteral("missing/page.htm"))};
    std::vector<ShownMessage> shown = CloseAnswering({QMessageBox::Save, QMessageBox::Ok});
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1].icon, QMessageBox::Critical);
    EXPECT_FALSE(closed);

    dialogs.saveAnswers = {page};
    CloseAnswering({QMessageBox::Save});
    EXPECT_TRUE(closed);
    EXPECT_EQ(ReadFile(page), TextOf("MemoHTMLCode"));
}

TEST_F(UnsavedPageTest, OnlyAPageCreatedOrEditedSinceTheLastSaveIsAskedAbout) {
    dialogs.saveAnswers = {page};
    Click("ButtonSavePage");
    EXPECT_TRUE(CloseAnswering({}).empty());
    EXPECT_TRUE(closed);

    // Edits after the save make it unsaved again; so does building it anew.
    form->show();
    QPlainTextEdit& code = *Find<QPlainTextEdit>("MemoHTMLCode");
    FocusOn(&code);
    Type(&code, QStringLiteral("x"));
    EXPECT_EQ(CloseAnswering({QMessageBox::Cancel}).size(), 1U);
    dialogs.saveAnswers = {page};
    Click("ButtonSavePage");
    Click("ButtonCreatePage");
    EXPECT_EQ(CloseAnswering({QMessageBox::Cancel}).size(), 1U);
    EXPECT_FALSE(closed);
}

TEST_F(WindowTest, AltF4ClosesTheWindow) {
    Find<QWidget>("MemoText")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace quillmark::ui::testing
