// The fourth page: the first page's text against competitors' pages, the pages read once and
// kept as their counts, the table with its statuses and filter, the keywords and the brief.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <map>
#include <string>
#include <vector>

#include "semantics/fake_lemmatiser.h"
#include "text/codepage.h"
#include "text/encoding.h"
#include "ui/analysis_texts.h"
#include "ui/competitors_page.h"
#include "ui/session.h"
#include "work_fixture.h"

namespace quillmark::ui::testing {
namespace {

using semantics::Lexicon;

// The fake lemmatiser maps "моркови" to "морковь", so the second page counts морковь twice; "в",
// "и" and "у" are given as the lexicon's separate word list.
std::shared_ptr<const Lexicon> GardenLexicon() {
    return std::make_shared<Lexicon>(
        std::make_unique<semantics::testing::FakeLemmatiser>(
            std::map<std::string, std::vector<std::string>>{{"морковь", {"морковь"}},
                                                            {"моркови", {"морковь"}},
                                                            {"дом", {"дом"}},
                                                            {"сад", {"сад"}},
                                                            {"свекла", {"свекла"}}}),
        semantics::testing::Words({"в", "и", "у"}));
}

// Three pages of four words. Rates per 1000 words over the pages, zeros included:
// морковь and свекла 250, 250, 500 (q1 250, q3 375, in every page); сад and дом 0, 250, 250
// (q1 125, q3 250, in two of three).
const char* const kPages[] = {"морковь сад дом свекла", "морковь моркови сад свекла",
                              "морковь дом свекла свекла"};
// 10 words: свекла 3 (300: норма), сад 6 (600: много), дом 1 (100: мало), no морковь.
const char* const kMyText = "Свекла, сад, сад. Дом, сад, свекла! Сад сад свекла сад.";

// Each test starts on a fresh window; TakePage binds the fourth page, its lexicon and a model
// checker to it.
class CompetitorsPageTest : public WorkTest {
protected:
    void SetUp() override {
        WorkTest::SetUp();
        TakePage();
    }

    // Called again after ReplaceWindow, since the old page pointer and model belong to the window
    // that was replaced.
    void TakePage() {
        page = Find<CompetitorsPage>("TabSheet4");
        ASSERT_NE(page, nullptr);
        page->SetLexiconLoader(GardenLexicon);
        // The Fatal mode stops the test as soon as the table's model breaks an item model rule on
        // any change.
        tester = std::make_unique<QAbstractItemModelTester>(
            Find<QTreeView>("TreeViewCompare")->model(),
            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QStringList WritePages() {
        QStringList files;
        for (int i = 0; i < 3; ++i)
            files.append(WriteFile(QStringLiteral("page%1.txt").arg(i + 1), kPages[i]));
        return files;
    }

    void ShowCompetitors() {
        QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
        // Clicks the fourth tab where a user would, so whatever the page does on being shown runs,
        // then waits for its work to end.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
        Wait();
    }
    void Wait() const {
        // Polls for up to 20 seconds until the page has no work in progress; a page still busy
        // then fails the test.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->IsBusy(); }, 20000));
    }

    void AddPages(const QStringList& files) {
        // The dialog fixture returns this list to the next page dialog.
        dialogs.pagesAnswers.push_back(files);
        Click("ButtonAddPages");
        Wait();
    }

    QAbstractItemModel& Table() const { return *Find<QTreeView>("TreeViewCompare")->model(); }
    QString Cell(int row, int column) const { return Table().index(row, column).data().toString(); }
    // The rows as "lemma: pages df median q1 q3 mine per-1000 from to status".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < Table().rowCount(); ++row) {
            QStringList cells;
            // Column 0 is the lemma; the other columns follow it after ": ", joined by spaces.
            for (int column = 1; column < Table().columnCount(); ++column)
                cells.append(Cell(row, column));
            rows.push_back(
                (Cell(row, 0) + QStringLiteral(": ") + cells.join(QLatin1Char(' '))).toStdString());
        }
        return rows;
    }
    // The page list as "name words encoding-or-reason".
    std::vector<std::string> PageList() const {
        std::vector<std::string> rows;
        const QTreeWidget& list = *Find<QTreeWidget>("TreeWidgetPages");
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem& item = *list.topLevelItem(row);
            // A page that was not read has an empty word count, so its line shows two spaces
            // before the reason.
            rows.push_back(
                (item.text(0) + QLatin1Char(' ') + item.text(1) + QLatin1Char(' ') + item.text(2))
                    .toStdString());
        }
        return rows;
    }
    void SelectRow(int row) {
        QTreeView& view = *Find<QTreeView>("TreeViewCompare");
        // Selects the whole row, replacing any earlier selection.
        view.selectionModel()->select(
            view.model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    CompetitorsPage* page = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

const std::string kUtf8 = "UTF-8";

TEST_F(CompetitorsPageTest, PagesAddedShowEachStatusWithTargetsForTheTextsLength) {
    EnterText("MemoText", Utf8ToCp1251(kMyText));
    QStringList files = WritePages();
    // The same file by another path counts once.
    files.append(QDir(folder.path())
                     .filePath(QStringLiteral("../") + QFileInfo(folder.path()).fileName() +
                               QStringLiteral("/page1.txt")));
    ShowCompetitors();
    AddPages(files);

    EXPECT_EQ(PageList(), (std::vector<std::string>{
                              "page1.txt 4 " + std::string(EncodingName(Encoding::Utf8)),
                              "page2.txt 4 " + std::string(EncodingName(Encoding::Utf8)),
                              "page3.txt 4 " + std::string(EncodingName(Encoding::Utf8))}));
    // For свекла, 3 of 10 words is 300 per 1000, between q1 250 and q3 375, so норма; those rates
    // over 10 words are 2.5 and 3.75, shown as from 3 to 4.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "морковь: 3 100,00 250,00 250,00 375,00 0 0,00 3 4 нет в тексте",
                          "свекла: 3 100,00 250,00 250,00 375,00 3 300,00 3 4 норма",
                          "дом: 2 66,67 250,00 125,00 250,00 1 100,00 1 3 мало",
                          "сад: 2 66,67 250,00 125,00 250,00 6 600,00 1 3 много"}));
    EXPECT_EQ(Find<QLabel>("LabelLength")->text(),
              QStringLiteral("Длина: у конкурентов (3 стр.) медиана 4 слов, от 4 до 4; у вас 10."));

