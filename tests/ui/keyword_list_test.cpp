// The keyword list: adding from the results, by typing and from a file; removing.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeView>

#include "form_fixture.h"
#include "text/codepage.h"

namespace quillmark::ui::testing {
namespace {

// Cp gives the windows-1251 Text the keyword list holds, so expectations compare byte for byte.
Text Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

class KeywordListTest : public FormTest {
protected:
    QListWidget& Keywords() { return *Find<QListWidget>("ListBoxKeywords"); }
    QLineEdit& NewKeyword() { return *Find<QLineEdit>("EditAddKeyword"); }

    // Results "bravo 3", "alpha 2", "charlie 1".
    void FindThreeWords() {
        // With the repeat limit at 0 a word found once still counts, so charlie is listed; the
        // rows come by falling count.
        Find<QLineEdit>("EditWordRepeat")->setText(QStringLiteral("0"));
        EnterText("MemoText", "alpha alpha bravo bravo bravo charlie");
        Click("ButtonFindWords");
        ASSERT_EQ(ResultRows(), (std::vector<std::string>{"bravo 3", "alpha 2", "charlie 1"}));
    }
};

TEST_F(KeywordListTest, AddAppendsTheSelectedWordsInTheOrderShown) {
    FindThreeWords();
    Click("ButtonAdd");  // nothing selected
    EXPECT_TRUE(KeywordEntries().empty());

    // Rows are selected out of order, yet the words are added in the order the rows are shown:
    // bravo from row 0, then charlie from row 2.
    SelectResultRows({2, 0});
    Click("ButtonAdd");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"bravo", "charlie"}));
    // After a header click the rows, and so the words, come in the new order; nothing is
    // tested against the entries already there.
    form->ListViewAllWordsColumnClick(0);
    // The selection survives the reordering, so the same two words are added again, now charlie
    // first; Add checks for no duplicates, so each is in the list twice.
    Click("ButtonAdd");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"bravo", "charlie", "charlie", "bravo"}));
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 3   Ключевые слова: 4");
}

TEST_F(KeywordListTest, DoubleClickOnAResultAddsItsWordAsEdited) {
    FindThreeWords();
    QTreeView& view = *Find<QTreeView>("ListViewAllWords");
    // The cell text is changed before the double click, so the keyword must come from the cell as
    // shown, converted to windows-1251, not from the word the search found.
    view.model()->setData(view.model()->index(1, 0), QStringLiteral("альфа"));
    DoubleClickRow(&view, 1);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp("альфа")}));
}

TEST_F(KeywordListTest, EnterInTheEditAppendsItsTextWhateverTheModifiers) {
    QLineEdit& edit = NewKeyword();
    edit.setFocus();
    Type(&edit, QStringLiteral(" сад "));
    QTest::keyClick(&edit, Qt::Key_Return);
    // Appending clears the edit, so the next Return with nothing typed appends an empty entry.
    EXPECT_EQ(edit.text(), QString());
    QTest::keyClick(&edit, Qt::Key_Return);  // an empty entry too
    Type(&edit, QStringLiteral("a"));
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    Type(&edit, QStringLiteral("b"));
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    Type(&edit, QStringLiteral("c"));
    // Tab moves on without appending, leaving c in the edit; only Return and the keypad Enter
    // append, with or without modifiers.
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp(" сад "), "", "a", "b"}));
    EXPECT_EQ(edit.text().toStdString(), "c");
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 4");
}

TEST_F(KeywordListTest, RemoveTakesAwayEveryEntryEqualToASelectedOne) {
    // Each case gives the list, the rows selected and what must remain; the cases cover
    // duplicates, case-sensitive matching, no selection and empty entries matching each other.
    const struct {
        std::vector<Text> entries;
        std::vector<int> selected;
        std::vector<Text> left;
    } cases[] = {
        {{"a", "a", "b"}, {0}, {"b"}},     {{"a", "b", "a"}, {2}, {"b"}},
        {{"Word", "word"}, {1}, {"Word"}}, {{"a", "b", "c"}, {}, {"a", "b", "c"}},
        {{"", "x", ""}, {2}, {"x"}},       {{"a", "b", "a", "c"}, {0, 3}, {"b"}},
    };
    for (const auto& c : cases) {
        SetKeywords(c.entries);
        SelectKeywords(c.selected);
        Click("ButtonRemove");
        EXPECT_EQ(KeywordEntries(), c.left);
    }
    // After the loop ScratchList holds the texts of the last case's selected rows, 0 and 3: a and
    // c.
    EXPECT_EQ(data.ScratchList, (LineList{"a", "c"}));
}

TEST_F(KeywordListTest, DoubleClickRemovesOnlyTheSelectedEntries) {
    // A double click removes only the row clicked, leaving the second a, unlike Удалить, which
    // removes every equal entry.
    SetKeywords({"a", "a", "b"});
    DoubleClickRow(&Keywords(), 0);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"a", "b"}));

    SetKeywords({"a", "b"});
    SelectKeywords({0, 1});
    // Calling the slot directly with two rows selected removes both of them.
    form->ListBoxKeywordsDblClick();
    EXPECT_TRUE(KeywordEntries().empty());
}

