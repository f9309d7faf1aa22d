// The third page through the real window: it analyses the first page's text box with a small
// lexicon whose groups the test knows, so every row and figure can be worked out by hand.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "form_fixture.h"
#include "scoped_variable.h"
#include "semantics/fake_lemmatiser.h"
#include "semantics/readability.h"
#include "semantics/spelling.h"
#include "temp_dir.h"
#include "text/codepage.h"
#include "text/error.h"
#include "ui/analysis_page.h"
#include "ui/analysis_texts.h"
#include "ui/settings.h"

namespace quillmark::ui::testing {
namespace {

using semantics::Lexicon;

// The text box and keyword list take windows-1251 bytes, so every UTF-8 literal entered goes
// through Cp.
Text Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

// Each call makes a new lexicon: a fake lemmatiser mapping the listed forms to their lemmas, with
// в, и and у as function words. The keys are lowercase and spelled with е, yet the text's Морковь
// and растёт count under морковь and расти.
std::shared_ptr<const Lexicon> GardenLexicon() {
    return std::make_shared<Lexicon>(
        std::make_unique<semantics::testing::FakeLemmatiser>(
            std::map<std::string, std::vector<std::string>>{{"морковь", {"морковь"}},
                                                            {"моркови", {"морковь"}},
                                                            {"растет", {"расти"}},
                                                            {"растут", {"расти"}},
                                                            {"дом", {"дом"}},
                                                            {"дома", {"дом"}},
                                                            {"сад", {"сад"}},
                                                            {"саду", {"сад"}},
                                                            {"свекла", {"свекла"}}}),
        semantics::testing::Words({"в", "и", "у"}));
}

// 17 words; морковь 5 (морковь 4, моркови 1), расти 4 (растёт 3, растут 1), свекла 2 (shown
// свёкла: a tie goes to ё), дом 1,
// сад 1; the function words и 2, у 1, в 1.
const char* const kGardenText =
    "Морковь, морковь растёт у дома.\r\nМоркови растут, и свёкла растёт.\r\n"
    "Свекла и морковь в саду. Морковь растёт!";

// Each test starts on a fresh window. The metrics box is on its first view and the third page
// analyses with GardenLexicon. The helpers below read the page's trees and boxes back as plain
// strings, so expectations can be written as literals.
class AnalysisPageTest : public FormTest {
protected:
    void SetUp() override {
        // The metrics box opens on the view chosen last: the text's figures unless a test
        // chooses otherwise.
        SetMetricsView(0);
        // The stored view is set before FormTest::SetUp builds the window, which opens on it.
        FormTest::SetUp();
        page = Find<AnalysisPage>("TabSheet3");
        ASSERT_NE(page, nullptr);
        // Tests that need other words or other timing replace this loader before the page is first
        // shown.
        page->SetLexiconLoader(GardenLexicon);
    }

    void ShowPage(int index) {
        ClickTab(index);
        WaitForPage();
    }

    // Shows a page without waiting for its analysis.
    void ClickTab(int index) {
        QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
        // A real mouse click on the tab's centre, so the page is shown the way a user shows it.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(index).center());
    }

    // Analyses with this lemmatiser and no function words; the lemmatiser stays the test's to
    // watch.
    template <typename TestLemmatiser>
    TestLemmatiser& AnalyseWith(std::unique_ptr<TestLemmatiser> lemmatiser) {
        // The reference is taken before the pointer moves into the lexicon, which then owns the
        // lemmatiser. The loader's copy of the shared lexicon keeps it alive while the page may
        // still call it.
        TestLemmatiser& kept = *lemmatiser;
        auto lexicon =
            std::make_shared<const Lexicon>(std::move(lemmatiser), std::vector<std::u16string>{});
        page->SetLexiconLoader([lexicon] { return lexicon; });
        return kept;
    }

    void WaitForPage() const {
        // EXPECT rather than ASSERT: after 20 seconds the test goes on and fails on whatever rows
        // it then finds.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->IsBusy(); }, 20000));
    }

    // Waits for the page and then for the counts of the checks, which follow it.
    void WaitForChecks() const {
        WaitForPage();
        // Reading the check rows after WaitForPage alone could catch them before their counts
        // arrive.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->CountingChecks(); }, 20000));
    }

    // The rows of the table as "text count per-cent forms".
    std::vector<std::string> CoreRows() const {
        const QAbstractItemModel& model = *Find<QTreeView>("TreeViewCore")->model();
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            std::string line;
            for (int column = 0; column < model.columnCount(); ++column) {
                // Cells are joined by single spaces, so a phrase row such as морковь растёт reads
                // as two words before its figures.
                if (column != 0) line += ' ';
                line += model.index(row, column).data().toString().toStdString();
            }
            rows.push_back(line);
        }
        return rows;
    }

    std::map<std::string, std::string> Metrics() const {
        const QTreeWidget& metrics = *Find<QTreeWidget>("TreeMetrics");
        std::map<std::string, std::string> values;
        for (int row = 0; row < metrics.topLevelItemCount(); ++row) {
            const QTreeWidgetItem& item = *metrics.topLevelItem(row);
            // Keyed by the caption in column 0, so the whole map compares regardless of row order.
            // Row positions are checked through the tree itself.
            values[item.text(0).toStdString()] = item.text(1).toStdString();
        }
        return values;
    }

    std::vector<std::string> DensityRows() const {
        const QAbstractItemModel& model = *Find<QTreeView>("TreeViewDensity")->model();
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            // The keyword, its occurrences and its density: the three columns the density rows are
            // compared on.
            rows.push_back(model.index(row, 0).data().toString().toStdString() + " " +
                           model.index(row, 1).data().toString().toStdString() + " " +
                           model.index(row, 2).data().toString().toStdString());
        }
        return rows;
    }

    std::string Forms() const {
        return Find<QPlainTextEdit>("MemoForms")->toPlainText().toStdString();
    }

