/*
 * Drives the window through its own handlers to leave user work in each of its parts, and replaces
 * the window with a new one over the same data and dialogs objects. FillEveryPart relies on its
 * order: results exist before rows are selected and added, and the page is created and saved
 * before it is edited.
 */
#include "work_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include "text/codepage.h"
#include "ui/text_box.h"

namespace quillmark::ui::testing {

void WorkTest::FillEveryPart() {
    Find<QLineEdit>("EditWordLength")->setText(QStringLiteral("2"));
    Find<QLineEdit>("EditWordRepeat")->setText(QStringLiteral("1"));
    EnterText("MemoText", Utf8ToCp1251("сад сад огород огород &#128512;\r\n\x98\xA0 ещё"));
    Find<QPlainTextEdit>("MemoText")->document()->setModified(true);  // as typed
    form->ButtonFindWordsClick();
    ASSERT_EQ(ResultRows().size(), 2u);
    QAbstractItemModel& results = *Find<QTreeView>("ListViewAllWords")->model();
    // Edits the second result row in place, as a user would.
    results.setData(results.index(1, 0), QStringLiteral("сады"));
    SelectResultRows({0, 1});
    form->ButtonAddClick();
    // Keeps the two added keywords and adds an empty entry and a typed one.
    SetKeywords({KeywordEntries()[0], KeywordEntries()[1], "", "typed"});

    Find<QLineEdit>("EditPageTitle")->setText(QStringLiteral("Мой сад"));
    Find<QLineEdit>("EditDescription")->setText(QStringLiteral("О саде"));
    form->TabSheet2Enter();
    Find<QCheckBox>("CheckBoxImportText")->setChecked(true);
    Find<QCheckBox>("CheckBoxPageUtf8")->setChecked(true);
    form->ButtonCreatePageClick();
    dialogs.saveAnswers = {folder.filePath(QStringLiteral("page.htm"))};
    form->ButtonSavePageClick();
    // Edited after the save, so the page counts as unsaved again.
    Find<QPlainTextEdit>("MemoHTMLCode")->appendPlainText(QStringLiteral("<!-- edited -->"));
    Find<QPlainTextEdit>("MemoKeywords")->appendPlainText(QStringLiteral(", by hand"));

    Find<QCheckBox>("CheckBoxGroupForms")->setChecked(false);
    Find<QComboBox>("ComboBoxRowKind")->setCurrentIndex(2);
    Find<QSpinBox>("SpinBoxMinRepeats")->setValue(5);
}

void WorkTest::ReplaceWindow() {
    // The old window is destroyed first, without close(), so nothing asks to save.
    form.reset();
    form = std::make_unique<TForm1>(data, dialogs);
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

}  // namespace quillmark::ui::testing
