#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/text.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"

class QAbstractItemView;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTreeView;

namespace quillmark::ui::testing {

// Answers the window's file dialogs from a queue of file names; a null name or an empty queue
// cancels.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> ChooseFileToOpen(QWidget* owner) override;
    std::optional<QString> ChooseFileToSave(QWidget* owner) override;
    // The table's answers come with the style of tableSaveStyles, the plain one when it is
    // empty.
    std::optional<TableFile> ChooseTableFileToSave(QWidget* owner) override;
    std::optional<QString> ChooseKeywordListToSave(QWidget* owner) override;
    std::optional<QString> ChooseProjectToSave(QWidget* owner) override;
    std::optional<QString> ChooseProjectToOpen(QWidget* owner) override;
    // The competitors' pages: each answer a list of files (empty cancels), a folder, a brief.
    QStringList ChoosePagesToOpen(QWidget* owner) override;
    std::optional<QString> ChoosePageFolder(QWidget* owner) override;
    std::optional<BriefFile> ChooseBriefToSave(QWidget* owner) override;

    // Answers the question before a file is replaced from replaceAnswers; yes when it is empty.
    bool ConfirmReplace(QWidget* owner, const QString& fileName) override;

    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QString> tableSaveAnswers;
    std::deque<QString> listSaveAnswers;
    std::deque<QString> projectSaveAnswers;
    std::deque<QString> projectOpenAnswers;
    std::deque<CsvStyle> tableSaveStyles;
    std::deque<QStringList> pagesAnswers;
    std::deque<QString> folderAnswers;
    std::deque<BriefFile> briefAnswers;
    std::deque<bool> replaceAnswers;
    int openCalls = 0;
    int saveCalls = 0;
    int tableSaveCalls = 0;
    int listSaveCalls = 0;
    int projectSaveCalls = 0;
    int projectOpenCalls = 0;
    QStringList replaceQuestions;  // the file names asked about
};

// Takes what the window hands to the system to open, instead of starting a program.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void Open(const QUrl& url) { urls.push_back(url); }
    std::vector<QUrl> urls;
};

// What a message box showed while an action ran.
struct ShownMessage {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    QStringList buttonTexts;
};

// Runs an action and answers the message boxes that it shows one after the other with the
// given buttons; what each showed. `waitForAll`: a box may also come after the action, as a
// worker's outcome does; waits for all of them (20 s at most).
std::vector<ShownMessage> RunAndAnswerMessages(const std::function<void()>& action,
                                               std::vector<QMessageBox::StandardButton> answers,
                                               bool waitForAll = false);
// Runs an action and answers the one message box that it shows, if any, with OK.
ShownMessage RunAndAnswerMessage(const std::function<void()>& action);
// The same for a box that may come after the action; waits for it.
ShownMessage AnswerMessageShownLater(const std::function<void()>& action);

// The real window on screen, with its dialogs answered by the test, URLs caught and a
// temporary folder for files.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Clicks a button, a check box or any widget in its middle.
    void Click(const char* name);
    // Types text into the focused widget one character at a time, Cyrillic and emoji included.
    void Type(QWidget* widget, const QString& text);
    // Lets pending events run, so the status line catches up.
    QString StatusText();

    // A file in the temporary folder with the given bytes; its full name.
    QString WriteFile(const QString& name, const std::string& bytes) const;
    static std::string ReadFile(const QString& fileName);

    // The results list as "word count" texts, in the order shown.
    std::vector<std::string> ResultRows() const;
    std::vector<Text> KeywordEntries() const;
    void SetKeywords(const std::vector<Text>& entries);
    void SelectKeywords(const std::vector<int>& rows);
    void SelectResultRows(const std::vector<int>& rows);
    void EnterText(const char* textBoxName, std::string_view cp1251);
    Text TextOf(const char* textBoxName) const;
    // Double click on a row of an item view, as a person makes it.
    void DoubleClickRow(QAbstractItemView* view, int row, Qt::MouseButton button = Qt::LeftButton);
    // Gives the keyboard focus to a widget the way a click would.
    void FocusOn(QWidget* widget);
    // Opens a widget's context menu as a right click does and chooses its action named
    // `actionName` (an object name) when it is enabled; the menu is closed either way. Whether
    // the action was there and enabled.
    bool ChooseFromContextMenu(const char* widgetName, const char* actionName);

    ProgramData data;
    ScriptedFileDialogs dialogs;
    UrlCatcher urls;
    std::unique_ptr<TForm1> form;
    QTemporaryDir folder;
};

}  // namespace quillmark::ui::testing