    void SelectCoreRows(const std::vector<int>& rows) {
        QTreeView& view = *Find<QTreeView>("TreeViewCore");
        // The old selection is cleared first, then each row is selected whole. The order given
        // does not set the order rows are used in, as the keyword test shows.
        view.clearSelection();
        for (const int row : rows) {
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    AnalysisPage* page = nullptr;
};

TEST_F(AnalysisPageTest, FillsFromTheTextBoxWhenShownAndAgainAfterTheTextChanges) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    // With at least two repeats and no function words, дом and сад (one each) drop out, as do и, у
    // and в. The per-cent is count over 17 words, for example 5/17 = 29,41. The last figure counts
    // forms: 2 for морковь and моркови.
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"морковь 5 29,41 2", "расти 4 23,53 2",
                                                    "свекла 2 11,76 1"}));
    // 103 is the 31 + 32 + 40 characters of the three lines, without the line breaks; less 14
    // spaces, that leaves 89. There are ten forms once case and ё are folded, and eight lemmas.
    // Водность is the 4 function words over 17 = 23,53 %. Classic тошнота is √5 = 2,24, from the
    // top count. Academic тошнота is 11/17 = 64,71 %, from the 5 + 4 + 2 words of the three rows.
    const std::map<std::string, std::string> expected = {
        {"Символов", "103"},
        {"Символов без пробелов", "89"},
        {"Слов", "17"},
        {"Разных слов", "10"},
        {"Разных лемм", "8"},
        {"Служебных слов", "4"},
        {"Водность", "23,53 %"},
        {"Классическая тошнота", "2,24"},
        {"Академическая тошнота", "64,71 %"},
    };
    EXPECT_EQ(Metrics(), expected);
    // Each figure explains itself.
    const QTreeWidget& tree = *Find<QTreeWidget>("TreeMetrics");
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        EXPECT_FALSE(tree.topLevelItem(row)->toolTip(0).isEmpty()) << row;
    }
    // Водность, classic and academic тошнота are coloured by their norms' bands, which their
    // tooltips state with their source.
    const struct {
        int row;
        semantics::NormBand band;
        const char* word;
    } bands[] = {{6, semantics::NormBand::Yellow, "высоко"},
                 {7, semantics::NormBand::Green, "естественно"},
                 {8, semantics::NormBand::Red, "слишком высоко"}};
    // Rows 6, 7 and 8 are Водность, classic and academic тошнота in display order. Each band's
    // word must end its value's tooltip.
    for (const auto& expected : bands) {
        const QTreeWidgetItem& item = *tree.topLevelItem(expected.row);
        SCOPED_TRACE(item.text(0).toStdString());
        EXPECT_EQ(item.foreground(1).color(), BandColor(expected.band, tree.palette()));
        EXPECT_TRUE(item.toolTip(0).contains(QStringLiteral("Норма: до ")));
        EXPECT_TRUE(item.toolTip(0).contains(QStringLiteral("не публикуют своих формул")));
        EXPECT_TRUE(item.toolTip(1).endsWith(QStringLiteral("Здесь: ") +
                                             QString::fromUtf8(expected.word) + u'.'));
    }
    // Row 2, Слов, has no norm, so its figure keeps the default brush.
    EXPECT_EQ(tree.topLevelItem(2)->foreground(1).style(), Qt::NoBrush);
    // Light and dark themes each get tones that read on them.
    QPalette dark;
    dark.setColor(QPalette::Base, Qt::black);
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    // Lightness 110 splits the tones: above it on a black base, below it on a white one, for all
    // three bands.
    for (const auto band :
         {semantics::NormBand::Green, semantics::NormBand::Yellow, semantics::NormBand::Red}) {
        EXPECT_GT(BandColor(band, dark).lightness(), 110);
        EXPECT_LT(BandColor(band, light).lightness(), 110);
    }

    // Idle, the bar is not shown.
    EXPECT_TRUE(Find<QProgressBar>("ProgressBarAnalysis")->isHidden());

    // The forms of the chosen row.
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    core.setCurrentIndex(core.model()->index(1, 0));
    EXPECT_EQ(Forms(), "расти: растёт 3, растут 1");

    // Back on the first page the text changes; the third page follows when shown again.
    ShowPage(0);
    EnterText("MemoText", Cp("Сад, сад и сад."));
    ShowPage(2);
    // "Сад, сад и сад." has 4 words, и among them, so сад is 3/4 = 75,00 % in one form, and the
    // forms box is empty again.
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"сад 3 75,00 1"}));
    EXPECT_EQ(Metrics()["Слов"], "4");
    EXPECT_TRUE(Forms().empty());

    // An empty text gives an empty page.
    ShowPage(0);
    EnterText("MemoText", "");
    ShowPage(2);
    EXPECT_TRUE(CoreRows().empty());
    EXPECT_EQ(Metrics()["Слов"], "0");
}

TEST_F(AnalysisPageTest, TheReadabilityViewShowsItsFormulasAndTheChecksCountedInTheBackground) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    WaitForChecks();
    QComboBox& kind = *Find<QComboBox>("ComboBoxMetricsKind");
    EXPECT_EQ(kind.currentIndex(), 0);
    // Index 1 is the readability view; SetUp left the box on index 0.
    kind.setCurrentIndex(1);
    // 17 words, 4 sentences, 30 syllables, 83 letters, no word of 5 syllables: ASL 4,25, ASW
    // 30/17; Flesch 206,835 − 1,3·4,25 − 60,1·30/17; the grades FK −3,76, CL −4,27, SMOG −1,43,
    // DC −0,55, ARI 1,42.
    std::map<std::string, std::string> expected = {
        {"Индекс Флеша", "95,25"}, {"Класс", "-1,72"}, {"Читатель", "1–3 класс"},
        {"Предложений", "4"},      {"Слогов", "30"},   {"Сложных слов", "0"},
        {"Ошибок", "0"},           {"Стоп-слов", "0"}, {"Длинных предложений", "0"},
    };
    // Класс -1,72 is the mean of the five grades listed above: (−3,76 − 4,27 − 1,43 − 0,55 + 1,42)
    // / 5 = −1,718. The Flesch index is 206,835 − 5,525 − 106,059 = 95,25.
    EXPECT_EQ(Metrics(), expected);
    const QTreeWidget& tree = *Find<QTreeWidget>("TreeMetrics");
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        EXPECT_FALSE(tree.topLevelItem(row)->toolTip(0).isEmpty()) << row;
        // No norm, no colour: a band left from the other view would mislead.
        EXPECT_EQ(tree.topLevelItem(row)->foreground(1).style(), Qt::NoBrush) << row;
    }
    EXPECT_TRUE(
        tree.topLevelItem(0)->toolTip(0).contains(QStringLiteral("206,835 − 1,3·ASL − 60,1·ASW")));
    for (const char* grade : {"FK (Флеш — Кинкейд) = 0,2365·ASL + 16,9433·ASW − 34,6679 = -3,76",
                              "CL (Колман — Лиау)", "SMOG", "DC (Дейл — Чолл)",
                              "ARI = 6,4631·(буквы / слова) + 0,2559·ASL − 31,2201 = 1,42"}) {
        EXPECT_TRUE(tree.topLevelItem(1)->toolTip(0).contains(QString::fromUtf8(grade))) << grade;
    }

    // A misspelled word, a stop-word and a sentence of 27 words: the checks run with the
    // analysis, off the window's thread.
    const bool russianSpelling = semantics::Speller::LoadInstalled()->HasRussian();
    ShowPage(0);
    EnterText("MemoText",
              Cp("Сад очень зелёный, и в саду растёт морковь, растёт свёкла, растёт лук, растёт "
                 "укроп, растёт горох, растёт репа, растёт редис, растёт капуста, растёт тыква "
                 "и растёт моркофь."));
    ShowPage(2);
    WaitForChecks();
    expected = Metrics();
    // The whole text is one sentence of 27 words, which counts as one long sentence.
    EXPECT_EQ(expected["Предложений"], "1");
    EXPECT_EQ(expected["Длинных предложений"], "1");
    EXPECT_EQ(expected["Стоп-слов"], "1");
    EXPECT_EQ(expected["Ошибок"], russianSpelling ? "1" : "—");

    // Without a Russian dictionary the errors are not counted, and the tooltip says why.
    page->SetSpellerLoader([] { return std::make_shared<semantics::Speller>(nullptr, nullptr); });
    // The speller was made with two null dictionaries, so it has no Russian: Ошибок shows a dash
    // and its tooltip names hunspell-ru.
    ShowPage(0);
    EnterText("MemoText", Cp("Сад растёт."));
    ShowPage(2);
    WaitForChecks();
    EXPECT_EQ(Metrics()["Ошибок"], "—");
    EXPECT_TRUE(tree.topLevelItem(6)->toolTip(0).contains(QStringLiteral("hunspell-ru")));

    // The view chosen is the one a new window opens on; the other view comes back whole.
    EXPECT_EQ(MetricsView(), 1);
    // The box's choice is stored as soon as it is made: MetricsView reads 1 before this switch and
    // 0 after it.
    kind.setCurrentIndex(0);
    EXPECT_EQ(MetricsView(), 0);
    // The text view shows the figures of the latest text, "Сад растёт." with 2 words, not those
    // from when it was last visible.
    EXPECT_EQ(Metrics()["Слов"], "2");
    EXPECT_EQ(tree.topLevelItem(6)->text(0), QStringLiteral("Водность"));
}

