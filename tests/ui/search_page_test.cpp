// The first page's search: "Найти Слова", the thresholds, the results list and the import.
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "form_fixture.h"
#include "text/codepage.h"
#include "ui/results_model.h"

namespace quillmark::ui::testing {
namespace {

// Turns UTF-8 test literals into the windows-1251 Text that the form works on.
Text Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

class SearchPageTest : public FormTest {
protected:
    // The list is found by object name, so renaming the widget breaks every test here.
    QTreeView& Results() { return *Find<QTreeView>("ListViewAllWords"); }

    // Clicks the middle of one header section; sectionViewportPosition allows for horizontal
    // scrolling, and the click goes to the header's viewport, where the header receives mouse
    // events.
    void ClickHeader(int section) {
        QHeaderView& header = *Results().header();
        const QPoint point(
            header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
            header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, point);
    }

    // A search over a text with both thresholds given.
    void Search(const std::string& utf8Text, const char* length, const char* repeats) {
        // Each edit converts its text as soon as it is set, so both thresholds are in the data
        // before the click.
        Find<QLineEdit>("EditWordLength")->setText(QString::fromUtf8(length));
        Find<QLineEdit>("EditWordRepeat")->setText(QString::fromUtf8(repeats));
        EnterText("MemoText", Cp(utf8Text));
        Click("ButtonFindWords");
    }
};

TEST_F(SearchPageTest, FindWordsListsTheFrequentWordsMostFrequentFirst) {
    // The spy records every value the bar takes during the search.
    QSignalSpy progress(Find<QProgressBar>("ProgressBarFindKewords"), &QProgressBar::valueChanged);
    // мама occurs five times and мыла four; кот occurs five times but has only three letters, and
    // раму appears only twice, so both are left out.
    EnterText("MemoText", Cp("мама мыла раму, мама мыла маму.\r\nмама мыла раму; мама пела мама "
                             "мыла\r\nкот кот кот кот кот\r\n"));
    Click("ButtonFindWords");
    // Thresholds 3 and 3: longer than 3 letters, more than 3 times; case counts apart.
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"мама 5", "мыла 4"}));
    // The status shows the rows found and the size of the keyword list, which nothing has filled
    // yet.
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 2   Ключевые слова: 0");
    // The bar follows the ranking and rests at 0 once the rows are there.
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_EQ(Find<QProgressBar>("ProgressBarFindKewords")->value(), 0);
    // The search also keeps its frequency list in the program data.
    EXPECT_FALSE(data.Analysis.FrequencyList.empty());

    // A new search replaces the rows; an empty text leaves none.
    EnterText("MemoText", "");
    // Searching an empty text must clear the rows from the earlier search, not leave them.
    Click("ButtonFindWords");
    EXPECT_TRUE(ResultRows().empty());
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 0");
}

TEST_F(SearchPageTest, SearchReadsWholeLinesWhateverTheBoxWidth) {
    // A word far wider than the text box, which wraps it over several rows, and a line longer
    // than 4096 characters: both count whole.
    const std::string wide(300, 'w');
    // The single 4100-letter x word occurs once and falls below the repeat threshold; слово
    // follows it four times on the same line.
    const std::string longLine = std::string(4100, 'x') + " слово слово слово слово";
    Search(wide + " " + wide + " " + wide + " " + wide + "\r\n" + longLine + "\r\n", "3", "3");
    // Both words have a count of 4, and the wide word keeps all 300 letters.
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{wide + " 4", "слово 4"}));
}

TEST_F(SearchPageTest, HeaderClickSortsByWordDescendingWithoutToggling) {
    Search("alpha alpha bravo bravo charlie", "3", "0");
    ASSERT_EQ(ResultRows().size(), 3U);
    QTreeView& view = Results();
    // alpha and bravo both have count 2, so their ranked order is not fixed; the test looks up
    // alpha's row instead of assuming it.
    const int alphaRow = ResultRows()[0] == "alpha 2" ? 0 : 1;
    SelectResultRows({alphaRow});

    const std::vector<std::string> descending = {"charlie 1", "bravo 2", "alpha 2"};
    // A click on the count column, a second click on it, and a click on the word column all give
    // the same word-descending order; no click turns it ascending or shows an indicator.
    ClickHeader(1);
    EXPECT_EQ(ResultRows(), descending);
    ClickHeader(1);
    EXPECT_EQ(ResultRows(), descending);
    ClickHeader(0);
    EXPECT_EQ(ResultRows(), descending);
    EXPECT_FALSE(view.header()->isSortIndicatorShown());
    // The selection stays with its row.
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // alpha's selection moved from row 0 or 1 to row 2 with the row.
    EXPECT_EQ(selected.first().row(), 2);

    // A new search shows its rows in ranked order again.
    Click("ButtonFindWords");
    EXPECT_EQ(ResultRows().back(), "charlie 1");
}

