// Projects: the whole work saved to a .quillmark file and opened again, through the text box's
// context menu and the window's keys; files that cannot be read change nothing.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "project/project_json.h"
#include "text/codepage.h"
#include "work_fixture.h"

namespace quillmark::ui::testing {
namespace {

// Adds to the work fixture a way to save and open projects by the window's Ctrl+Shift keys, with
// the file dialogs answered beforehand.
class ProjectTest : public WorkTest {
protected:
    // The window's keys act while it is the active window, as it is again once a message box
    // closes.
    void PressInWindow(Qt::Key key) {
        form->activateWindow();
        // The key click is sent only once the window is active; before that the shortcut would not
        // act.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), key, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void SaveByKeys(const QString& fileName) {
        dialogs.projectSaveAnswers = {fileName};
        PressInWindow(Qt::Key_S);
    }
    // Opens a project by the keys, answering what the window asks.
    std::vector<ShownMessage> OpenByKeys(const QString& fileName,
                                         std::vector<QMessageBox::StandardButton> answers = {}) {
        dialogs.projectOpenAnswers = {fileName};
        // An Ok is appended so a closing message, such as an error, is answered too; {Discard}
        // becomes {Discard, Ok}. Every message shown is returned.
        answers.push_back(QMessageBox::Ok);
        return RunAndAnswerMessages([this] { PressInWindow(Qt::Key_O); }, answers);
    }
};

TEST_F(ProjectTest, TheWholeWorkGoesToAFileAndComesBack) {
    FillEveryPart();
    // The snapshot every later comparison uses, taken before anything is saved.
    const ProjectState work = State();
    const QString byMenu = folder.filePath(QStringLiteral("сад.quillmark"));
    dialogs.projectSaveAnswers = {byMenu};
    EXPECT_TRUE(ChooseFromContextMenu("MemoText", "ActionSaveProject"));
    EXPECT_EQ(ParseProject(ReadFile(byMenu), "p"), work);
    const QString byKeys = folder.filePath(QStringLiteral("keys.quillmark"));
    SaveByKeys(byKeys);
    // The menu and the keys write the same bytes for the same work.
    EXPECT_EQ(ReadFile(byKeys), ReadFile(byMenu));

    // A fresh window, so everything State() compares must come from the file.
    ReplaceWindow();
    dialogs.projectOpenAnswers = {byMenu};
    EXPECT_TRUE(ChooseFromContextMenu("MemoText", "ActionOpenProject"));
    EXPECT_EQ(State(), work);
    // The first page's text comes back as the same windows-1251 bytes, compared byte for byte
    // after conversion.
    EXPECT_EQ(TextOf("MemoText"), Utf8ToCp1251("сад сад огород огород &#128512;\r\n\x98\xA0 ещё"));

    // Opening a project over the work of another is "Вернуть прежний список"'s step too.
    ReplaceWindow();
    // Unsaved keywords make opening ask; Discard lets the project replace them, and the restore
    // action then brings them back.
    SetKeywords({"mine"});
    OpenByKeys(byKeys, {QMessageBox::Discard});
    EXPECT_EQ(State(), work);
    EXPECT_TRUE(ChooseFromContextMenu("ListBoxKeywords", "ActionRestoreKeywordList"));
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{"mine"});
}

TEST_F(ProjectTest, OpeningOverWorkThatExistsNowhereElseAsksFirst) {
    const QString project = folder.filePath(QStringLiteral("other.quillmark"));
    SetKeywords({"theirs"});
    SaveByKeys(project);
    // Saved: nothing is asked.
    EXPECT_TRUE(OpenByKeys(project).empty());

    SetKeywords({"mine"});
    const std::vector<ShownMessage> cancelled = OpenByKeys(project, {QMessageBox::Cancel});
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].text,
              QStringLiteral("Текущая работа не сохранена.\nСохранить её как проект?"));
    // Sorted so the check does not depend on the order the buttons are laid out in.
    QStringList buttons = cancelled[0].buttonTexts;
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Не сохранять"), QStringLiteral("Отмена"),
                                    QStringLiteral("Сохранить")}));
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{"mine"});
    // Only the first open reached the file dialog; cancelling the question stops before it.
    EXPECT_EQ(dialogs.projectOpenCalls, 1);

    // "Сохранить" saves the work as a project first; a cancelled save opens nothing.
    const QString mine = folder.filePath(QStringLiteral("mine.quillmark"));
    // An empty answer cancels the save dialog, and then the project is not opened.
    dialogs.projectSaveAnswers = {QString()};
    OpenByKeys(project, {QMessageBox::Save});
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{"mine"});
    dialogs.projectSaveAnswers = {mine};
    OpenByKeys(project, {QMessageBox::Save});
    EXPECT_EQ(KeywordEntries(), std::vector<Text>{"theirs"});
    EXPECT_EQ(ParseProject(ReadFile(mine), "p").keywords, std::vector<Text>{"mine"});
}

TEST_F(ProjectTest, AProjectThatCannotBeReadChangesNothing) {
    FillEveryPart();
    const ProjectState work = State();
    const QString saved = folder.filePath(QStringLiteral("saved.quillmark"));
    SaveByKeys(saved);
    const std::string whole = ReadFile(saved);
    // Each case is a file the window must refuse: cut short, not JSON, JSON of the wrong shape, a
    // field of the wrong type, or a newer format version.
    const struct {
        const char* name;
        std::string bytes;
        QString message;  // after the file's name
    } cases[] = {
        {"cut.quillmark", whole.substr(0, whole.size() - 20),
         QStringLiteral(" повреждён или записан не полностью.")},
        {"page.htm", "<HTML></HTML>", QStringLiteral(" повреждён или записан не полностью.")},
        {"list.json", "[\"a\"]", QStringLiteral(" не является проектом Quillmark.")},
        {"typed.quillmark", R"({"format": "quillmark-project", "version": 1, "keywords": "a"})",
         QStringLiteral(" повреждён (keywords)")},
        {"newer.quillmark", R"({"format": "quillmark-project", "version": 2})",
         QStringLiteral(" сохранён более новой версией Quillmark (формат 2, эта версия читает "
                        "формат до 1)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteFile(QString::fromLatin1(c.name), c.bytes);
        const std::vector<ShownMessage> shown = OpenByKeys(file);
        ASSERT_EQ(shown.size(), 1u);
        // The not-a-project message names a file, the others name a project.
        const QString kind = c.message.startsWith(QStringLiteral(" не является"))
                                 ? QStringLiteral("Файл ")
                                 : QStringLiteral("Проект ");
        EXPECT_EQ(shown[0].text, kind + file + c.message);
        // Each refused file leaves the whole work as it was.
        EXPECT_EQ(State(), work);
    }
    const QString missing = folder.filePath(QStringLiteral("missing.quillmark"));
    // A file that does not exist gives its own wording, not the project messages.
    EXPECT_EQ(OpenByKeys(missing)[0].text,
              QStringLiteral("Cannot open file ") + missing + QLatin1Char('.'));
    EXPECT_EQ(State(), work);
}

}  // namespace
}  // namespace quillmark::ui::testing
