// Web pages and documents through the window: "Открыть Файл" on .docx and .odt files, the text
// box's "Веб-страницы: только видимый текст", the status bar's word about hidden text, and the
// page's fields on the third page with "Взять в страницу".
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "document_fixtures.h"
#include "form_fixture.h"
#include "semantics/fake_lemmatiser.h"
#include "text/codepage.h"
#include "ui/analysis_page.h"
#include "ui/settings.h"

namespace quillmark::ui::testing {
namespace {

// The text box and keyword list hold windows-1251 text, so expected values are converted from
// UTF-8 literals before comparing.
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// A shop page as sites send them: on one line, scripts and styles inline.
const char* const kShopPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Мебель для дома</title>"
    "<meta name=\"description\" content=\"Диваны и кресла с доставкой\">"
    "<meta name=\"keywords\" content=\"диван, кресло, мебель\">"
    "<script>var cart = []; function add(x) { if (x < 3) cart.push('<b>' + x) }</script>"
    "<style>li > a { color: red }</style></head><body><h1>Диваны</h1><ul><li>диван</li>"
    "<li>кресло</li><li>стол</li></ul><p>доставка <b>бес</b>платно</p>"
    "<script>document.write('купить')</script></body></html>";

class DocumentsTest : public FormTest {
protected:
    // The visible-text option is stored in QSettings and outlives a window, so it is switched off
    // before and after each test. The fake lexicon maps диваны to диван and кресла to кресло,
    // which lets "Диваны и кресла с доставкой" match two keywords in the fields table.
    void SetUp() override {
        FormTest::SetUp();
        SetVisibleTextOnly(false);
        page = Find<AnalysisPage>("TabSheet3");
        page->SetLexiconLoader([] {
            return std::make_shared<semantics::Lexicon>(
                std::make_unique<semantics::testing::FakeLemmatiser>(
                    std::map<std::string, std::vector<std::string>>{{"диван", {"диван"}},
                                                                    {"диваны", {"диван"}},
                                                                    {"кресла", {"кресло"}},
                                                                    {"кресло", {"кресло"}}}),
                semantics::testing::Words({"и", "с", "для"}));
        });
    }
    void TearDown() override {
        SetVisibleTextOnly(false);
        FormTest::TearDown();
    }

    // Queues the file name as the answer to the next open dialog, then clicks the open button that
    // shows it.
    void OpenText(const QString& fileName) {
        dialogs.openAnswers = {fileName};
        Click("ButtonOpenText");
    }
    // The text box's context menu, open; the caller closes it.
    QMenu* ContextMenu() {
        // Emits the signal directly instead of right-clicking. The menu is then found as the
        // application's active popup.
        emit Find<QPlainTextEdit>("MemoText")->customContextMenuRequested(QPoint(5, 5));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    QAction* VisibleTextAction(QMenu& menu) {
        auto* action = menu.findChild<QAction*>(QStringLiteral("ActionVisibleText"));
        EXPECT_NE(action, nullptr);
        return action;
    }
    // Triggers only when the state differs, because triggering a checkable action flips it.
    void SetVisibleTextOption(bool on) {
        QMenu* menu = ContextMenu();
        QAction* action = VisibleTextAction(*menu);
        if (action->isChecked() != on) action->trigger();
        menu->close();
        QCoreApplication::processEvents();
    }
    // Pending events are processed first so the encoding label has caught up with the file just
    // opened.
    QString EncodingPanel() {
        QCoreApplication::processEvents();
        return Find<QLabel>("StatusEncoding")->text();
    }
    QString StatusMessage() { return Find<QStatusBar>("StatusBar1")->currentMessage(); }

    // Clicks the third tab (index 2), then waits up to 20 seconds for the page to finish its
    // background work.
    void ShowAnalysisPage() {
        QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->IsBusy(); }, 20000));
    }
    // The fields table as "field length keywords text".
    std::vector<std::string> FieldRows() const {
        // Cells of each row are joined with '|' so a whole fields table can be compared as a list
        // of strings.
        const QAbstractItemModel& model = *Find<QTreeView>("TreeViewFields")->model();
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            std::string line;
            for (int column = 0; column < model.columnCount(); ++column) {
                if (column != 0) line += '|';
                line += model.index(row, column).data().toString().toStdString();
            }
            rows.push_back(line);
        }
        return rows;
    }
    QString FieldTip(int row, int column) const {
        const QAbstractItemModel& model = *Find<QTreeView>("TreeViewFields")->model();
        return model.index(row, column).data(Qt::ToolTipRole).toString();
    }

    AnalysisPage* page = nullptr;
};

