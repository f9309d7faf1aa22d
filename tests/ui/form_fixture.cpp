/*
 * Drives the real main window under test without a person or real system dialogs.
 * ScriptedFileDialogs hands each dialog the next answer queued by the test, and UrlCatcher records
 * the URLs the window would open. The FormTest helpers find widgets by object name, then click,
 * type, select and read them. Message boxes are answered by a zero-interval timer that looks for
 * the active modal box while an action runs. SetUp builds and shows the window with the fixture's
 * data and dialogs, and TearDown destroys it before removing the URL handlers.
 */
#include "form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ui/results_model.h"
#include "ui/text_box.h"

namespace quillmark::ui::testing {

namespace {

// Pops the next queued answer, treating an empty queue or a null QString as a cancel, so a test
// can queue QString() to cancel between real answers. For example, {"a.txt", QString()} gives
// "a.txt", then nullopt, then nullopt. The check is isNull, not isEmpty, so a non-null empty
// string "" still comes back as an answer.
std::optional<QString> TakeAnswer(std::deque<QString>& answers) {
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
}

}  // namespace

std::optional<QString> ScriptedFileDialogs::ChooseFileToOpen(QWidget* /*owner*/) {
    // Counted before the answer is taken, so a call that cancels on an empty queue still shows up
    // in openCalls.
    ++openCalls;
    return TakeAnswer(openAnswers);
}

std::optional<QString> ScriptedFileDialogs::ChooseFileToSave(QWidget* /*owner*/) {
    ++saveCalls;
    return TakeAnswer(saveAnswers);
}

std::optional<TableFile> ScriptedFileDialogs::ChooseTableFileToSave(QWidget* /*owner*/) {
    ++tableSaveCalls;
    CsvStyle style = CsvStyle::Rfc4180;
    // The style is popped on every call, even when the name then cancels, so the Nth style always
    // belongs to the Nth call. For example, styles {S1, S2} with names {QString(), "t.csv"} give a
    // cancel and then "t.csv" with S2.
    if (!tableSaveStyles.empty()) {
        style = tableSaveStyles.front();
        tableSaveStyles.pop_front();
    }
    const std::optional<QString> fileName = TakeAnswer(tableSaveAnswers);
    if (!fileName) return std::nullopt;
    return TableFile{*fileName, style};
}

std::optional<QString> ScriptedFileDialogs::ChooseKeywordListToSave(QWidget* /*owner*/) {
    ++listSaveCalls;
    return TakeAnswer(listSaveAnswers);
}

std::optional<QString> ScriptedFileDialogs::ChooseProjectToSave(QWidget* /*owner*/) {
    ++projectSaveCalls;
    return TakeAnswer(projectSaveAnswers);
}

std::optional<QString> ScriptedFileDialogs::ChooseProjectToOpen(QWidget* /*owner*/) {
    ++projectOpenCalls;
    return TakeAnswer(projectOpenAnswers);
}

QStringList ScriptedFileDialogs::ChoosePagesToOpen(QWidget* /*owner*/) {
    // An empty list stands for a cancel here, since a list of files has no null value.
    if (pagesAnswers.empty()) return {};
    QStringList files = pagesAnswers.front();
    pagesAnswers.pop_front();
    return files;
}

std::optional<QString> ScriptedFileDialogs::ChoosePageFolder(QWidget* /*owner*/) {
    return TakeAnswer(folderAnswers);
}

std::optional<BriefFile> ScriptedFileDialogs::ChooseBriefToSave(QWidget* /*owner*/) {
    if (briefAnswers.empty()) return std::nullopt;
    BriefFile file = briefAnswers.front();
    briefAnswers.pop_front();
    return file;
}

bool ScriptedFileDialogs::ConfirmReplace(QWidget* /*owner*/, const QString& fileName) {
    // The file name is recorded before answering, including when the queue is empty and the answer
    // defaults to yes.
    replaceQuestions.append(fileName);
    if (replaceAnswers.empty()) return true;
    const bool answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
}

void FormTest::SetUp() {
    // The temporary folder must exist before any test writes files into it with WriteFile.
    ASSERT_TRUE(folder.isValid());
    for (const char* scheme : {"file", "http", "https"}) {
        // "Open" names the Q_INVOKABLE slot of urls, so QDesktopServices::openUrl for these
        // schemes is recorded in urls.urls instead of starting a program.
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "Open");
    }
    form = std::make_unique<TForm1>(data, dialogs);
    form->show();
    form->activateWindow();
    // Clicks, keys and modal-box detection go to this window, so setup stops unless the window
    // became active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void FormTest::TearDown() {
    // The window is destroyed while the handlers still point at urls, and only then are the
    // handlers removed.
    form.reset();
    for (const char* scheme : {"file", "http", "https"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

void FormTest::Click(const char* name) {
    QWidget* widget = Find<QWidget>(name);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void FormTest::Type(QWidget* widget, const QString& text) {
    // A character beyond the Basic Multilingual Plane (an emoji) arrives as one key event, its
    // two UTF-16 units together, as a keyboard or an input method sends it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, pair ? 2 : 1),
                            Qt::NoModifier);
        if (pair) ++i;
    }
}

QString FormTest::StatusText() {
    // Pending events run first, so a status update queued by the last action is shown before the
    // text is read.
    QCoreApplication::processEvents();
    const auto* label =
        Find<QStatusBar>("StatusBar1")->findChild<QLabel*>(QStringLiteral("StatusText"));
    return label == nullptr ? QString() : label->text();
}

ShownMessage RunAndAnswerMessage(const std::function<void()>& action) {
    // Only one OK is queued, so only the first box is answered and any later box is left open.
    const std::vector<ShownMessage> shown = RunAndAnswerMessages(action, {QMessageBox::Ok});
    return shown.empty() ? ShownMessage{} : shown.front();
}

ShownMessage AnswerMessageShownLater(const std::function<void()>& action) {
    const std::vector<ShownMessage> shown = RunAndAnswerMessages(action, {QMessageBox::Ok}, true);
    return shown.empty() ? ShownMessage{} : shown.front();
}

std::vector<ShownMessage> RunAndAnswerMessages(const std::function<void()>& action,
                                               std::vector<QMessageBox::StandardButton> answers,
                                               bool waitForAll) {
    std::vector<ShownMessage> shown;
    // Looks for a box at every turn of the event loop, the loops of modal boxes included.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Answers a box once it is active and visible. After every queued answer is used, further
        // boxes are left alone.
        if (box == nullptr || !box->isVisible() || shown.size() >= answers.size()) return;
        ShownMessage message;
        message.shown = true;
        message.title = box->windowTitle();
        message.text = box->text();
        message.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) message.buttonTexts.append(button->text());
        message.buttonCount = static_cast<int>(message.buttonTexts.size());
        // A box takes the answer at the index of the boxes already answered: the third box gets
        // answers[2].
        const QMessageBox::StandardButton answer = answers[shown.size()];
        shown.push_back(message);
        QAbstractButton* button = box->button(answer);
        if (button != nullptr) {
            button->click();
        } else {
            // If the box has no button for the queued answer, rejecting it still closes the box,
            // so the action does not hang.
            box->reject();
        }
    });
    // Started before the action, so the timer also fires inside the nested event loop a modal box
    // runs.
    watcher.start();
    action();
    // One more pass catches a box that was posted while the action was returning.
    QCoreApplication::processEvents();
    if (waitForAll) {
        // Waits up to 20000 ms. A timeout records a failure, but the boxes seen so far are still
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == answers.size(); }, 20000));
    }
    return shown;
}