    // Each status in a colour of its own that reads on the view's base.
    const QPalette palette = QApplication::palette();
    // The status is the last column; its colour comes from the foreground role.
    const auto colour = [this](int row) {
        return Table()
            .index(row, Table().columnCount() - 1)
            .data(Qt::ForegroundRole)
            .value<QColor>();
    };
    // Missing (морковь) and too many (сад) share the red band, too few (дом) is yellow.
    EXPECT_EQ(colour(0), BandColor(semantics::NormBand::Red, palette));
    EXPECT_EQ(colour(1), BandColor(semantics::NormBand::Green, palette));
    EXPECT_EQ(colour(2), BandColor(semantics::NormBand::Yellow, palette));
    EXPECT_EQ(colour(3), BandColor(semantics::NormBand::Red, palette));

    // The filter shows one status; the missing word goes to the keyword list once.
    SetKeywords({Utf8ToCp1251("сад")});
    auto& filter = *Find<QComboBox>("ComboBoxStatus");
    // The first filter entry leaves only the missing word, морковь.
    filter.setCurrentIndex(1);
    ASSERT_EQ(Rows().size(), 1u);
    SelectRow(0);
    Click("ButtonAddCompareToKeywords");
    // Clicked twice: the word enters the keyword list only once, after the existing "сад".
    Click("ButtonAddCompareToKeywords");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Utf8ToCp1251("сад"), Utf8ToCp1251("морковь")}));
    // The third entry shows the rows with too many uses, here only сад.
    filter.setCurrentIndex(3);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"сад: 2 66,67 250,00 125,00 250,00 6 600,00 1 3 много"}));
    filter.setCurrentIndex(0);

    // The brief as a page, every row and what to add and cut, escaped.
    const QString html = QDir(folder.path()).filePath(QStringLiteral("brief.html"));
    dialogs.briefAnswers.push_back({html, true, CsvStyle::Rfc4180});
    Click("ButtonSaveBrief");
    const std::string page = ReadFile(html);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<li>морковь — 3–4 раз (сейчас 0)</li>"), std::string::npos) << page;
    EXPECT_NE(page.find("<li>дом — 1–3 раз (сейчас 1)</li>"), std::string::npos);
    // сад's target runs from 1 to 3, and the text has more, so the brief gives only the upper
    // bound.
    EXPECT_NE(page.find("<li>сад — не больше 3 раз (сейчас 6)</li>"), std::string::npos);
    EXPECT_NE(page.find("<td>свекла</td>"), std::string::npos);
    EXPECT_NE(page.find("медиана 4 слов"), std::string::npos);

    // The brief as CSV by the filter chosen, in the command line's columns.
    filter.setCurrentIndex(2);
    const QString csv = QDir(folder.path()).filePath(QStringLiteral("brief.csv"));
    dialogs.briefAnswers.push_back({csv, false, CsvStyle::ExcelRussian});
    Click("ButtonSaveBrief");
    // The ExcelRussian style gives semicolons, decimal commas and CRLF line ends, with the status
    // in English ("under").
    EXPECT_EQ(ReadFile(csv),
              "\xEF\xBB\xBFlemma;pages;df;median;q1;q3;mine;mine_per_1000;target_min;target_max;"
              "status\r\nдом;2;66,67;250,00;125,00;250,00;1;100,00;1;3;under\r\n");
}