TEST_F(AnalysisPageTest, OptionsChangeTheRowsWithoutAnalysingAgain) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    int analyses = 0;
    // From here on the loader counts its calls, and the test ends requiring none, so no option
    // change below may load a lexicon.
    page->SetLexiconLoader([&analyses] {
        ++analyses;
        return GardenLexicon();
    });

    // Applies a change, waits for the page and returns the rows. The rows are read only after the
    // wait, because the page may still be regrouping.
    const auto set = [this](const std::function<void()>& change) {
        change();
        WaitForPage();
        return CoreRows();
    };
    auto& groupForms = *Find<QCheckBox>("CheckBoxGroupForms");
    auto& noFunctionWords = *Find<QCheckBox>("CheckBoxNoFunctionWords");
    auto& minLength = *Find<QSpinBox>("SpinBoxMinLength");
    auto& minRepeats = *Find<QSpinBox>("SpinBoxMinRepeats");
    auto& rowKind = *Find<QComboBox>("ComboBoxRowKind");

    // Unticking the grouping gives one row per form, with case and ё folded. морковь is 4/17 =
    // 23,53 and растёт 3/17 = 17,65, while свёкла 2 joins свёкла and Свекла.
    EXPECT_EQ(
        set([&] { Click("CheckBoxGroupForms"); }),
        (std::vector<std::string>{"морковь 4 23,53 1", "растёт 3 17,65 1", "свёкла 2 11,76 1"}));
    EXPECT_FALSE(groupForms.isChecked());
    groupForms.setChecked(true);
    // Function words join the rows, apart in colour, once the length allows them.
    minLength.setValue(1);
    // Length 1 lets the one-letter и in. Of the function words only и reaches two repeats, hence
    // four rows.
    const std::vector<std::string> withFunctionWords =
        set([&] { Click("CheckBoxNoFunctionWords"); });
    EXPECT_FALSE(noFunctionWords.isChecked());
    EXPECT_EQ(withFunctionWords.size(), 4U);
    EXPECT_NE(std::find(withFunctionWords.begin(), withFunctionWords.end(), "и 2 11,76 1"),
              withFunctionWords.end());
    noFunctionWords.setChecked(true);
    // One repeat adds дом and сад, at 1/17 = 5,88 each.
    EXPECT_EQ(set([&] { minRepeats.setValue(1); }),
              (std::vector<std::string>{"морковь 5 29,41 2", "расти 4 23,53 2", "свекла 2 11,76 1",
                                        "дом 1 5,88 1", "сад 1 5,88 1"}));
    // Length 4 drops дом and сад again, both being three letters.
    EXPECT_EQ(
        set([&] { minLength.setValue(4); }),
        (std::vector<std::string>{"морковь 5 29,41 2", "расти 4 23,53 2", "свекла 2 11,76 1"}));
    // Back to two repeats before the phrase views, whose expected rows depend on it.
    minRepeats.setValue(2);

    // Phrases of two words, grouped by their lemmas or by their exact wording.
    EXPECT_EQ(set([&] { rowKind.setCurrentIndex(1); }),
              (std::vector<std::string>{"морковь растёт 3 35,29 2"}));
    // Grouped by lemmas, "морковь растёт", "Моркови растут" and "Морковь растёт" make 3 phrases of
    // 2 words. That is 6/17 = 35,29 % in 2 wordings, and the first column's caption becomes Фраза.
    EXPECT_EQ(Find<QTreeView>("TreeViewCore")->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Фраза"));
    // Word length and function words do not apply to phrases, so their controls are disabled.
    EXPECT_FALSE(noFunctionWords.isEnabled());
    EXPECT_FALSE(minLength.isEnabled());
    // By exact wording "Моркови растут" stands apart, leaving 2 phrases at 4/17 = 23,53 %.
    EXPECT_EQ(set([&] { groupForms.setChecked(false); }),
              (std::vector<std::string>{"морковь растёт 2 23,53 1"}));
    // The third row kind gives no rows here. Back on words, the three rows return and the
    // function-word box is enabled again.
    EXPECT_TRUE(set([&] { rowKind.setCurrentIndex(2); }).empty());
    EXPECT_EQ(set([&] { rowKind.setCurrentIndex(0); }).size(), 3U);
    EXPECT_TRUE(noFunctionWords.isEnabled());
    EXPECT_EQ(analyses, 0);
}

TEST_F(AnalysisPageTest, SortsByAnyColumnWithAnArrowAndKeepsTheSortForNewRows) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    QHeaderView& header = *core.header();
    EXPECT_TRUE(header.isSortIndicatorShown());
    // By default the table is sorted on column 1, the count, most frequent first.
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);

    // The click lands ten pixels into the first caption, clear of the section edges.
    const QPoint onText(header.sectionPosition(0) + 10, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, onText);
    EXPECT_EQ(header.sortIndicatorSection(), 0);
    const std::vector<std::string> firstOrder = CoreRows();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, onText);
    std::vector<std::string> reversed = CoreRows();
    std::reverse(reversed.begin(), reversed.end());
    // The second click on the same caption gives exactly the reverse order.
    EXPECT_EQ(firstOrder, reversed);
    EXPECT_NE(firstOrder, CoreRows());

    // The first click on a figure's caption puts the most frequent first, whatever the
    // order chosen before.
    for (const int column : {1, 2, 3}) {
        // Each figure column starts from text ascending, so the descending order seen is that
        // column's own first choice.
        header.setSortIndicator(0, Qt::AscendingOrder);
        const QPoint onFigure(header.sectionPosition(column) + 5, header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, onFigure);
        EXPECT_EQ(header.sortIndicatorSection(), column);
        EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder) << column;
        EXPECT_EQ(CoreRows().front(), "морковь 5 29,41 2") << column;
    }

    // The sort stays on text ascending, so the rows that appear once repeats may be 1 come in
    // alphabetical order, дом first.
    header.setSortIndicator(0, Qt::AscendingOrder);
    Find<QSpinBox>("SpinBoxMinRepeats")->setValue(1);
    WaitForPage();
    EXPECT_EQ(CoreRows(),
              (std::vector<std::string>{"дом 1 5,88 1", "морковь 5 29,41 2", "расти 4 23,53 2",
                                        "сад 1 5,88 1", "свекла 2 11,76 1"}));
}