TEST_F(DocumentsTest, TheVisibleTextOptionIsACheckItemRememberedAcrossRuns) {
    QMenu* menu = ContextMenu();
    QAction* action = VisibleTextAction(*menu);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(action->text(), QStringLiteral("Веб-страницы: только видимый текст"));
    action->trigger();
    menu->close();
    // The setting is written as soon as the action fires, under the import/visibleTextOnly key.
    EXPECT_TRUE(QSettings().value(QStringLiteral("import/visibleTextOnly")).toBool());

    // The next run of the window finds it ticked.
    TForm1 next(data, dialogs);
    emit next.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"))
        ->customContextMenuRequested(QPoint(5, 5));
    auto* nextMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(nextMenu, nullptr);
    EXPECT_TRUE(VisibleTextAction(*nextMenu)->isChecked());
    // Unticked again so the stored value ends false, as the final check confirms.
    VisibleTextAction(*nextMenu)->trigger();
    nextMenu->close();
    EXPECT_FALSE(VisibleTextOnly());
}

TEST_F(DocumentsTest, WithTheOptionAShopPageGivesTheWordsABrowserShows) {
    SetVisibleTextOption(true);
    SetKeywords({"old"});
    OpenText(WriteFile(QStringLiteral("shop.html"), kShopPage));
    // Title, meta tags, scripts and styles leave no text. Each heading and list item gets its own
    // CRLF line. "<b>бес</b>платно" joins into one word, as a browser shows it.
    EXPECT_EQ(TextOf("MemoText"),
              Cp("Диваны\r\nдиван\r\nкресло\r\nстол\r\nдоставка бесплатно\r\n"));
    // Opening a file empties the keyword list that was set just before.
    EXPECT_TRUE(KeywordEntries().empty());
    EXPECT_EQ(EncodingPanel(), QStringLiteral("UTF-8"));
    // Nothing is hidden from the analysis: nothing to say.
    EXPECT_EQ(StatusMessage(), QString());

    // Any other file reads as before; a page named otherwise is a text.
    OpenText(WriteFile(QStringLiteral("shop.txt"), "<p>a</p>"));
    EXPECT_EQ(TextOf("MemoText"), "<p>a</p>\r\n");
}

TEST_F(DocumentsTest, WithoutItAPageIsStrippedAsBeforeAndTheStatusBarSaysSoOnce) {
    const QString shop = WriteFile(QStringLiteral("shop.htm"), kShopPage);
    OpenText(shop);
    const Text stripped = TextOf("MemoText");
    // Without the option, the title and script text stay in the text box.
    EXPECT_NE(stripped.find(Cp("Мебель для дома")), Text::npos);
    EXPECT_NE(stripped.find("var cart"), Text::npos);
    EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral("Анализ учтёт скрипты")))
        << StatusMessage().toStdString();
    EXPECT_TRUE(StatusMessage().contains(QStringLiteral("меню текста")));

    // The message is cleared by hand, and reopening the same page leaves the status bar empty, so
    // the notice appears only once.
    Find<QStatusBar>("StatusBar1")->clearMessage();
    OpenText(shop);
    EXPECT_EQ(TextOf("MemoText"), stripped);
    EXPECT_EQ(StatusMessage(), QString());
}