TEST_F(CompetitorsPageTest, TheTextIsComparedAgainWithoutReadingThePagesAgain) {
    EnterText("MemoText", Utf8ToCp1251(kMyText));
    const QStringList files = WritePages();
    ShowCompetitors();
    AddPages(files);
    ASSERT_EQ(Rows().size(), 4u);
    // The files go: the page keeps their counts.
    for (const QString& file : files) ASSERT_TRUE(QFile::remove(file));
    EnterText("MemoText", Utf8ToCp1251("Морковь свекла свекла морковь"));
    // The rows of the old text grey and cannot be added until the new ones come.
    EXPECT_FALSE(Find<QPushButton>("ButtonAddCompareToKeywords")->isEnabled());
    Wait();
    // морковь 2 of 4 words is 500 per 1000, above q3 375, so много; 250 and 375 over 4 words give
    // 1 and 1.5, shown as 1 to 2.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "морковь: 3 100,00 250,00 250,00 375,00 2 500,00 1 2 много",
                          "свекла: 3 100,00 250,00 250,00 375,00 2 500,00 1 2 много",
                          "дом: 2 66,67 250,00 125,00 250,00 0 0,00 1 1 нет в тексте",
                          "сад: 2 66,67 250,00 125,00 250,00 0 0,00 1 1 нет в тексте"}));
    EXPECT_TRUE(Find<QPushButton>("ButtonAddCompareToKeywords")->isEnabled());

    // A page removed leaves the others compared.
    auto& list = *Find<QTreeWidget>("TreeWidgetPages");
    // The third page is removed, so only the first two remain.
    list.setCurrentItem(list.topLevelItem(2));
    Click("ButtonRemovePage");
    Wait();
    EXPECT_EQ(PageList().size(), 2u);
    EXPECT_TRUE(Find<QLabel>("LabelLength")->text().contains(QStringLiteral("(2 стр.)")));
    // Over pages 1 and 2 морковь has 250 and 500: median 375, q1 312.5, q3 437.5.
    EXPECT_EQ(Rows().front(), "морковь: 2 100,00 375,00 312,50 437,50 2 500,00 1 2 много");
}

