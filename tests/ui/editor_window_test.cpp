// The editor window: the first page's text shared with a large view that marks what the checks
// found, with its side panel, word marks from the third page and the map strip.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <map>

#include "form_fixture.h"
#include "scoped_variable.h"
#include "semantics/fake_lemmatiser.h"
#include "semantics/spelling.h"
#include "text/codepage.h"
#include "ui/analysis_page.h"
#include "ui/editor_window.h"
#include "ui/guide_window.h"
#include "ui/map_strip.h"
#include "ui/text_box.h"

namespace quillmark::ui::testing {
namespace {

using semantics::CheckCategory;

std::shared_ptr<const semantics::Lexicon> GardenLexicon() {
    return std::make_shared<semantics::Lexicon>(
        std::make_unique<semantics::testing::FakeLemmatiser>(
            std::map<std::string, std::vector<std::string>>{{"морковь", {"морковь"}},
                                                            {"моркови", {"морковь"}},
                                                            {"растет", {"расти"}},
                                                            {"растут", {"расти"}},
                                                            {"сад", {"сад"}},
                                                            {"саду", {"сад"}}}),
        semantics::testing::Words({"в", "и", "у"}));
}

// A misspelling (карова), a word mixing alphabets (Latin "о" in мoлоко) and repeats (морковь,
// сад twice).
const char* const kText =
    "Морковь растёт в саду, и карова ест морковь.\r\nМоркови растут, и мoлоко есть.\r\nСад, сад и "
    "сад.";

const char* const kLine = "Морковь растёт в саду, и карова ест морковь.\r\n";

class EditorWindowTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        page = Find<AnalysisPage>("TabSheet3");
        page->SetLexiconLoader(GardenLexicon);
        editor = &form->Editor();
        memo = Find<QPlainTextEdit>("MemoText");
    }

    // Opens the editor with Ctrl+E and waits for the marks of the text.
    void OpenEditor() {
        QSignalSpy shown(editor, &EditorWindow::ChecksShown);
        QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(editor->isVisible());
        WaitForChecks(shown);
    }
    // Opens the editor on a text of `count` lines with a misspelling each, without waiting for
    // its check.
    void OpenEditorOnLines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += kLine;
        EnterText("MemoText", Utf8ToCp1251(text));
        QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(editor->isVisible());
    }
    void WaitForChecks(QSignalSpy& shown) const {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !shown.isEmpty() && !editor->IsChecking(); }, 20000));
    }
    template <typename Widget>
    Widget* Child(const char* name) const {
        return editor->findChild<Widget*>(QString::fromLatin1(name));
    }
    QPlainTextEdit& View() const { return *Child<QPlainTextEdit>("EditorText"); }
    QString DocumentText() const { return memo->document()->toPlainText(); }
    std::vector<const EditorFinding*> Of(CheckCategory category) const {
        std::vector<const EditorFinding*> found;
        for (const EditorFinding& f : editor->Findings())
            if (f.category == category) found.push_back(&f);
        return found;
    }
    // Every finding stands on the words it names: none is left on other words.
    void ExpectFindingsOnTheirWords() const {
        const QString text = DocumentText();
        for (const EditorFinding& f : editor->Findings())
            EXPECT_EQ(text.mid(f.start, f.length).replace(QChar(u'\n'), QChar(u' ')).toStdString(),
                      QString(f.fragment)
                          .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                          .toStdString());
    }
    // "Открыть Файл" replaces the text by one with a single misspelling: no mark of the
    // old text stands on the new one meanwhile, and once checked only its own shows.
    void OpenOtherTextAndExpectOnlyItsMarks(QSignalSpy& shown) {
        dialogs.openAnswers = {WriteFile(QStringLiteral("other.txt"),
                                         Utf8ToCp1251("Другой текст про сад и огарод.\r\n"))};
        Click("ButtonOpenText");
        ExpectFindingsOnTheirWords();
        WaitForChecks(shown);
        ExpectFindingsOnTheirWords();
        ASSERT_EQ(Of(CheckCategory::Spelling).size(), 1U);
        EXPECT_EQ(Of(CheckCategory::Spelling)[0]->fragment.toStdString(), "огарод");
    }
    QListWidgetItem* CategoryItem(CheckCategory category) const {
        return Child<QListWidget>("ListCategories")->item(static_cast<int>(category));
    }
    int UnderlinedMarks(const QPlainTextEdit& view) const {
        int count = 0;
        for (const auto& mark : view.extraSelections())
            count += mark.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
        return count;
    }

    AnalysisPage* page = nullptr;
    EditorWindow* editor = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_F(EditorWindowTest, BothViewsEditOneDocumentWithOneUndoAndOnlyTheEditorShowsMarks) {
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    EXPECT_EQ(View().document(), memo->document());
    // Opened for the first time, the text has most of the window, the panel the rest.
    EXPECT_GT(View().width(), editor->width() / 2);
    View().moveCursor(QTextCursor::End);
    Type(&View(), QStringLiteral(" Сад"));
    EXPECT_TRUE(DocumentText().endsWith(QStringLiteral("сад. Сад")));
    EXPECT_TRUE(memo->document()->isModified());
    // Ctrl+Z on the first page takes back what was typed in the editor.
    memo->setFocus();
    for (int i = 0; i < 4; ++i) QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(DocumentText().endsWith(QStringLiteral("сад.")));

    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    WaitForChecks(shown);
    EXPECT_FALSE(View().extraSelections().isEmpty());
    EXPECT_TRUE(memo->extraSelections().isEmpty());
    // Closing loses nothing; the first page keeps its text and its width.
    editor->close();
    EXPECT_TRUE(DocumentText().startsWith(QStringLiteral("Морковь растёт")));
    const QTextBlock first = memo->document()->firstBlock();
    ASSERT_GT(first.layout()->lineCount(), 0);
    for (int line = 0; line < first.layout()->lineCount(); ++line)
        EXPECT_LE(first.layout()->lineAt(line).naturalTextWidth(), memo->viewport()->width());
}

