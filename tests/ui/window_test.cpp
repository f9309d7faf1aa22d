// The window's own behaviour: the link label, the error display and closing.
#include <quillmark/config.h>
#include <QLabel>
#include <QListWidget>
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

TEST_F(WindowTest, ClosingAsksNothing) {
    SetKeywords({"unsaved"});
    const ShownMessage message = RunAndAnswerMessage([&] { EXPECT_TRUE(form->close()); });
    EXPECT_FALSE(message.shown);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, AltF4ClosesTheWindow) {
    Find<QWidget>("MemoText")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace quillmark::ui::testing