TEST_F(SearchPageTest, ThresholdEditsSetTheirValuesOnEveryChange) {
    const struct {
        const char* text;
        std::int32_t value;
    } accepted[] = {{"$F", 15}, {"xa", 10}, {"X1", 1},  {" 5", 5},
                    {"-1", -1}, {"+7", 7},  {"99", 99}, {"", 0}};
    const struct {
        const char* edit;
        // A pointer to member lets one loop check both edits against their own fields of
        // ProgramData.
        std::int32_t ProgramData::*threshold;
    } edits[] = {{"EditWordLength", &ProgramData::MinWordLength},
                 {"EditWordRepeat", &ProgramData::MinRepeats}};
    for (const auto& edit : edits) {
        QLineEdit& box = *Find<QLineEdit>(edit.edit);
        for (const auto& c : accepted) {
            SCOPED_TRACE(std::string(edit.edit) + " '" + c.text + "'");
            // RunAndAnswerMessage runs the change and reports any message box it raised; accepted
            // text must raise none.
            const ShownMessage message =
                RunAndAnswerMessage([&] { box.setText(QString::fromUtf8(c.text)); });
            EXPECT_FALSE(message.shown);
            EXPECT_EQ(data.*edit.threshold, c.value);
        }
    }
}

TEST_F(SearchPageTest, RejectedThresholdTextShowsTheErrorAndKeepsTheValue) {
    QLineEdit& box = *Find<QLineEdit>("EditWordLength");
    // A trailing space, a sign or prefix with no digits, a lone space, letters and 0x are all
    // refused.
    for (const char* rejected : {"5 ", "-", "$", "x", " ", "q", "ф", "0x"}) {
        SCOPED_TRACE(rejected);
        // Setting 7 first gives a known value, so the test can see that a refused text leaves it
        // unchanged.
        box.setText(QStringLiteral("7"));
        ASSERT_EQ(data.MinWordLength, 7);
        const ShownMessage message =
            RunAndAnswerMessage([&] { box.setText(QString::fromUtf8(rejected)); });
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.title.toStdString(), "Quillmark 1.0");
        EXPECT_EQ(message.icon, QMessageBox::Critical);
        EXPECT_EQ(message.buttonCount, 1);
        // The message quotes the refused text exactly, trailing space included.
        EXPECT_EQ(message.text.toStdString(),
                  "'" + std::string(rejected) + "' is not a valid integer value.");
        EXPECT_EQ(data.MinWordLength, 7);
        // The refused text stays in the box; only the stored value is left as it was.
        EXPECT_EQ(box.text().toStdString(), rejected);
    }
}

TEST_F(SearchPageTest, TypingIntoAThresholdEditConvertsEachKeystroke) {
    QLineEdit& box = *Find<QLineEdit>("EditWordLength");
    box.clear();
    EXPECT_EQ(data.MinWordLength, 0);
    // Each keystroke converts the whole text: 1, then 12.
    Type(&box, QStringLiteral("1"));
    EXPECT_EQ(data.MinWordLength, 1);
    Type(&box, QStringLiteral("2"));
    EXPECT_EQ(data.MinWordLength, 12);
    Type(&box, QStringLiteral("3"));  // the edit takes two characters
    EXPECT_EQ(box.text().toStdString(), "12");

    // A minus sign alone is rejected, the digit after it makes the value negative.
    box.clear();
    // A lone minus sign raises the error and stores nothing; the next digit makes the text -1,
    // which is accepted.
    const ShownMessage message = RunAndAnswerMessage([&] { Type(&box, QStringLiteral("-")); });
    EXPECT_TRUE(message.shown);
    EXPECT_EQ(data.MinWordLength, 0);
    Type(&box, QStringLiteral("1"));
    EXPECT_EQ(data.MinWordLength, -1);
    // A new value applies from the next search: empty words count now.
    Find<QLineEdit>("EditWordRepeat")->setText(QStringLiteral("1"));
    // The two double spaces give two empty words, which a length threshold of -1 admits; x, y and
    // z occur once each and fail the repeat threshold of 1, so one row remains: the empty word
    // with count 2.
    EnterText("MemoText", Cp("x  y  z"));
    Click("ButtonFindWords");
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{" 2"}));
}

