// The keyword list's context menu: saving the list, bringing back the list from before an
// action that replaced, emptied or extended it, and adding the keywords of a file.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "form_fixture.h"
#include "text/codepage.h"

namespace quillmark::ui::testing {
namespace {

// Cp turns a UTF-8 literal into the windows-1251 Text the keyword list holds, so expected lists
// compare byte for byte with KeywordEntries().
Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Each helper first sets the answer the fixture's dialog will give, then triggers the action that
// asks for it, and passes back the menu helper's result where there is one.
class KeywordListMenuTest : public FormTest {
protected:
    // The tests read the result as whether the save action ran: false on an empty list, true
    // otherwise, even when the dialog is cancelled.
    bool SaveList(const QString& fileName) {
        dialogs.listSaveAnswers = {fileName};
        return ChooseFromContextMenu("ListBoxKeywords", "ActionSaveKeywordList");
    }
    bool RestoreList() {
        return ChooseFromContextMenu("ListBoxKeywords", "ActionRestoreKeywordList");
    }
    bool AddFromFile(const QString& fileName) {
        dialogs.openAnswers = {fileName};
        return ChooseFromContextMenu("ListBoxKeywords", "ActionAddKeywordsFromFile");
    }
    // Uses the page's button, not the menu; the tests count it as one action that replaces the
    // list, which a restore can undo.
    void ReplaceFromFile(const QString& fileName) {
        dialogs.openAnswers = {fileName};
        Click("ButtonOpenKeywords");
    }
    // Opening a text empties the keyword list, and that emptying is itself a step a restore can
    // undo.
    void OpenText(const QString& fileName) {
        dialogs.openAnswers = {fileName};
        Click("ButtonOpenText");
    }
    // Focus must be on the edit so the typed keys and the Return reach it; the Return is what
    // appends the text.
    void TypeKeyword(const QString& keyword) {
        auto* edit = Find<QLineEdit>("EditAddKeyword");
        edit->setFocus();
        Type(edit, keyword);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(KeywordListMenuTest, SavedListIsUtf8OneKeywordALineAndReadsBackAsItWas) {
    // The false result together with the zero dialog count shows an empty list never reaches the
    // save dialog.
    EXPECT_FALSE(SaveList(folder.filePath(QStringLiteral("empty.txt"))));  // nothing to save
    EXPECT_EQ(dialogs.listSaveCalls, 0);

    // Empty entries, surrounding spaces, an entity-like string and bytes outside ASCII show the
    // round trip trims, drops and decodes nothing.
    const std::vector<Text> entries = {Cp("сад"), "", Cp(" огород "), "&#128512;", "x\x98\xA0", ""};
    SetKeywords(entries);
    const QString file = folder.filePath(QStringLiteral("ключи.txt"));
    EXPECT_TRUE(SaveList(file));
    // One line per entry, each ended by \n, the last and the empty ones included; the list's
    // windows-1251 bytes come out as UTF-8.
    EXPECT_EQ(ReadFile(file), "сад\n\n огород \n&#128512;\nx\xC2\x98\xC2\xA0\n\n");

    // Replacing the list first makes the comparison prove the entries come from the file and not
    // from what the list still held.
    SetKeywords({"other"});
    ReplaceFromFile(file);
    EXPECT_EQ(KeywordEntries(), entries);
    EXPECT_EQ(Find<QLabel>("StatusEncoding")->text(), QStringLiteral("UTF-8"));
}

TEST_F(KeywordListMenuTest, SavingAsksBeforeReplacingAnotherFileButNotTheOneSavedLast) {
    SetKeywords({"a"});
    const QString mine = folder.filePath(QStringLiteral("mine.txt"));
    const QString other = WriteFile(QStringLiteral("other.txt"), "keep me\n");
    // The first name is declined at the replace question, so the dialog is asked again and the
    // second name, a new file, is the one written.
    dialogs.replaceAnswers = {false};
    dialogs.listSaveAnswers = {other, mine};
    EXPECT_TRUE(ChooseFromContextMenu("ListBoxKeywords", "ActionSaveKeywordList"));
    EXPECT_EQ(dialogs.replaceQuestions, QStringList{other});
    EXPECT_EQ(ReadFile(other), "keep me\n");
    EXPECT_EQ(ReadFile(mine), "a\n");

    // Saving again to the file saved last overwrites it without asking: the question count stays
    // at one.
    SetKeywords({"a", "b"});
    EXPECT_TRUE(SaveList(mine));
    EXPECT_EQ(dialogs.replaceQuestions.size(), 1);
    EXPECT_EQ(ReadFile(mine), "a\nb\n");

    // A cancelled dialog writes nothing.
    dialogs.listSaveAnswers = {QString()};
    // The action still reports true, because the list is not empty; only the file is left
    // untouched.
    EXPECT_TRUE(ChooseFromContextMenu("ListBoxKeywords", "ActionSaveKeywordList"));
    EXPECT_EQ(ReadFile(mine), "a\nb\n");
}

TEST_F(KeywordListMenuTest, AddFromFileAppendsOnlyKeywordsNotThereYet) {
    SetKeywords({Cp("сад"), "b"});
    // windows-1251, as "Вставить из файла" reads it: CR LF, a repeat, an empty line.
    const QString file =
        WriteFile(QStringLiteral("more.txt"), Cp("огород\r\nсад\r\n\r\nгрядка\r\nогород\r\n"));
    // Worked through: огород is new and appended, сад is already there, the empty line is skipped,
    // грядка is new, and the second огород was appended just before, so it is skipped too.
    EXPECT_TRUE(AddFromFile(file));
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{Cp("сад"), "b", Cp("огород"), Cp("грядка")}));
    EXPECT_EQ(Find<QLabel>("StatusEncoding")->text(), QStringLiteral("windows-1251"));