// The .odt content is saved under a .txt name, and the expected result is the same, so the
// document's content, not its name, decides how it is read.
TEST_F(DocumentsTest, DocxAndOdtOpenAsTheirTextWhateverTheirNames) {
    const struct {
        const char* name;
        std::string bytes;
        const char* format;
    } cases[] = {
        {"client.docx",
         quillmark::testing::DocxBytes(
             "<w:p><w:r><w:t>Отчёт </w:t></w:r><w:r><w:t>клиента "
             "₽</w:t></w:r></w:p><w:p/>"
             "<w:p><w:r><w:t>Итог</w:t><w:tab/><w:t>да</w:t></w:r></w:p>"),
         "документ Word (.docx) · символов записано как &#код;: 1"},
        {"client.txt",
         quillmark::testing::OdtBytes("<text:h>Отчёт клиента ₽</text:h><text:p/>"
                                      "<text:p>Итог<text:tab/>да</text:p>"),
         "документ OpenDocument (.odt) · символов записано как &#код;: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeywords({"old"});
        OpenText(WriteFile(QString::fromLatin1(c.name), c.bytes));
        // The ruble sign, which windows-1251 lacks, becomes &#8381;, and the panel counts it as 1.
        // The empty paragraph gives an empty line, and the tab is kept.
        EXPECT_EQ(TextOf("MemoText"), Cp("Отчёт клиента &#8381;\r\n\r\nИтог\tда\r\n"));
        EXPECT_TRUE(KeywordEntries().empty());
        EXPECT_EQ(EncodingPanel(), QString::fromUtf8(c.format));
        // A document says its own encoding: it is not read again in another.
        QMenu* menu = ContextMenu();
        EXPECT_FALSE(menu->findChild<QMenu*>(QStringLiteral("MenuEncoding"))->isEnabled());
        menu->close();
    }
    // After a text file, the encodings are offered again.
    OpenText(WriteFile(QStringLiteral("plain.txt"), "text"));
    QMenu* menu = ContextMenu();
    EXPECT_TRUE(menu->findChild<QMenu*>(QStringLiteral("MenuEncoding"))->isEnabled());
    menu->close();
}

TEST_F(DocumentsTest, TheThirdPageShowsThePageFieldsWithLengthsAndKeywords) {
    SetVisibleTextOption(true);
    OpenText(WriteFile(QStringLiteral("shop.html"), kShopPage));
    SetKeywords({Cp("диван"), Cp("кресло"), Cp("стол")});
    ShowAnalysisPage();
    // Lengths count characters: "Мебель для дома" gives 15. Description matches диван and кресло
    // through the fake lemmas, so it shows 2 из 3. There is no стол in any field.
    EXPECT_EQ(FieldRows(), (std::vector<std::string>{
                               "Title|15|0 из 3|Мебель для дома",
                               "Description|27|2 из 3|Диваны и кресла с доставкой",
                               "Keywords|21|2 из 3|диван, кресло, мебель",
                               "H1|6|1 из 3|Диваны",
                           }));
    // Lists the keywords the field has and those it lacks, each on its own line. The "Есть" line
    // is left out when nothing matches.
    EXPECT_EQ(FieldTip(1, 2), QStringLiteral("Есть: диван, кресло\nНет: стол"));
    EXPECT_EQ(FieldTip(0, 2), QStringLiteral("Нет: диван, кресло, стол"));

    // The keyword list changes: the table follows.
    SetKeywords({Cp("стол")});
    // Changing the keywords starts the page working again, so the test waits before reading.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !page->IsBusy(); }, 20000));
    EXPECT_EQ(FieldRows()[3], "H1|6|0 из 1|Диваны");

    // A page without a description says so (opening it empties the keyword list), a character
    // windows-1251 lacks shows as itself and counts as one; a text file has no fields.
    OpenText(WriteFile(QStringLiteral("bare.htm"), "<title>Только &#8381;</title>"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !page->IsBusy(); }, 20000));
    // ₽ is shown as itself and counts as one character, so "Только ₽" has length 8. Missing fields
    // read "нет" with no length. The keyword column is empty because the list was emptied. There
    // is no H1 row without an h1.
    EXPECT_EQ(FieldRows(), (std::vector<std::string>{"Title|8||Только ₽",
                                                     "Description|||нет", "Keywords|||нет"}));
    OpenText(WriteFile(QStringLiteral("plain.txt"), "text"));
    EXPECT_TRUE(FieldRows().empty());
    EXPECT_FALSE(Find<QPushButton>("ButtonTakeFields")->isEnabled());
}

// The visible-text option is off here, yet the page's fields are still found.
TEST_F(DocumentsTest, TakingTheFieldsFillsTheSecondPage) {
    OpenText(WriteFile(QStringLiteral("shop.htm"), kShopPage));
    SetKeywords({Cp("кресло"), Cp("своё")});
    ShowAnalysisPage();
    Click("ButtonTakeFields");
    EXPECT_EQ(Find<QLineEdit>("EditPageTitle")->text(), QStringLiteral("Мебель для дома"));
    EXPECT_EQ(Find<QLineEdit>("EditDescription")->text(),
              QStringLiteral("Диваны и кресла с доставкой"));
    // The keywords join the list, each once; the keywords box follows the list.
    EXPECT_EQ(KeywordEntries(),
              (std::vector<Text>{Cp("кресло"), Cp("своё"), Cp("диван"), Cp("мебель")}));
    // Taking the fields again adds nothing, and the list stays at four.
    Click("ButtonTakeFields");
    EXPECT_EQ(KeywordEntries().size(), 4u);
    QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
    // Switches to the second tab (index 1), where the keywords box shows the list joined with ",
    // ".
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    EXPECT_EQ(TextOf("MemoKeywords"), Cp("кресло, своё, диван, мебель"));
}

}  // namespace
}  // namespace quillmark::ui::testing