TEST_F(AnalysisPageTest, ChosenRowsJoinTheKeywordListAndItsDensity) {
    EnterText("MemoText", Cp(kGardenText));
    SetKeywords({Cp("свёкла растёт"), Cp("капуста")});
    ShowPage(2);
    // "свёкла растёт" is found once and has 2 words: 1 × 2 / 17 × 100 = 11,76 %. капуста is
    // absent.
    EXPECT_EQ(DensityRows(), (std::vector<std::string>{"свёкла растёт 1 11,76", "капуста 0 0,00"}));
    // Only the first keyword is over 3 %.
    EXPECT_EQ(Find<QLabel>("LabelDensityWarning")->text().toStdString(),
              "Плотность выше 3 %: 1 из 2");

    // Rows 2 and 0 are chosen in that order, yet морковь is added before свекла: keywords follow
    // the table's order.
    SelectCoreRows({2, 0});
    Click("ButtonAddToKeywords");
    EXPECT_EQ(KeywordEntries(),
              (std::vector<Text>{Cp("свёкла растёт"), Cp("капуста"), Cp("морковь"), Cp("свекла")}));
    // The first page's status line shows the new keyword count before the density is worked out
    // again.
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 4");
    WaitForPage();
    // свекла finds both свёкла and Свекла, 2 × 1 / 17 = 11,76 %. Three of the four keywords are
    // now over 3 %.
    EXPECT_EQ(DensityRows(), (std::vector<std::string>{"свёкла растёт 1 11,76", "капуста 0 0,00",
                                                       "морковь 5 29,41", "свекла 2 11,76"}));
    EXPECT_EQ(Find<QLabel>("LabelDensityWarning")->text().toStdString(),
              "Плотность выше 3 %: 3 из 4");
    EXPECT_EQ(Find<QTreeView>("TreeViewDensity")
                  ->model()
                  ->index(2, 0)
                  .data(Qt::ToolTipRole)
                  .toString()
                  .toStdString(),
              "морковь\nПлотность = 5 × 1 / 17 × 100 = 29,41 %\n"
              "Выше 3 %: ключевое слово повторяется слишком часто");

    // A word already in the list is not added again; a double click adds its row, and so
    // does Enter.
    Click("ButtonAddToKeywords");
    // Row 1 is расти. The repeated Add above changed nothing, so расти becomes the fifth entry.
    DoubleClickRow(Find<QTreeView>("TreeViewCore"), 1);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp("свёкла растёт"), Cp("капуста"),
                                                   Cp("морковь"), Cp("свекла"), Cp("расти")}));
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 5");
    Find<QSpinBox>("SpinBoxMinRepeats")->setValue(1);
    WaitForPage();
    // With one repeat allowed, the rows by count are морковь, расти, свекла, then дом and сад at 1
    // each, so row 3 is дом.
    SelectCoreRows({3});
    QTest::keyClick(Find<QTreeView>("TreeViewCore"), Qt::Key_Return);
    EXPECT_EQ(KeywordEntries().back(), Cp("дом"));

    // Keywords removed on the first page leave the density list when the page is shown again.
    ShowPage(0);
    // Replacing the list on the first page leaves only сад, at 1/17 = 5,88 %.
    SetKeywords({Cp("сад")});
    ShowPage(2);
    EXPECT_EQ(DensityRows(), (std::vector<std::string>{"сад 1 5,88"}));
}

TEST_F(AnalysisPageTest, CtrlCCopiesTheSelectedRowsAsTabSeparatedText) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    // A known text on the clipboard shows whether Ctrl+C wrote anything.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    core.setFocus();
    QTest::keyClick(&core, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));  // nothing chosen

    SelectCoreRows({2, 0});
    QTest::keyClick(&core, Qt::Key_C, Qt::ControlModifier);
    // Each selected row becomes one line in table order. Its cells are joined by tabs, its forms
    // follow, and the line ends in LF.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "морковь\t5\t29,41\t2\tморковь 4, моркови 1\nсвекла\t2\t11,76\t1\tсвёкла 2\n");
}

TEST_F(AnalysisPageTest, SavesTheTableAsCsvThroughTheSaveDialog) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    const QString fileName = folder.filePath(QStringLiteral("ядро.csv"));
    // The save dialog is answered with this name; tableSaveCalls counts how often the dialog was
    // asked.
    dialogs.tableSaveAnswers = {fileName};
    Click("ButtonSaveCsv");
    EXPECT_EQ(dialogs.tableSaveCalls, 1);
    // The file's columns start with the count, not the text. The RFC style writes a decimal point
    // and quotes the forms that contain a comma.
    EXPECT_EQ(ReadFile(fileName),
              "Всего,Процент,Слово,Формы\r\n"
              "5,29.41,морковь,\"морковь 4, моркови 1\"\r\n"
              "4,23.53,расти,\"растёт 3, растут 1\"\r\n"
              "2,11.76,свекла,свёкла 2\r\n");

    // Saved again over itself without a question; another file is replaced only when the user
    // agrees, and "no" leads back to the dialog.
    dialogs.tableSaveAnswers = {fileName};
    Click("ButtonSaveCsv");
    EXPECT_TRUE(dialogs.replaceQuestions.isEmpty());
    const QString other = WriteFile(QStringLiteral("другое.csv"), "keep");
    // Two answers serve one click. The first "no" to replacing leads back to the dialog, which is
    // given the same name, and then "yes" follows, so calls reach 2 + 2 = 4.
    dialogs.tableSaveAnswers = {other, other};
    dialogs.replaceAnswers = {false, true};
    Click("ButtonSaveCsv");
    EXPECT_EQ(dialogs.replaceQuestions, (QStringList{other, other}));
    EXPECT_EQ(ReadFile(other), ReadFile(fileName));
    EXPECT_EQ(dialogs.tableSaveCalls, 4);

    // "CSV для Excel": what a Russian spreadsheet reads, with a byte order mark.
    const QString forExcel = folder.filePath(QStringLiteral("ядро-excel.csv"));
    dialogs.tableSaveAnswers = {forExcel};
    dialogs.tableSaveStyles = {CsvStyle::ExcelRussian};
    Click("ButtonSaveCsv");
    // Here the separator is a semicolon, so forms with commas need no quotes, and figures take a
    // decimal comma.
    EXPECT_EQ(ReadFile(forExcel),
              "\xEF\xBB\xBFВсего;Процент;Слово;Формы\r\n"
              "5;29,41;морковь;морковь 4, моркови 1\r\n"
              "4;23,53;расти;растёт 3, растут 1\r\n"
              "2;11,76;свекла;свёкла 2\r\n");
    EXPECT_EQ(dialogs.tableSaveCalls, 5);

    // Cancelling writes nothing; a file that cannot be made is reported and changes nothing.
    dialogs.tableSaveAnswers = {QString()};
    Click("ButtonSaveCsv");
    // An empty answer still counts as a call but writes no file.
    EXPECT_EQ(dialogs.tableSaveCalls, 6);
    const QString missingFolder = folder.filePath(QStringLiteral("нет/ядро.csv"));
    dialogs.tableSaveAnswers = {missingFolder};
    const ShownMessage message = RunAndAnswerMessage([this] { Click("ButtonSaveCsv"); });
    EXPECT_TRUE(message.shown);
    // The shown message ends in a full stop after the file name.
    EXPECT_EQ(message.text,
              QStringLiteral("Cannot create file ") + missingFolder + QLatin1Char('.'));
    EXPECT_EQ(message.icon, QMessageBox::Critical);
}

