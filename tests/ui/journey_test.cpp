// One whole use of the window, the way a person goes through it.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "form_fixture.h"
#include "text/codepage.h"
#include "ui/analysis_page.h"

namespace quillmark::ui::testing {
namespace {

Text Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

using JourneyTest = FormTest;

TEST_F(JourneyTest, FromATextFileToAPreviewedPage) {
    // Open an HTML page: its tags go, its text stays.
    const std::string page =
        "<html><body>\r\n<p>морковь и свёкла: морковь, свёкла, морковь.</p>\r\n"
        "<p>свёкла растёт у дома, морковь у дома; свёкла и морковь.</p>\r\n</body></html>\r\n";
    dialogs.openAnswers = {WriteFile(QStringLiteral("garden.html"), Cp(page))};
    Click("ButtonOpenText");
    EXPECT_EQ(TextOf("MemoText"), Cp("\r\nморковь и свёкла: морковь, свёкла, морковь.\r\n"
                                     "свёкла растёт у дома, морковь у дома; свёкла и морковь.\r\n"
                                     "\r\n"));

    // Find words longer than 3 letters that occur more than once.
    QLineEdit& repeats = *Find<QLineEdit>("EditWordRepeat");
    repeats.selectAll();
    Type(&repeats, QStringLiteral("1"));
    Click("ButtonFindWords");
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"морковь 5", "свёкла 4", "дома 2"}));
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 3   Ключевые слова: 0");

    // Gather keywords: a click and a Ctrl+click, "Добавить", a double click, a typed word.
    QTreeView& results = *Find<QTreeView>("ListViewAllWords");
    const auto rowPoint = [&results](int row) {
        return results.visualRect(results.model()->index(row, 0)).center();
    };
    QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, rowPoint(0));
    QTest::mouseClick(results.viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(1));
    Click("ButtonAdd");
    DoubleClickRow(&results, 2);
    QLineEdit& newKeyword = *Find<QLineEdit>("EditAddKeyword");
    newKeyword.setFocus();
    Type(&newKeyword, QStringLiteral("грядки"));
    QTest::keyClick(&newKeyword, Qt::Key_Return);
    EXPECT_EQ(KeywordEntries(),
              (std::vector<Text>{Cp("морковь"), Cp("свёкла"), Cp("дома"), Cp("грядки")}));
    // "дома" is not wanted after all.
    QListWidget& keywords = *Find<QListWidget>("ListBoxKeywords");
    QTest::mouseClick(keywords.viewport(), Qt::LeftButton, {},
                      keywords.visualItemRect(keywords.item(2)).center());
    Click("ButtonRemove");
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 3   Ключевые слова: 3");

    // The second page: keywords line, the copied text, the page.
    QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    EXPECT_EQ(TextOf("MemoKeywords"), Cp("морковь, свёкла, грядки"));
    Click("CheckBoxImportText");
    QLineEdit& title = *Find<QLineEdit>("EditPageTitle");
    title.selectAll();
    Type(&title, QStringLiteral("Мой сад"));
    Click("ButtonCreatePage");
    const Text built = TextOf("MemoHTMLCode");
    EXPECT_NE(built.find(Cp("<TITLE>Мой сад</TITLE>")), Text::npos);
    EXPECT_NE(built.find(Cp("content=\"морковь, свёкла, грядки\"")), Text::npos);
    EXPECT_NE(built.find(Cp("<br>морковь и свёкла: морковь, свёкла, морковь.\r\n")), Text::npos);
    EXPECT_NE(built.find(Cp("content=\"Это моя крутая страничка\"")), Text::npos);

    // Touch up the code, save it, look at it.
    QPlainTextEdit& code = *Find<QPlainTextEdit>("MemoHTMLCode");
    code.moveCursor(QTextCursor::End);
    code.setFocus();
    Type(&code, QStringLiteral("<!-- правка -->"));
    const QString saved = folder.filePath(QStringLiteral("сад.htm"));
    dialogs.saveAnswers = {saved};
    Click("ButtonSavePage");
    EXPECT_EQ(ReadFile(saved), built + Cp("<!-- правка -->"));
    Click("ButtonPagePreview");
    EXPECT_EQ(urls.urls, std::vector<QUrl>{QUrl::fromLocalFile(saved)});
    EXPECT_EQ(dialogs.openCalls, 1);
    EXPECT_EQ(dialogs.saveCalls, 1);
}

TEST_F(JourneyTest, FromATextThroughItsSemanticCoreToThePage) {
    // A text typed on the first page, its frequent words found as before.
    EnterText("MemoText",
              Cp("Наука движется вперёд. Науки о природе и науке о жизни нужны всем.\r\n"
                 "Без науки нет прогресса, и наука это знает. Науку любят, и в науке "
                 "работают."));
    Find<QLineEdit>("EditWordRepeat")->setText(QStringLiteral("1"));
    Click("ButtonFindWords");
    EXPECT_EQ(ResultRows().front(), "науке 2");

    // The third page, with the installed dictionaries: the forms of наука are one row and
    // the function words stay out of it.
    QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    auto& page = *Find<AnalysisPage>("TabSheet3");
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page.IsBusy(); }, 60000));
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    const QAbstractItemModel& rows = *core.model();
    ASSERT_GE(rows.rowCount(), 1);
    EXPECT_EQ(rows.index(0, 0).data().toString(), QStringLiteral("наука"));
    EXPECT_EQ(rows.index(0, 1).data().toString(), QStringLiteral("7"));
    EXPECT_EQ(rows.index(0, 3).data().toString(), QStringLiteral("4"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString word = rows.index(row, 0).data().toString();
        EXPECT_TRUE(word != QStringLiteral("и") && word != QStringLiteral("это")) << row;
    }

    // наука goes into the keyword list, which the second page turns into the page's keywords.
    core.setFocus();
    QTest::mouseClick(core.viewport(), Qt::LeftButton, {},
                      core.visualRect(rows.index(0, 0)).center());
    Click("ButtonAddToKeywords");
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{Cp("наука")});
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page.IsBusy(); }, 60000));
    const QAbstractItemModel& density = *Find<QTreeView>("TreeViewDensity")->model();
    ASSERT_EQ(density.rowCount(), 1);
    EXPECT_EQ(density.index(0, 1).data().toString(), QStringLiteral("7"));
    EXPECT_FALSE(Find<QLabel>("LabelDensityWarning")->text().isEmpty());  // 7 of 26 words

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    EXPECT_EQ(TextOf("MemoKeywords"), Cp("наука"));
    Click("ButtonCreatePage");
    EXPECT_NE(TextOf("MemoHTMLCode").find(Cp("content=\"наука\"")), Text::npos);
}

}  // namespace
}  // namespace quillmark::ui::testing