    // A cancelled dialog and a file that cannot be read change nothing.
    const std::vector<Text> before = KeywordEntries();
    dialogs.openAnswers = {QString()};
    ChooseFromContextMenu("ListBoxKeywords", "ActionAddKeywordsFromFile");
    EXPECT_EQ(KeywordEntries(), before);
    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    // RunAndAnswerMessage runs the action and captures the message box it shows; the text holds
    // the full path and ends with a period.
    const ShownMessage shown = RunAndAnswerMessage([&] { AddFromFile(missing); });
    EXPECT_EQ(shown.text, QStringLiteral("Cannot open file ") + missing + QLatin1Char('.'));
    EXPECT_EQ(KeywordEntries(), before);
}

// Keywords gathered from three texts in a row: each new text empties the list, and the list
// comes back with what was gathered since.
TEST_F(KeywordListMenuTest, RestoringBringsBackTheListWithWhatWasAddedSince) {
    const QString first = WriteFile(QStringLiteral("1.txt"), "one\r\n");
    const QString second = WriteFile(QStringLiteral("2.txt"), "two\r\n");
    const QString third = WriteFile(QStringLiteral("3.txt"), "three\r\n");
    // No action has replaced the list yet, so a restore has nothing to bring back.
    EXPECT_FALSE(RestoreList());  // nothing before

    OpenText(first);
    TypeKeyword(QStringLiteral("alpha"));
    TypeKeyword(QStringLiteral("beta"));
    OpenText(second);
    EXPECT_TRUE(KeywordEntries().empty());
    TypeKeyword(QStringLiteral("gamma"));
    // Worked through: the list before the second text was alpha, beta; gamma and alpha were added
    // since; restoring gives alpha, beta and appends gamma only, as alpha is there already.
    TypeKeyword(QStringLiteral("alpha"));  // there already before the second text
    EXPECT_TRUE(RestoreList());
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"alpha", "beta", "gamma"}));
    OpenText(third);
    TypeKeyword(QStringLiteral("delta"));
    EXPECT_TRUE(RestoreList());
    EXPECT_EQ(KeywordEntries(), (std::vector<Text>{"alpha", "beta", "gamma", "delta"}));
    // Each restore uses up one step, and a restore is not itself recorded as one, so with both
    // text openings undone nothing is left.
    EXPECT_FALSE(RestoreList());
}

TEST_F(KeywordListMenuTest, RestoringGoesBackSeveralStepsOneActionEach) {
    const QString replacement = WriteFile(QStringLiteral("list.txt"), "x\r\ny\r\nz\r\n");
    const QString extra = WriteFile(QStringLiteral("extra.txt"), "e\r\n");
    // The duplicate a survives every step and comes back as it was, which the final count of three
    // keywords shows.
    SetKeywords({"a", "b", "a"});

    ReplaceFromFile(replacement);  // step 1: replaced
    SelectKeywords({0});
    Click("ButtonRemove");  // step 2: "Удалить"
    SelectKeywords({1});
    DoubleClickRow(Find<QListWidget>("ListBoxKeywords"), 1);  // step 3: removed by a double click
    EXPECT_TRUE(AddFromFile(extra));                          // step 4: extended
    SelectKeywords({});
    Click("ButtonRemove");  // nothing selected: no step
    ASSERT_EQ(KeywordEntries(), (std::vector<Text>{"y", "e"}));

    // Worked back from y, e: before the add it was y, before the double click y, z, before Удалить
    // x, y, z, and before the replace a, b, a.
    const std::vector<std::vector<Text>> back = {
        {"y"}, {"y", "z"}, {"x", "y", "z"}, {"a", "b", "a"}};
    for (const std::vector<Text>& expected : back) {
        EXPECT_TRUE(RestoreList());
        EXPECT_EQ(KeywordEntries(), expected);
    }
    EXPECT_FALSE(RestoreList());
    // Status reports no words found and three keywords, the duplicate a counted twice.
    EXPECT_EQ(StatusText().toStdString(), "Найдено слов: 0   Ключевые слова: 3");
}

}  // namespace
}  // namespace quillmark::ui::testing