TEST_F(EditorWindowTest, MarksFollowTheCategoriesAndTheirBoxes) {
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    ExpectFindingsOnTheirWords();
    const auto spelling = Of(CheckCategory::Spelling);
    ASSERT_EQ(spelling.size(), 1U);
    EXPECT_EQ(spelling[0]->fragment.toStdString(), "карова");
    ASSERT_EQ(Of(CheckCategory::MixedAlphabet).size(), 1U);
    EXPECT_FALSE(Of(CheckCategory::Repeat).empty());
    EXPECT_EQ(CategoryItem(CheckCategory::Spelling)->text().toStdString(), "Орфография: 1");

    EXPECT_EQ(UnderlinedMarks(View()), 1);
    const qsizetype all = View().extraSelections().size();
    CategoryItem(CheckCategory::Spelling)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(UnderlinedMarks(View()), 0);
    EXPECT_EQ(View().extraSelections().size(), all - 1);
    CategoryItem(CheckCategory::Spelling)->setCheckState(Qt::Checked);
    EXPECT_EQ(UnderlinedMarks(View()), 1);

    // The readability of the text, each figure with its formula.
    const QTreeWidget& readability = *Child<QTreeWidget>("TreeReadability");
    EXPECT_EQ(readability.topLevelItem(4)->text(1).toStdString(), "17");
    for (int row = 0; row < readability.topLevelItemCount(); ++row)
        EXPECT_FALSE(readability.topLevelItem(row)->toolTip(0).isEmpty()) << row;
}