TEST_F(SearchPageTest, EveryCountShowsWholeAndTheColumnsKeepTheirWidthTogether) {
    QTreeView& view = Results();
    auto& model = *qobject_cast<ResultsModel*>(view.model());
    const QHeaderView& header = *view.header();
    // Counts from one to seven digits, chosen around the widths where a column might have to grow.
    for (const std::int32_t largest : {3, 999, 1000, 37512, 1234567, 9999999}) {
        SCOPED_TRACE(largest);
        model.Clear();
        // The largest count need not come first: a header click reorders the rows.
        model.Append(std::vector<ResultRow>{{"short", 2}, {"largest", largest}, {"one", 1}});
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex count = model.index(row, ResultsModel::kCountColumn);
            // Every count cell must fit inside its column, whatever row holds the largest count.
            EXPECT_GE(header.sectionSize(1), view.sizeHintForIndex(count).width())
                << count.data().toString().toStdString();
        }
        // The two columns always total 162 pixels, so a wider count column takes its width from
        // the word column and no horizontal scroll bar appears.
        EXPECT_EQ(header.sectionSize(0) + header.sectionSize(1), 132 + 30);
        EXPECT_GE(header.sectionSize(1), 30);
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    }
    // Small counts keep the laid-out widths, also once the rows are gone.
    model.Clear();
    model.Append(std::vector<ResultRow>{{"word", 999}});
    EXPECT_EQ(header.sectionSize(0), 132);
    EXPECT_EQ(header.sectionSize(1), 30);
    // After a seven-digit count widens the column, clearing the rows must bring it back to 30.
    model.Append(std::vector<ResultRow>{{"word", 1000000}});
    model.Clear();
    EXPECT_EQ(header.sectionSize(1), 30);
}

TEST_F(SearchPageTest, EnterInAThresholdEditRunsTheSearch) {
    for (const char* name : {"EditWordLength", "EditWordRepeat"}) {
        SCOPED_TRACE(name);
        Search("alpha alpha bravo", "3", "0");
        // The text is replaced after the first search, so a search that runs on Enter must read
        // the new text to list charlie.
        EnterText("MemoText", "charlie charlie");
        QLineEdit& edit = *Find<QLineEdit>(name);
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(ResultRows(), (std::vector<std::string>{"charlie 2"}));
        EnterText("MemoText", "delta");
        // Keypad Enter arrives as Key_Enter with the keypad modifier, not as Key_Return; both must
        // start the search.
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(ResultRows(), (std::vector<std::string>{"delta 1"}));
    }
    // Enter in the text box still breaks the line and searches nothing.
    QPlainTextEdit& text = *Find<QPlainTextEdit>("MemoText");
    text.setFocus();
    text.moveCursor(QTextCursor::End);
    QTest::keyClick(&text, Qt::Key_Return);
    // Return in the text box added a line break after delta, and the box's text comes back with
    // CRLF line ends.
    EXPECT_EQ(TextOf("MemoText"), "delta\r\n");
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"delta 1"}));
}

TEST_F(SearchPageTest, WordIsEditedInPlaceByF2OrAClickOnASelectedRowNeverByDoubleClick) {
    Search("alpha alpha bravo bravo bravo", "3", "0");
    ASSERT_EQ(ResultRows(), (std::vector<std::string>{"bravo 3", "alpha 2"}));
    QTreeView& view = Results();
    QAbstractItemModel& model = *view.model();

    // F2 edits the word even when the count's cell was clicked last.
    view.setFocus();
    // The current cell is the count, yet F2 must open the editor on the word cell of that row.
    view.setCurrentIndex(model.index(1, 1));
    QTest::keyClick(&view, Qt::Key_F2);
    // The open editor is found as the index widget of the word cell; a null pointer means no
    // editor opened there.
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(model.index(1, 0)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    Type(editor, QStringLiteral("альфа"));
    ASSERT_EQ(editor->text().toStdString(), "альфа");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits through a queued call
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"bravo 3", "альфа 2"}));
    // The rename keeps both rows, so the status still counts two words.
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 2   Ключевые слова: 0");

    // A click on the selected row starts editing once no double click can follow.
    const QPoint row0 = view.visualRect(model.index(0, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row0);
    // The first click selects the row; waiting past the double-click interval keeps the second
    // click from joining it in a double click, and the second wait gives the editor time to open.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row0);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    editor = qobject_cast<QLineEdit*>(view.indexWidget(model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    // Escape drops the editor without committing, so the word stays bravo.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(ResultRows()[0], "bravo 3");

    // A double click adds the word to the keywords and opens no editor.
    DoubleClickRow(&view, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    // A double click opens no editor on the word cell, even after the double-click interval
    // passes.
    EXPECT_EQ(view.indexWidget(model.index(0, 0)), nullptr);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"bravo"}));
}

class TextImportTest : public SearchPageTest {
protected:
    // Fills the text box, the results and the keyword list, as they stand before an import.
    void FillPage() {
        // Thresholds 2 and 0 list один and два, which the import must then clear.
        Search("один один один один два", "2", "0");
        SetKeywords({Cp("ключ")});
    }
};