TEST_F(KeywordListTest, OnlyTheLeftButtonsDoubleClickAddsOrRemoves) {
    FindThreeWords();
    QTreeView& results = *Find<QTreeView>("ListViewAllWords");
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        SetKeywords({"a", "b"});
        DoubleClickRow(&results, 0, button);
        SelectKeywords({0});
        DoubleClickRow(&Keywords(), 0, button);
        EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"a", "b"}));
        // Waiting past the double-click interval keeps the next button's clicks from joining the
        // previous ones into a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    // Only a left double click acts: on results row 0 it appends bravo, and on keyword row 2 it
    // removes it again.
    DoubleClickRow(&results, 0);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"a", "b", "bravo"}));
    DoubleClickRow(&Keywords(), 2);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"a", "b"}));
}

TEST_F(KeywordListTest, KeysActAsTheirButtonsOnlyWhereTheyAreMeant) {
    FindThreeWords();
    QTreeView& results = *Find<QTreeView>("ListViewAllWords");
    SetKeywords({});

    // Enter on the results adds the selected words, as a double click does; the keypad's too.
    results.setFocus();
    // Rows 0 and 2 are bravo and charlie, added by Return; row 1, alpha, follows by the keypad
    // Enter.
    SelectResultRows({0, 2});
    QTest::keyClick(&results, Qt::Key_Return);
    SelectResultRows({1});
    QTest::keyClick(&results, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"bravo", "charlie", "alpha"}));

    // Enter that ends editing a word in place adds nothing.
    results.setCurrentIndex(results.model()->index(0, 0));
    // F2 opens the in-place editor, and its Return commits the edit; processing events lets the
    // commit land before the rows are read.
    QTest::keyClick(&results, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(results.indexWidget(results.model()->index(0, 0)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    Type(editor, QStringLiteral("delta"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ResultRows()[0], "delta 3");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"bravo", "charlie", "alpha"}));

    // Delete in the keyword list removes as "Удалить" does: every equal entry.
    SetKeywords({"a", "b", "a", "c"});
    // Row 0 holds a, and Delete removes both a entries, leaving b and c.
    SelectKeywords({0});
    Keywords().setFocus();
    QTest::keyClick(&Keywords(), Qt::Key_Delete);
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"b", "c"}));

    // Elsewhere the keys keep their usual meaning.
    SelectKeywords({0});
    // With the edit focused, Home then Delete removes the x of xy, and the keyword list is
    // untouched despite its selection.
    NewKeyword().setFocus();
    Type(&NewKeyword(), QStringLiteral("xy"));
    QTest::keyClick(&NewKeyword(), Qt::Key_Home);
    QTest::keyClick(&NewKeyword(), Qt::Key_Delete);
    EXPECT_EQ(NewKeyword().text().toStdString(), "y");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"b", "c"}));
}

TEST_F(KeywordListTest, LongListsLoseExactlyTheRemovedEntries) {
    std::vector<Text> entries;
    // Every third index, 0, 3 and up to 297, gives common: 100 entries; the other 200 are their
    // own numbers.
    for (int i = 0; i < 300; ++i) entries.push_back(i % 3 == 0 ? "common" : std::to_string(i));
    SetKeywords(entries);
    // Rows 0 and 1 are common and 1, so all 100 common entries and the 1 go, leaving 199 entries.
    SelectKeywords({0, 1});
    Click("ButtonRemove");
    std::vector<Text> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 != 0 && i != 1) expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(KeywordEntries(), expected);
    // After the removal no entry stays selected.
    EXPECT_TRUE(Keywords().selectedItems().isEmpty());
}

TEST_F(KeywordListTest, OpenKeywordsReplacesTheListWithTheFileLines) {
    SetKeywords({"old", "older"});
    // Lines are split at CR LF, and the empty middle line stays as an empty entry, unlike when
    // adding from a file through the menu.
    dialogs.openAnswers = {WriteFile(QStringLiteral("keys.txt"), "alpha\r\n\r\nbeta\r\n")};
    Click("ButtonOpenKeywords");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"alpha", "", "beta"}));

    // An HTML file comes in with its tags; an empty file empties the list.
    dialogs.openAnswers = {WriteFile(QStringLiteral("keys.htm"), "<b>tag</b>\n")};
    // Tags stay in a keyword file, while opening a text removes them.
    Click("ButtonOpenKeywords");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"<b>tag</b>"}));
    dialogs.openAnswers = {WriteFile(QStringLiteral("none.txt"), "")};
    Click("ButtonOpenKeywords");
    EXPECT_TRUE(KeywordEntries().empty());
    // Each click opens the dialog once: three clicks, three calls.
    EXPECT_EQ(dialogs.openCalls, 3);
}

TEST_F(KeywordListTest, CancelOrAnUnreadableKeywordFileKeepsTheList) {
    SetKeywords({"keep", "these"});
    // No answer is queued for this click, and the list stays as it was.
    Click("ButtonOpenKeywords");
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"keep", "these"}));

    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    dialogs.openAnswers = {missing};
    const ShownMessage message = RunAndAnswerMessage([&] { Click("ButtonOpenKeywords"); });
    ASSERT_TRUE(message.shown);
    EXPECT_EQ(message.text, QStringLiteral("Cannot open file ") + missing + QLatin1Char('.'));
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"keep", "these"}));
}

}  // namespace
}  // namespace quillmark::ui::testing