TEST_F(EditorWindowTest, ChoosingAFindingSelectsItsFragmentAndF8GoesOn) {
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    auto& categories = *Child<QListWidget>("ListCategories");
    categories.setCurrentRow(static_cast<int>(CheckCategory::Repeat));
    QTreeView& list = *Child<QTreeView>("ListFindings");
    QAbstractItemModelTester tester(list.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const int rows = list.model()->rowCount();
    ASSERT_GE(rows, 2);
    list.setFocus();
    list.setCurrentIndex(list.model()->index(0, 0));
    const EditorFinding& first = *Of(CheckCategory::Repeat)[0];
    EXPECT_EQ(View().textCursor().selectedText(), first.fragment);
    EXPECT_EQ(View().textCursor().selectionStart(), first.start);
    QTest::keyClick(editor, Qt::Key_F8);
    EXPECT_EQ(View().textCursor().selectionStart(), Of(CheckCategory::Repeat)[1]->start);
    QTest::keyClick(editor, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(View().textCursor().selectionStart(), first.start);
    // Round from the first to the last.
    QTest::keyClick(editor, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(View().textCursor().selectionStart(), Of(CheckCategory::Repeat)[rows - 1]->start);
}

TEST_F(EditorWindowTest, TheContextMenuMendsSkipsAndAddsAMisspelledWord) {
    const quillmark::testing::ScopedVariable data("XDG_DATA_HOME", folder.path().toStdString());
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    const int start = Of(CheckCategory::Spelling).at(0)->start;
    const auto menuOn = [&](int position, const char* action) {
        QTextCursor cursor(memo->document());
        cursor.setPosition(position);
        const QPoint at = View().cursorRect(cursor).center() + QPoint(2, 0);
        emit View().customContextMenuRequested(at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) return false;
        QAction* chosen = menu->findChild<QAction*>(QString::fromLatin1(action));
        menu->close();
        if (chosen != nullptr) chosen->trigger();
        return chosen != nullptr;
    };
    // Hovering the word shows its hint with the suggestions, looked for then.
    {
        QTextCursor cursor(memo->document());
        cursor.setPosition(start + 1);
        const QPoint at = View().cursorRect(cursor).center() + QPoint(2, 0);
        QHelpEvent hover(QEvent::ToolTip, at, View().viewport()->mapToGlobal(at));
        QApplication::sendEvent(View().viewport(), &hover);
        EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Нет в словаре. Возможно: ")))
            << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
    // A suggestion replaces the word; Ctrl+Z brings it back.
    ASSERT_TRUE(menuOn(start + 1, "SuggestionAction"));
    EXPECT_FALSE(DocumentText().contains(QStringLiteral("карова")));
    memo->document()->undo();
    EXPECT_TRUE(DocumentText().contains(QStringLiteral("карова")));
    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    WaitForChecks(shown);
    ASSERT_EQ(Of(CheckCategory::Spelling).size(), 1U);

    ASSERT_TRUE(menuOn(start + 1, "SkipWordAction"));
    EXPECT_TRUE(Of(CheckCategory::Spelling).empty());
    // No spelling actions on a word that is not misspelled.
    EXPECT_FALSE(menuOn(1, "AddToDictionaryAction"));

    // "Добавить в словарь" writes the file the command line's checks read too.
    EnterText("MemoText", Utf8ToCp1251("Квакозябра пришла."));
    shown.clear();
    WaitForChecks(shown);
    ASSERT_EQ(Of(CheckCategory::Spelling).size(), 1U);
    ASSERT_TRUE(menuOn(2, "AddToDictionaryAction"));
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("quillmark/dictionary.txt"))),
              "Квакозябра\n");
    EXPECT_TRUE(Of(CheckCategory::Spelling).empty());
    View().moveCursor(QTextCursor::End);
    Type(&View(), QStringLiteral(" Квакозябра"));
    shown.clear();
    WaitForChecks(shown);
    EXPECT_TRUE(Of(CheckCategory::Spelling).empty());
}

TEST_F(EditorWindowTest, AThirdPageRowMarksEveryFormAndTheMapStripShowsThem) {
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    QTabBar& tabs = *Find<QTabWidget>("PageControl1")->tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsBusy(); }, 20000));
    QTreeView& core = *Find<QTreeView>("TreeViewCore");
    const QModelIndexList carrot =
        core.model()->match(core.model()->index(0, 0), Qt::DisplayRole, QStringLiteral("морковь"));
    ASSERT_EQ(carrot.size(), 1);
    core.setCurrentIndex(carrot[0]);
    // Морковь, морковь, Моркови.
    ASSERT_EQ(editor->WordMarks().size(), 3U);
    for (const EditorWindow::Span& mark : editor->WordMarks())
        EXPECT_TRUE(DocumentText()
                        .mid(mark.start, mark.length)
                        .toLower()
                        .startsWith(QStringLiteral("морков")));
    MapStrip& map = *Child<MapStrip>("MapStrip");
    ASSERT_EQ(map.Ticks().size(), 3U);
    // A click near the end of the strip goes to the last occurrence.
    QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(map.width() / 2, map.height() - 1));
    EXPECT_EQ(View().textCursor().position(), editor->WordMarks().back().start);

    // The keyword list's words, all at once.
    core.setCurrentIndex({});
    SetKeywords({Utf8ToCp1251("сад"), Utf8ToCp1251("растут")});
    Child<QCheckBox>("CheckBoxKeywords")->setChecked(true);
    EXPECT_EQ(editor->WordMarks().size(), 6U);  // Сад, сад, сад, саду, растёт, растут
}