TEST_F(TextImportTest, OpenTextLoadsTheLinesAndEmptiesResultsAndKeywords) {
    FillPage();
    // CRLF, LF and CR line ends and a last line without one all become separate lines; the box
    // shows each with CRLF.
    dialogs.openAnswers = {WriteFile(QStringLiteral("plain.txt"), "one\r\ntwo\nthree\rfour")};
    Click("ButtonOpenText");
    EXPECT_EQ(dialogs.openCalls, 1);
    EXPECT_EQ(TextOf("MemoText"), "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(data.TextLines, (LineList{"one", "two", "three", "four"}));
    EXPECT_TRUE(ResultRows().empty());
    EXPECT_TRUE(KeywordEntries().empty());
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 0");

    // The text ends at a NUL byte; an empty file empties the box.
    dialogs.openAnswers = {WriteFile(QStringLiteral("wide.txt"), std::string("ab\0c\0d", 6))};
    Click("ButtonOpenText");
    // Only the bytes before the first NUL become text, so the file loads as the single line ab.
    EXPECT_EQ(TextOf("MemoText"), "ab\r\n");
    dialogs.openAnswers = {WriteFile(QStringLiteral("empty.txt"), "")};
    Click("ButtonOpenText");
    EXPECT_EQ(TextOf("MemoText"), "");
}

TEST_F(TextImportTest, OnlyTheFourHtmlExtensionsHaveTheirTagsStripped) {
    const std::string page = "<html>\r\n<b>Hello</b> world\r\n";
    const struct {
        const char* name;
        bool stripped;
    } cases[] = {{"index.htm", true},  {"index.HTM", true},   {"index.html", true},
                 {"index.HTML", true}, {"index.Html", false}, {"index.shtml", false},
                 {"notes.txt", false}, {"index", false},      {"site.htm/readme", false}};
    // A folder named site.htm makes the last case's path contain .htm in a folder name; only the
    // file's own extension decides.
    QDir(folder.path()).mkpath(QStringLiteral("site.htm"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.openAnswers = {WriteFile(QString::fromUtf8(c.name), page)};
        Click("ButtonOpenText");
        // Stripping leaves the <html> line empty and removes the <b> and </b> tags, keeping Hello
        // world.
        EXPECT_EQ(TextOf("MemoText"), c.stripped ? "\r\nHello world\r\n" : page);
    }
}

TEST_F(TextImportTest, TagLeftOpenByOneFileRemovesNothingFromTheNext) {
    // Two answers are queued, one for each click.
    dialogs.openAnswers = {WriteFile(QStringLiteral("a.htm"), "text<\r\n"),
                           WriteFile(QStringLiteral("b.htm"), "x>y <i>z</i>\r\n")};
    Click("ButtonOpenText");
    // The < left open drops the rest of a.htm's line.
    EXPECT_EQ(TextOf("MemoText"), "text\r\n");
    Click("ButtonOpenText");
    EXPECT_EQ(TextOf("MemoText"), "x>y <i>z</i>\r\n");
}

TEST_F(TextImportTest, CancelOrAFileThatCannotBeReadChangesNothing) {
    FillPage();
    const Text before = TextOf("MemoText");
    const std::vector<std::string> rows = ResultRows();

    // No answer queued makes the dialog return nothing, which counts as a cancel.
    Click("ButtonOpenText");  // no answer: the dialog is cancelled
    EXPECT_EQ(dialogs.openCalls, 1);
    EXPECT_EQ(TextOf("MemoText"), before);

    // A file that does not exist, its name holding Cyrillic letters and a space.
    const QString missing = folder.filePath(QStringLiteral("нет такого.txt"));
    dialogs.openAnswers = {missing};
    const ShownMessage message = RunAndAnswerMessage([&] { Click("ButtonOpenText"); });
    ASSERT_TRUE(message.shown);
    // The message names the full path and ends with a full stop.
    EXPECT_EQ(message.text, QStringLiteral("Cannot open file ") + missing + QLatin1Char('.'));
    EXPECT_EQ(message.title.toStdString(), "Quillmark 1.0");
    EXPECT_EQ(message.icon, QMessageBox::Critical);

    // After both the cancel and the failed open, text, results and keywords are all as before.
    for (const char* afterwards : {"cancel", "missing file"}) {
        SCOPED_TRACE(afterwards);
        EXPECT_EQ(TextOf("MemoText"), before);
        EXPECT_EQ(ResultRows(), rows);
        EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp("ключ")}));
    }
}

}  // namespace
}  // namespace quillmark::ui::testing