TEST_F(AnalysisPageTest, TheUsersOwnFunctionWordsAreEditedSavedAndCountedAtOnce) {
    const quillmark::testing::TempDir data;
    // XDG_DATA_HOME points at a temporary folder, so the user's word list is written there as
    // quillmark/function-words.txt.
    const quillmark::testing::ScopedVariable xdg("XDG_DATA_HOME", data.path().string());
    const std::filesystem::path file = data.path() / "quillmark" / "function-words.txt";
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    ASSERT_EQ(CoreRows().size(), 3U);

    // Runs `act` on the dialog the context menu's "Служебные слова…" opens.
    const auto edit = [this](const std::function<void(QDialog&)>& act) {
        // Emitting the signal opens the page's context menu as a popup, which the lines below find
        // as the active popup widget.
        emit page->customContextMenuRequested(QPoint(5, 5));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QStringLiteral("ActionFunctionWords"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("Служебные слова…"));
        bool done = false;
        // A timer polling every 5 ms finds the modal dialog once it is active and runs act on it
        // once, with done guarding later ticks. This works whether or not trigger returns before
        // the dialog closes.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || done) return;
            done = true;
            act(*dialog);
        });
        poll.start(5);
        action->trigger();
        menu->close();
        // An ASSERT here returns only from the lambda. After it, a zero wait lets queued events
        // run before waiting for the new analysis.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
        QTest::qWait(0);
        WaitForPage();
    };
    const auto child = [](QDialog& dialog, const char* name) {
        return dialog.findChild<QWidget*>(QString::fromLatin1(name));
    };
    const auto click = [](QDialog& dialog, QDialogButtonBox::StandardButton button) {
        dialog.findChild<QDialogButtonBox*>()->button(button)->click();
    };

    // The built-in list is shown and read-only; the user's words are added, removed and saved.
    edit([&](QDialog& dialog) {
        auto& builtIn = *static_cast<QListWidget*>(child(dialog, "ListBoxBuiltIn"));
        EXPECT_FALSE(builtIn.findItems(QStringLiteral("и"), Qt::MatchExactly).isEmpty());
        EXPECT_FALSE(builtIn.item(0)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(builtIn.selectionMode(), QAbstractItemView::NoSelection);
        auto& own = *static_cast<QListWidget*>(child(dialog, "ListBoxOwn"));
        EXPECT_EQ(own.count(), 0);
        static_cast<QLineEdit*>(child(dialog, "EditWord"))->setText(QStringLiteral("Морковь сад"));
        static_cast<QPushButton*>(child(dialog, "ButtonAddWord"))->click();
        static_cast<QLineEdit*>(child(dialog, "EditWord"))->setText(QStringLiteral("морковь"));
        static_cast<QPushButton*>(child(dialog, "ButtonAddWord"))->click();
        ASSERT_EQ(own.count(), 2);
        own.item(1)->setSelected(true);
        static_cast<QPushButton*>(child(dialog, "ButtonRemoveWords"))->click();
        click(dialog, QDialogButtonBox::Save);
    });
    // One of the two entries was removed before saving. The file holds the remaining word on a
    // line ending in LF.
    EXPECT_EQ(ReadFile(QString::fromStdString(file.string())), "морковь\n");
    // The text is analysed again at once: морковь is a function word now.
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"расти 4 23,53 2", "свекла 2 11,76 1"}));
    // The 4 built-in function words plus the 5 of морковь make 9.
    EXPECT_EQ(Metrics()["Служебных слов"], "9");

    // Cancelled, nothing changes; the saved words come back the next time.
    edit([&](QDialog& dialog) {
        auto& own = *static_cast<QListWidget*>(child(dialog, "ListBoxOwn"));
        ASSERT_EQ(own.count(), 1);
        EXPECT_EQ(own.item(0)->text(), QStringLiteral("морковь"));
        static_cast<QLineEdit*>(child(dialog, "EditWord"))->setText(QStringLiteral("расти"));
        static_cast<QPushButton*>(child(dialog, "ButtonAddWord"))->click();
        click(dialog, QDialogButtonBox::Cancel);
    });
    // Cancel leaves the file and the rows as they were, though расти was added in the dialog.
    EXPECT_EQ(ReadFile(QString::fromStdString(file.string())), "морковь\n");
    EXPECT_EQ(CoreRows().size(), 2U);

    // All removed: the built-in list alone again.
    edit([&](QDialog& dialog) {
        auto& own = *static_cast<QListWidget*>(child(dialog, "ListBoxOwn"));
        own.selectAll();
        static_cast<QPushButton*>(child(dialog, "ButtonRemoveWords"))->click();
        click(dialog, QDialogButtonBox::Save);
    });
    // Saving an empty list writes an empty file, and морковь's row returns.
    EXPECT_EQ(ReadFile(QString::fromStdString(file.string())), "");
    EXPECT_EQ(CoreRows().size(), 3U);
}

// Holds every look-up until the test opens it, so that an analysis is caught while it runs.
class GateLemmatiser : public semantics::Lemmatiser {
public:
    // Counts each call, then spins until open is set. It returns the word itself with an empty
    // first member, so rows come out as старый 2, текст 2. lookups is mutable because Lookup is
    // const.
    semantics::LemmaCandidates Lookup(std::u16string_view word) const override {
        ++lookups;
        while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return {{}, std::u16string(word)};
    }
    mutable std::atomic<int> lookups{0};
    std::atomic<bool> open{false};
};