QString FormTest::WriteFile(const QString& name, const std::string& bytes) const {
    const QString fileName = folder.filePath(name);
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return fileName;
}

std::string FormTest::ReadFile(const QString& fileName) {
    QFile file(fileName);
    // A sentinel the tests can compare with EXPECT_EQ, instead of an empty string that a real
    // empty file would also give.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

std::vector<std::string> FormTest::ResultRows() const {
    const QAbstractItemModel& model = *Find<QTreeView>("ListViewAllWords")->model();
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Joins column 0 and column 1 with one space, for example "word 3".
        rows.push_back(model.index(row, 0).data().toString().toStdString() + " " +
                       model.index(row, 1).data().toString().toStdString());
    }
    return rows;
}

std::vector<Text> FormTest::KeywordEntries() const {
    const QListWidget& list = *Find<QListWidget>("ListBoxKeywords");
    std::vector<Text> entries;
    for (int row = 0; row < list.count(); ++row) entries.push_back(ToText(list.item(row)->text()));
    return entries;
}

void FormTest::SetKeywords(const std::vector<Text>& entries) {
    QListWidget& list = *Find<QListWidget>("ListBoxKeywords");
    list.clear();
    for (const Text& entry : entries) list.addItem(ToQString(entry));
}

void FormTest::SelectKeywords(const std::vector<int>& rows) {
    QListWidget& list = *Find<QListWidget>("ListBoxKeywords");
    list.clearSelection();
    for (const int row : rows) list.item(row)->setSelected(true);
}

void FormTest::SelectResultRows(const std::vector<int>& rows) {
    QTreeView& view = *Find<QTreeView>("ListViewAllWords");
    view.clearSelection();
    for (const int row : rows) {
        view.selectionModel()->select(view.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void FormTest::EnterText(const char* textBoxName, std::string_view cp1251) {
    SetExactText(*Find<QPlainTextEdit>(textBoxName), cp1251);
}

Text FormTest::TextOf(const char* textBoxName) const {
    return ExactText(*Find<QPlainTextEdit>(textBoxName));
}

void FormTest::DoubleClickRow(QAbstractItemView* view, int row, Qt::MouseButton button) {
    const QPoint point = view->visualRect(view->model()->index(row, 0)).center();
    // A single click comes first, because a real double click starts with a press and release.
    QTest::mouseClick(view->viewport(), button, {}, point);
    QTest::mouseDClick(view->viewport(), button, {}, point);
}

void FormTest::FocusOn(QWidget* widget) { widget->setFocus(Qt::MouseFocusReason); }

bool FormTest::ChooseFromContextMenu(const char* widgetName, const char* actionName) {
    QWidget* widget = Find<QWidget>(widgetName);
    if (widget == nullptr) return false;
    // Emits the signal directly instead of sending a right-click event. The handler is expected to
    // show its menu as a popup, which is picked up as the active popup once the signal returns.
    emit widget->customContextMenuRequested(QPoint(5, 5));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr) << widgetName;
    if (menu == nullptr) return false;
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(actionName));
    EXPECT_NE(action, nullptr) << actionName;
    // A missing action counts as not enabled, so nothing is triggered and the function returns
    // false.
    const bool enabled = action != nullptr && action->isEnabled();
    // Closed first, as a click on an item closes the menu before the item acts.
    menu->close();
    if (enabled) action->trigger();
    // Lets the work started by the action, and the menu's closing, run before the test checks
    // anything.
    QCoreApplication::processEvents();
    return enabled;
}

}  // namespace quillmark::ui::testing