TEST_F(EditorWindowTest, ATextOpenedWhileTheEditorShowsIsCheckedAfresh) {
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    OpenOtherTextAndExpectOnlyItsMarks(shown);
    EXPECT_EQ(View().document(), memo->document());
}

TEST_F(EditorWindowTest, ATextOpenedWhileTheOldOneIsCheckedGetsOnlyItsOwnMarks) {
    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    OpenEditorOnLines(3000);
    OpenOtherTextAndExpectOnlyItsMarks(shown);
    EXPECT_FALSE(editor->IsWholeTextPending());
    EXPECT_EQ(Child<QTreeWidget>("TreeReadability")->topLevelItem(4)->text(1).toStdString(), "6");
}

TEST_F(EditorWindowTest, EditingAndClosingDuringACheckLosesNothing) {
    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    OpenEditorOnLines(3000);
    // Typing while the check runs: its outcome is moved to the new text, what was typed is
    // checked again.
    View().moveCursor(QTextCursor::Start);
    Type(&View(), QStringLiteral("Огарод. "));
    WaitForChecks(shown);
    ExpectFindingsOnTheirWords();
    EXPECT_EQ(Of(CheckCategory::Spelling).size(), 3001U);
    // Closed in the middle of a check, and opened again.
    Type(&View(), QStringLiteral("Сад "));
    editor->close();
    EXPECT_FALSE(editor->IsChecking());
    EXPECT_TRUE(DocumentText().startsWith(QStringLiteral("Огарод. Сад Морковь")));
    shown.clear();
    // The main window is active again, as the window manager makes it when the editor closes.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    WaitForChecks(shown);
    ExpectFindingsOnTheirWords();
    // And the whole window closed while a check runs.
    Type(&View(), QStringLiteral("Ещё "));
    form.reset();
}