TEST_F(AnalysisPageTest, RowsOfAnOlderTextAreGreyedAndNotAddedUntilTheNewOnesAreShown) {
    GateLemmatiser& gate = AnalyseWith(std::make_unique<GateLemmatiser>());
    gate.open = true;
    EnterText("MemoText", Cp("Старый текст, старый текст."));
    ShowPage(2);
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    const auto greyed = [&core] {
        // Rows of an older text are greyed by a foreground colour. Fresh rows have no
        // ForegroundRole value at all.
        return core.model()->index(0, 1).data(Qt::ForegroundRole).isValid();
    };
    EXPECT_FALSE(greyed());
    EXPECT_TRUE(Find<QPushButton>("ButtonAddToKeywords")->isEnabled());

    // With the gate closed before the new text, the next analysis stops inside its first look-up.
    gate.open = false;
    const int lookups = gate.lookups;
    EnterText("MemoText", Cp("Новый текст, новый текст, новый."));
    // A new look-up means the new analysis has begun and is now held. Meanwhile the old text's
    // rows stay in the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.lookups > lookups; }, 20000));
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"старый 2 50,00 1", "текст 2 50,00 1"}));
    EXPECT_TRUE(greyed());
    EXPECT_FALSE(Find<QPushButton>("ButtonAddToKeywords")->isEnabled());
    EXPECT_FALSE(Find<QProgressBar>("ProgressBarAnalysis")->isHidden());
    // Neither a double click nor Enter adds a row of the old text.
    DoubleClickRow(&core, 0);
    SelectCoreRows({1});
    QTest::keyClick(&core, Qt::Key_Return);
    EXPECT_TRUE(KeywordEntries().empty());

    gate.open = true;
    WaitForPage();
    // Five words: новый 3/5 = 60 %, текст 2/5 = 40 %.
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"новый 3 60,00 1", "текст 2 40,00 1"}));
    EXPECT_FALSE(greyed());
    EXPECT_TRUE(Find<QPushButton>("ButtonAddToKeywords")->isEnabled());
    DoubleClickRow(&core, 0);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp("новый")}));
}

TEST_F(AnalysisPageTest, FiguresAreNeverCutAndLongTextsAreWholeInTooltipsAndTheFormsBox) {
    // 600 occurrences of a long phrase and 40 forms of one word (the fake dictionary groups
    // unknown words by their first five letters).
    std::string text;
    for (int i = 0; i < 600; ++i) text += "Механизмом трансформации. ";
    const std::string endings[] = {"а", "б", "в", "г", "д", "е", "ж", "з"};
    std::string longForms;
    for (const std::string& first : endings) {
        for (const char* second : {"а", "о", "у", "ы", "э"}) {
            // Each of the 40 forms comes twice, once capitalised.
            text += "Садовникк" + first + second + " садовникк" + first + second + ". ";
        }
    }
    // The text holds 600 × 2 + 40 × 2 = 1280 words. So механизмом is 600/1280 = 46,88 % and its
    // phrase 1200/1280 = 93,75 %. No function words are given.
    AnalyseWith(std::make_unique<semantics::testing::FakeLemmatiser>(
        std::map<std::string, std::vector<std::string>>{}));
    EnterText("MemoText", Cp(text));
    SetKeywords(
        {Cp("механизмом"), Cp("очень длинное ключевое слово которое в столбец не помещается")});
    ShowPage(2);

    const auto fits = [](const QTreeView& view, const QModelIndex& index) {
        return view.fontMetrics().horizontalAdvance(index.data().toString()) <=
               view.header()->sectionSize(index.column());
    };
    const QTreeView& density = *Find<QTreeView>("TreeViewDensity");
    ASSERT_EQ(DensityRows().front(), "механизмом 600 46,88");
    for (const int column : {1, 2}) EXPECT_TRUE(fits(density, density.model()->index(0, column)));
    const QModelIndex longKeyword = density.model()->index(1, 0);
    // The long keyword does not fit its column, which is why its tooltip must give it whole.
    EXPECT_FALSE(fits(density, longKeyword));
    EXPECT_TRUE(longKeyword.data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral(
                        "очень длинное ключевое слово которое в столбец не помещается\n")))
        << longKeyword.data(Qt::ToolTipRole).toString().toStdString();

    // The forms of a row with many: all in the box under the table, which scrolls, and in the
    // copy.
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    ASSERT_EQ(CoreRows().size(), 3U);
    // Sorted by count, the садовникк row comes last, below the two words that occur 600 times
    // each.
    const int many = 2;
    EXPECT_TRUE(CoreRows()[many].starts_with("садовникк")) << CoreRows()[many];
    core.setCurrentIndex(core.model()->index(many, 0));
    const std::string forms = Forms();
    EXPECT_NE(forms.find("садовниккаа 2, "), std::string::npos) << forms;
    EXPECT_NE(forms.find("садовниккзэ 2"), std::string::npos) << forms;
    const QPlainTextEdit& box = *Find<QPlainTextEdit>("MemoForms");
    // A scroll range above 0 shows the forms overflow the box's height yet are all in it.
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
    SelectCoreRows({many});
    core.setFocus();
    QTest::keyClick(&core, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(QApplication::clipboard()->text().toStdString().find("садовниккзэ 2\n"),
              std::string::npos);

    // A phrase longer than its column: the count is whole, the phrase in the tooltip.
    Find<QComboBox>("ComboBoxRowKind")->setCurrentIndex(1);
    WaitForPage();
    ASSERT_FALSE(CoreRows().empty());
    EXPECT_EQ(CoreRows().front(), "механизмом трансформации 600 93,75 1");
    for (const int column : {1, 2, 3}) EXPECT_TRUE(fits(core, core.model()->index(0, column)));
    EXPECT_TRUE(core.model()
                    ->index(0, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("механизмом трансформации\n")));
}

TEST_F(AnalysisPageTest, ANewTextStopsTheAnalysisOfTheOldOne) {
    GateLemmatiser& gate = AnalyseWith(std::make_unique<GateLemmatiser>());
    EnterText("MemoText", Cp("Старый текст, старый текст."));
    ClickTab(2);
    // Once a look-up has started, the analysis is held in the gate, which stays shut.
    ASSERT_TRUE(QTest::qWaitFor([&gate] { return gate.lookups > 0; }, 20000));

    // The window answers while the analysis waits, and takes the new text at once.
    EnterText("MemoText", Cp("Новый текст, новый текст, новый."));
    // EnterText has returned while the old analysis is still held, and the page still reports
    // itself busy.
    EXPECT_TRUE(page->IsBusy());
    gate.open = true;
    WaitForPage();
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"новый 3 60,00 1", "текст 2 40,00 1"}));
}