TEST_F(CompetitorsPageTest, BadPagesAreNamedWithTheirReasonAndTheOthersCompared) {
    EnterText("MemoText", Utf8ToCp1251(kMyText));
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("gone.html"));
    const QString empty = WriteFile(QStringLiteral("empty.txt"), "");
    const QString binary =
        WriteFile(QStringLiteral("binary.txt"), std::string("PK\x03\x04\0\0\x01\x02", 8));
    std::string oneLine;
    while (oneLine.size() < (std::size_t{10} << 20)) oneLine += "морковь сад ";
    const QString large = WriteFile(QStringLiteral("large.txt"), oneLine);
    ShowCompetitors();
    // Unreadable pages are named in the list, not in a message box.
    const ShownMessage shown = RunAndAnswerMessage([&] {
        AddPages({missing, empty, binary, large});
    });
    EXPECT_FALSE(shown.shown) << shown.text.toStdString();

    const std::vector<std::string> list = PageList();
    ASSERT_EQ(list.size(), 4u);
    // The missing page has no word count and its reason begins with the open error.
    EXPECT_EQ(list[0].rfind("gone.html  Cannot open file", 0), 0u) << list[0];
    EXPECT_EQ(list[1].rfind("empty.txt 0 ", 0), 0u) << list[1];
    EXPECT_EQ(list[2].rfind("binary.txt  ", 0), 0u) << list[2];
    EXPECT_NE(list[2].find("binary"), std::string::npos) << list[2];
    EXPECT_EQ(list[3].rfind("large.txt ", 0), 0u) << list[3];
    // The empty page counts with no words; the large one with its own.
    EXPECT_TRUE(Find<QLabel>("LabelLength")->text().contains(QStringLiteral("(2 стр.)")));
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(Cell(0, 0), QStringLiteral("морковь"));
}

TEST_F(CompetitorsPageTest, NoPagesOrOnePageNeedNoErrorBox) {
    EnterText("MemoText", Utf8ToCp1251(kMyText));
    const ShownMessage shown = RunAndAnswerMessage([this] { ShowCompetitors(); });
    EXPECT_FALSE(shown.shown);
    EXPECT_EQ(Table().rowCount(), 0);
    // With no pages the length label asks for pages and the table stays empty.
    EXPECT_TRUE(Find<QLabel>("LabelLength")->text().startsWith(QStringLiteral("Добавьте")));
    EXPECT_FALSE(Find<QPushButton>("ButtonSaveBrief")->isEnabled());

    // One page: its rates are every quartile.
    AddPages({WriteFile(QStringLiteral("one.txt"), kPages[0])});
    // With one page every quartile is its rate: дом 250, so 2.5 over 10 words shows as 3 to 3, and
    // 1 use is мало.
    EXPECT_EQ(Rows().front(), "дом: 1 100,00 250,00 250,00 250,00 1 100,00 3 3 мало");

    // A folder adds its pages, not its other files.
    QDir(folder.path()).mkdir(QStringLiteral("saved"));
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("saved"));
    WriteFile(QStringLiteral("saved/a.HTML"), "<p>морковь</p><script>сад</script>");
    WriteFile(QStringLiteral("saved/b.txt"), kPages[1]);
    // Only the ".HTML" (upper case) and ".txt" files are taken; the ".doc" file is left out.
    WriteFile(QStringLiteral("saved/c.doc"), "сад");
    dialogs.folderAnswers.push_back(saved);
    Click("ButtonAddFolder");
    Wait();
    // one.txt plus a.HTML and b.txt make three.
    EXPECT_EQ(page->PageFiles().size(), 3);
}

TEST_F(CompetitorsPageTest, ARestartedWindowShowsTheSamePages) {
    QTemporaryDir state;
    const QStringList files = WritePages();
    auto session = std::make_unique<Session>(state.filePath(QStringLiteral("quillmark")),
                                             Session::Start::OfferLastWork);
    // A short delay so saves come quickly; SaveNow below still writes at once before the session
    // ends.
    session->SetSaveDelay(std::chrono::milliseconds(20));
    session->Keep(*form);
    ShowCompetitors();
    AddPages(files);
    // Written before the session is destroyed, so the restarted window finds the pages.
    session->SaveNow();
    session.reset();
    ReplaceWindow();
    // Rebinds the page pointer, lexicon and model checker to the new window.
    TakePage();

    session = std::make_unique<Session>(state.filePath(QStringLiteral("quillmark")),
                                        Session::Start::OfferLastWork);
    // The new session offers the last work; the Yes answer restores it into the form.
    RunAndAnswerMessages([&] { session->Keep(*form); }, {QMessageBox::Yes});
    // The files come back in the order they were added.
    EXPECT_EQ(page->PageFiles(), files);
    ShowCompetitors();
    EXPECT_EQ(PageList().size(), 3u);
    // Counts and encoding are shown again as they were before the restart.
    EXPECT_EQ(PageList()[0], "page1.txt 4 " + std::string(EncodingName(Encoding::Utf8)));
    session.reset();
}

}  // namespace
}  // namespace quillmark::ui::testing