TEST_F(EditorWindowTest, TypingChecksTheEditedParagraphAtOnceAndTheWholeTextOnceItPauses) {
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    const QTreeWidget& readability = *Child<QTreeWidget>("TreeReadability");
    ASSERT_EQ(readability.topLevelItem(4)->text(1).toStdString(), "17");
    // At the end of the first paragraph: a misspelling and a repeat of "сад" there.
    QTextCursor cursor(memo->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    View().setTextCursor(cursor);
    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    Type(&View(), QStringLiteral(" В саду карова."));
    WaitForChecks(shown);
    ExpectFindingsOnTheirWords();
    EXPECT_EQ(Of(CheckCategory::Spelling).size(), 2U);
    // The whole text's figures follow once the typing pauses.
    EXPECT_TRUE(editor->IsWholeTextPending());
    EXPECT_EQ(readability.topLevelItem(4)->text(1).toStdString(), "17");
    QTRY_VERIFY_WITH_TIMEOUT(!editor->IsWholeTextPending(), 10000);
    EXPECT_EQ(readability.topLevelItem(4)->text(1).toStdString(), "20");
    ExpectFindingsOnTheirWords();
    EXPECT_EQ(Of(CheckCategory::Spelling).size(), 2U);
    // Spelling suggestions are not looked for by the checks: the context menu asks for them.
    for (const EditorFinding* finding : Of(CheckCategory::Spelling))
        EXPECT_TRUE(finding->suggestions.isEmpty());
}

TEST_F(EditorWindowTest, EditsMadeWhileTheWholeTextIsCheckedEndWithTheMarksOfTheFinalText) {
    QSignalSpy shown(editor, &EditorWindow::ChecksShown);
    OpenEditorOnLines(2000);
    // Before its outcome comes: a misspelling deleted in the middle, words typed at the start
    // and at the end, a paragraph break made.
    QTextCursor middle(memo->document()->findBlockByNumber(1000));
    const int misspelled = middle.block().text().indexOf(QStringLiteral("карова"));
    middle.setPosition(middle.block().position() + misspelled);
    middle.setPosition(middle.position() + 6, QTextCursor::KeepAnchor);
    middle.removeSelectedText();
    View().moveCursor(QTextCursor::Start);
    Type(&View(), QStringLiteral("Огарод. "));
    View().moveCursor(QTextCursor::End);
    Type(&View(), QStringLiteral("Капуста и огарод."));
    QTextCursor split(memo->document()->findBlockByNumber(500));
    split.movePosition(QTextCursor::EndOfWord);
    split.insertText(QStringLiteral("\n"));
    WaitForChecks(shown);
    ExpectFindingsOnTheirWords();
    EXPECT_EQ(Of(CheckCategory::Spelling).size(), 2000U - 1 + 2);
    // The lists and the map follow the findings.
    Child<QListWidget>("ListCategories")->setCurrentRow(0);
    Child<QCheckBox>("CheckBoxKeywords")->setChecked(false);
    EXPECT_EQ(Child<QTreeView>("ListFindings")->model()->rowCount(), 2001);
    EXPECT_EQ(Child<MapStrip>("MapStrip")->Ticks().size(), 2001U);
}

TEST_F(EditorWindowTest, ATwentyMegabyteTextOpensTakesTypingAndCloses) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "20 MB under the address sanitizer takes minutes; the normal build runs it";
#endif
    const std::string line = Utf8ToCp1251(kLine);
    std::string huge;
    huge.reserve((20 << 20) + line.size());
    while (huge.size() < (20 << 20)) huge += line;
    SetExactText(*memo, huge);
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(editor->isVisible());
    View().moveCursor(QTextCursor::Start);
    Type(&View(), QStringLiteral("Огарод "));
    View().moveCursor(QTextCursor::End);
    Type(&View(), QStringLiteral("Конец"));
    // Closed while its check runs: nothing lost, nothing left running.
    editor->close();
    EXPECT_FALSE(editor->IsChecking());
    EXPECT_TRUE(DocumentText().startsWith(QStringLiteral("Огарод Морковь")));
    EXPECT_TRUE(DocumentText().endsWith(QStringLiteral("Конец")));
    EXPECT_EQ(memo->document()->characterCount(),
              static_cast<int>(huge.size() / line.size() * (line.size() - 1)) + 12 + 1);
}

TEST_F(EditorWindowTest, WithoutTheSpellingDictionaryTheWindowSaysSoOnce) {
    editor->SetSpellerSource(
        [] { return std::make_shared<const semantics::Speller>(nullptr, nullptr); });
    EnterText("MemoText", Utf8ToCp1251(kText));
    OpenEditor();
    const QLabel& notice = *Child<QLabel>("LabelNotice");
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(notice.text().contains(QStringLiteral("hunspell-ru")));
    EXPECT_TRUE(Of(CheckCategory::Spelling).empty());
    EXPECT_EQ(Of(CheckCategory::MixedAlphabet).size(), 1U);
}

TEST_F(EditorWindowTest, EveryControlHasAnAccessibleName) {
    OpenEditor();
    for (const char* name : {"EditorText", "ListCategories", "CheckBoxKeywords", "ListFindings",
                             "TreeReadability", "MapStrip", "LabelNotice"}) {
        EXPECT_FALSE(Child<QWidget>(name)->accessibleName().isEmpty()) << name;
    }
    EXPECT_EQ(editor->windowTitle().toStdString(), "Редактор текста");
    // F1 in the editor opens the guide at the part about it.
    QTest::keyClick(&View(), Qt::Key_F1);
    auto* guide = form->findChild<GuideWindow*>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->Browser().source().fragment().toStdString(), "editor");
}

}  // namespace
}  // namespace quillmark::ui::testing