// Records every word looked up, in order; a keyword's look-up (a word the test marks with a
// start no real word has: the checks look up the words of their style lists) waits while
// `hold` is set, so that the density of the keywords is caught at work.
class RecordingLemmatiser : public semantics::Lemmatiser {
public:
    // Keyword look-ups are recognised by the щщ start. Every word is recorded under the mutex, and
    // keyword look-ups then wait while hold is set; the text's own words pass at once.
    semantics::LemmaCandidates Lookup(std::u16string_view word) const override {
        const bool keyword = word.starts_with(u"щщ");
        {
            const std::lock_guard lock(mutex);
            words.emplace_back(word);
        }
        while (keyword && hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return {{}, std::u16string(word)};
    }
    std::vector<std::u16string> Words() const {
        const std::lock_guard lock(mutex);
        return words;
    }
    std::atomic<bool> hold{true};

private:
    mutable std::mutex mutex;
    mutable std::vector<std::u16string> words;
};

TEST_F(AnalysisPageTest, ANewTextStopsTheDensityOfTheOldOne) {
    RecordingLemmatiser& recorder = AnalyseWith(std::make_unique<RecordingLemmatiser>());
    // Keywords the texts lack: the density looks each of them up.
    std::vector<Text> keywords;
    const std::string letters[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к"};
    // 10 × 10 two-letter endings give 100 keywords, none of them in either text.
    for (const std::string& first : letters)
        for (const std::string& second : letters) keywords.push_back(Cp("щщ" + first + second));
    SetKeywords(keywords);
    EnterText("MemoText", Cp("Старый текст."));
    ClickTab(2);
    const auto keywordLookups = [&recorder] {
        const std::vector<std::u16string> words = recorder.Words();
        return std::count_if(words.begin(), words.end(),
                             [](const std::u16string& word) { return word.starts_with(u"щщ"); });
    };
    // A recorded щщ word means the density has started and is held on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keywordLookups() > 0; }, 20000));

    // The old text's density stops at once: the next look-up is the new text's.
    EnterText("MemoText", Cp("Новый текст."));
    recorder.hold = false;
    WaitForPage();
    const std::vector<std::u16string> words = recorder.Words();
    const auto newText = std::find(words.begin(), words.end(), u"новый");
    ASSERT_NE(newText, words.end());
    // Exactly one keyword look-up comes before the new text's first word: the one held when the
    // text changed.
    EXPECT_EQ(std::count_if(words.begin(), newText,
                            [](const std::u16string& word) { return word.starts_with(u"щщ"); }),
              1);
    EXPECT_EQ(Metrics()["Слов"], "2");
    // All 100 keywords are listed for the new text, each at 0, the first in the order entered.
    EXPECT_EQ(DensityRows().size(), 100U);
    EXPECT_EQ(DensityRows().front(), "щщаа 0 0,00");
}

// A lexicon whose dictionaries open when the test lets them: until then it is not ready.
struct GatedDictionaries {
    // The lexicon is given a function that makes its lemmatiser. That function spins until open,
    // then throws an Error with failure if one is set.
    std::shared_ptr<const Lexicon> Make() {
        return std::make_shared<const Lexicon>(
            [this]() -> std::unique_ptr<semantics::Lemmatiser> {
                while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (failure) throw Error(failure);
                return std::make_unique<semantics::testing::FakeLemmatiser>(
                    std::map<std::string, std::vector<std::string>>{{"сад", {"сад"}},
                                                                    {"сады", {"сад"}}});
            },
            std::vector<std::u16string>{});
    }
    std::atomic<bool> open{false};
    const char* failure = nullptr;
};

TEST_F(AnalysisPageTest, SaysSoWhileTheDictionariesOpenAndAnalysesOnceTheyAre) {
    GatedDictionaries dictionaries;
    page->SetLexiconLoader([&dictionaries] { return dictionaries.Make(); });
    EnterText("MemoText", Cp("Сад, сады и сад."));
    ClickTab(2);
    const QProgressBar& bar = *Find<QProgressBar>("ProgressBarAnalysis");
    const QStatusBar& statusBar = *Find<QStatusBar>("StatusBar1");
    // The bar is busy (no steps) and the status bar names the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.maximum() == 0; }, 20000));
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Загрузка словарей…"));
    EXPECT_TRUE(page->IsBusy());

    // The other pages keep their own status line meanwhile.
    ShowPage(0);
    // The dictionaries' message belongs to the third page: it leaves the status bar on page 0 and
    // returns with the page.
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 0");
    ClickTab(2);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Загрузка словарей…"));

    dictionaries.open = true;
    WaitForPage();
    // "Сад, сады и сад." has 4 words, and сад with сады makes 3 in 2 forms, 75,00 %. и is no
    // function word here.
    EXPECT_EQ(CoreRows(), (std::vector<std::string>{"сад 3 75,00 2"}));
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());
    // After the wait the bar is back to a maximum of 100 and hidden.
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(AnalysisPageTest, DictionariesThatFailToOpenAreReportedEachTimeThePageIsShown) {
    GatedDictionaries dictionaries;
    dictionaries.open = true;
    // The function throws at once with this text, as when a dictionary file cannot be opened.
    dictionaries.failure = "Cannot open file /usr/share/hunspell/ru_RU.dic";
    int loads = 0;
    page->SetLexiconLoader([&] {
        ++loads;
        return dictionaries.Make();
    });
    EnterText("MemoText", Cp(kGardenText));
    // The message comes from the worker's outcome, some time after the page is shown.
    for (int shown = 1; shown <= 2; ++shown) {
        // Going to page 0 and back shows the third page again. The message comes later, and
        // AnswerMessageShownLater waits for it.
        const ShownMessage message = AnswerMessageShownLater([this] {
            ShowPage(0);
            ShowPage(2);
        });
        EXPECT_EQ(message.text.toStdString(), "Cannot open file /usr/share/hunspell/ru_RU.dic.");
        EXPECT_EQ(message.icon, QMessageBox::Critical);
        WaitForPage();
        EXPECT_TRUE(CoreRows().empty());
        // After the failure the page is empty and the status bar holds no loading message.
        EXPECT_TRUE(Find<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
    }
    // One lexicon, which stays failed: nothing is tried again behind the user's back.
    EXPECT_EQ(loads, 1);
}

TEST_F(AnalysisPageTest, CaptionsAndFiguresFitAndNoControlsOverlap) {
    EnterText("MemoText", Cp(kGardenText));
    ShowPage(2);
    const QWidget& sheet = *page;
    std::vector<const QWidget*> controls;
    // Only the page's direct child widgets are checked; widgets nested inside them are left out.
    for (const QObject* child : sheet.children()) {
        if (const auto* widget = qobject_cast<const QWidget*>(child)) controls.push_back(widget);
    }
    ASSERT_EQ(controls.size(), 21U);  // with "Открыть в редакторе"
    for (const QWidget* widget : controls) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_TRUE(sheet.rect().contains(widget->geometry()));
        if (const auto* checkBox = qobject_cast<const QCheckBox*>(widget)) {
            EXPECT_LE(checkBox->sizeHint().width(), checkBox->width());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            // A button needs 8 pixels of room around its text. A label that does not wrap needs
            // twice its frame width.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width());
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->wordWrap()) {
                EXPECT_LE(
                    label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth(),
                    label->width());
            }
        } else if (qobject_cast<const QComboBox*>(widget) != nullptr ||
                   qobject_cast<const QSpinBox*>(widget) != nullptr) {
            EXPECT_LE(widget->sizeHint().width(), widget->width());
        }
        // Every pair is checked both ways, so one overlap fails once for each of its two controls.
        for (const QWidget* other : controls) {
            if (other != widget) {
                EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        }
    }

    // Column captions, the metrics' names and their figures are shown whole.
    const auto fits = [](const QTreeView& view, int column, const QString& text) {
        // A caption or figure fits with 8 pixels to spare inside its column.
        return view.fontMetrics().horizontalAdvance(text) + 8 <= view.header()->sectionSize(column);
    };
    for (const char* name : {"TreeViewCore", "TreeViewFields", "TreeViewDensity"}) {
        const QTreeView& view = *Find<QTreeView>(name);
        for (int column = 0; column < view.model()->columnCount(); ++column) {
            EXPECT_TRUE(
                fits(view, column, view.model()->headerData(column, Qt::Horizontal).toString()))
                << name << " " << column;
        }
    }
    const QTreeWidget& metrics = *Find<QTreeWidget>("TreeMetrics");
    EXPECT_LE(metrics.header()->sectionSize(0) + metrics.header()->sectionSize(1),
              metrics.viewport()->width());
    // Both views of the metrics box: every line shown whole, without scrolling.
    QComboBox& metricsKind = *Find<QComboBox>("ComboBoxMetricsKind");
    ASSERT_EQ(metricsKind.count(), 2);
    EXPECT_EQ(metricsKind.itemText(0), QStringLiteral("Показатели текста"));
    EXPECT_EQ(metricsKind.itemText(1), QStringLiteral("Читаемость"));
    for (int view = 0; view < metricsKind.count(); ++view) {
        metricsKind.setCurrentIndex(view);
        SCOPED_TRACE(metricsKind.currentText().toStdString());
        // The box's current text plus 24 pixels must fit within the box.
        EXPECT_LE(metrics.fontMetrics().horizontalAdvance(metricsKind.currentText()) + 24,
                  metricsKind.width());
        // 104857600 is 100 × 1024 × 1024, the character count of a 100 MB text. 100,00 % and
        // -100,00 cover a full per-cent and a signed figure.
        for (int row = 0; row < metrics.topLevelItemCount(); ++row) {
            EXPECT_TRUE(fits(metrics, 0, metrics.topLevelItem(row)->text(0))) << row;
            // Room for figures of a 100 MB text.
            EXPECT_TRUE(fits(metrics, 1, QStringLiteral("104857600"))) << row;
            EXPECT_TRUE(fits(metrics, 1, QStringLiteral("100,00 %"))) << row;
            EXPECT_TRUE(fits(metrics, 1, QStringLiteral("-100,00"))) << row;
        }
        // All rows at the first row's height must fit the viewport, so no scrolling is needed.
        EXPECT_LE(
            metrics.topLevelItemCount() * metrics.visualItemRect(metrics.topLevelItem(0)).height(),
            metrics.viewport()->height());
    }
    // Every reader a grade may have.
    for (const double grade : {1.0, 5.0, 8.0, 11.0, 13.0, 16.0, 20.0}) {
        const std::string_view reader = semantics::ReaderOfGrade(grade);
        EXPECT_TRUE(fits(metrics, 1,
                         QString::fromUtf8(reader.data(), static_cast<qsizetype>(reader.size()))))
            << grade;
    }
    metricsKind.setCurrentIndex(0);
    // The fields' names and figures too.
    const QTreeView& fields = *Find<QTreeView>("TreeViewFields");
    // The fields table must show a field name, a four-digit figure and "10 из 10" whole.
    EXPECT_TRUE(fits(fields, 0, QStringLiteral("Description")));
    EXPECT_TRUE(fits(fields, 1, QStringLiteral("9999")));
    EXPECT_TRUE(fits(fields, 2, QStringLiteral("10 из 10")));
}

TEST_F(AnalysisPageTest, NewControlsCarryAccessibleNamesAndTakeFocusInOrder) {
    const struct {
        const char* control;
        const char* name;
    } names[] = {
        {"CheckBoxGroupForms", "Группировать словоформы"},
        {"CheckBoxNoFunctionWords", "Без служебных слов"},
        {"ComboBoxRowKind", "Показать"},
        {"SpinBoxMinLength", "Длина слова не меньше"},
        {"SpinBoxMinRepeats", "Повторов не меньше"},
        {"TreeViewCore", "Семантическое ядро"},
        {"MemoForms", "Формы выбранной строки"},
        {"ButtonOpenEditor", "Открыть в редакторе"},
        {"ButtonAddToKeywords", "Добавить в ключевые слова"},
        {"ButtonSaveCsv", "Сохранить в CSV"},
        {"ProgressBarAnalysis", "Ход анализа"},
        {"ComboBoxMetricsKind", "Показатели текста"},
        {"TreeMetrics", "Показатели текста"},
        {"ButtonTakeFields", "Взять в страницу"},
        {"TreeViewFields", "Поля страницы"},
        {"TreeViewDensity", "Плотность ключевых слов"},
        {"LabelDensityWarning", "Предупреждение о плотности"},
    };
    for (const auto& expected : names) {
        EXPECT_EQ(Find<QWidget>(expected.control)->accessibleName().toStdString(), expected.name);
    }

    const std::vector<std::string> order = {"CheckBoxGroupForms",  "CheckBoxNoFunctionWords",
                                            "ComboBoxRowKind",     "SpinBoxMinLength",
                                            "SpinBoxMinRepeats",   "TreeViewCore",
                                            "MemoForms",           "ButtonOpenEditor",
                                            "ButtonAddToKeywords", "ButtonSaveCsv",
                                            "ComboBoxMetricsKind", "TreeMetrics",
                                            "ButtonTakeFields",    "TreeViewFields",
                                            "TreeViewDensity"};
    std::vector<std::string> chain;
    QWidget* widget = Find<QWidget>("CheckBoxGroupForms");
    // The focus chain is a ring. Walking from CheckBoxGroupForms until it comes back, keeping only
    // the listed controls, gives their tab order.
    do {
        const std::string name = widget->objectName().toStdString();
        if (std::find(order.begin(), order.end(), name) != order.end()) chain.push_back(name);
        widget = widget->nextInFocusChain();
    } while (widget != Find<QWidget>("CheckBoxGroupForms"));
    // ProgressBarAnalysis and LabelDensityWarning carry accessible names but are not in this
    // order, and the bar takes no focus at all.
    EXPECT_EQ(chain, order);
    for (const std::string& name : order) {
        EXPECT_TRUE(Find<QWidget>(name.c_str())->focusPolicy() & Qt::TabFocus) << name;
    }
    for (const char* name : {"PanelFields", "PanelDensity", "ProgressBarAnalysis"}) {
        EXPECT_EQ(Find<QWidget>(name)->focusPolicy(), Qt::NoFocus) << name;
    }
}

}  // namespace
}  // namespace quillmark::ui::testing
