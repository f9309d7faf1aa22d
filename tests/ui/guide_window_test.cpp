// F1 opens the user's guide in the program's own viewer, at the part about the page shown.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "form_fixture.h"
#include "ui/guide_window.h"

namespace quillmark::ui::testing {
namespace {

using GuideTest = FormTest;

// The heading the browser shows at the top of its view: the block the anchor stands in.
QString HeadingAt(const QTextBrowser& browser, const QString& anchor) {
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) return block.text();
        }
    }
    return {};
}

TEST_F(GuideTest, F1OpensTheGuideAtThePartAboutEachPage) {
    // The widget tests run from the build tree, where the guide is made with the program.
    const QString guide = FindGuide(QCoreApplication::applicationDirPath());
    ASSERT_FALSE(guide.isEmpty()) << "no docs/ru/guide.html in the build tree";

    auto& pages = *Find<QTabWidget>("PageControl1");
    for (int index = 0; index < pages.count(); ++index) {
        SCOPED_TRACE(pages.tabText(index).toStdString());
        pages.setCurrentIndex(index);
        pages.currentWidget()->setFocus();
        QTest::keyClick(pages.currentWidget(), Qt::Key_F1);

        auto* window = form->findChild<GuideWindow*>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        QTextBrowser& browser = window->Browser();
        EXPECT_EQ(browser.source().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(guide));
        const QString anchor = browser.source().fragment();
        ASSERT_FALSE(anchor.isEmpty()) << "the page has no part in the guide to open at";
        // The anchor is a heading of the guide, and the one about this page: its tab's caption.
        const QString heading = pages.tabText(index).remove(QLatin1Char('&'));
        EXPECT_EQ(HeadingAt(browser, anchor), heading);
        // Scrolled there: the heading stands at the top of the view.
        const QTextCursor atTop = browser.cursorForPosition(QPoint(5, 5));
        EXPECT_EQ(atTop.block().text(), heading) << "scrolled to " << anchor.toStdString();
    }
    // One window serves every page, and Escape closes it.
    ASSERT_EQ(form->findChildren<GuideWindow*>().size(), 1);
    auto* window = form->findChild<GuideWindow*>();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    QTest::keyClick(&window->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GuideTest, TheGuideExplainsTheFormulasOfTheThirdPage) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    form->ShowGuide();
    const QString text = form->findChild<GuideWindow*>()->Browser().toPlainText();
    for (const char* formula :
         {"служебные слова / все слова × 100", "√(число самой частой значимой леммы)",
          "вхождения × слов в ключевом слове / все слова × 100"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(formula))) << formula;
    }
}

TEST(FindGuide, PrefersTheInstalledGuideAndFindsABuildTreesOtherwise) {
    QTemporaryDir root;
    const auto make = [&root](const QString& path) {
        QDir(root.path()).mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    QDir(root.path()).mkpath(QStringLiteral("usr/bin"));
    EXPECT_EQ(FindGuide(root.filePath(QStringLiteral("usr/bin"))), QString());
    make(QStringLiteral("build/docs/ru/guide.html"));
    QDir(root.path()).mkpath(QStringLiteral("build/tests/ui"));
    for (const char* program : {"build", "build/app", "build/tests/ui"}) {
        EXPECT_EQ(FindGuide(root.filePath(QString::fromUtf8(program))),
                  root.filePath(QStringLiteral("build/docs/ru/guide.html")))
            << program;
    }
    make(QStringLiteral("usr/share/doc/quillmark/ru/guide.html"));
    EXPECT_EQ(FindGuide(root.filePath(QStringLiteral("usr/bin"))),
              root.filePath(QStringLiteral("usr/share/doc/quillmark/ru/guide.html")));
}

}  // namespace
}  // namespace quillmark::ui::testing
