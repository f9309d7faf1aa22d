// The user's work as one state: read from the window and put back into it (for the session and
// for project files), its changes followed, and the project actions.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextDocument>

#include "project/project_json.h"
#include "project/work.h"
#include "text/error.h"
#include "ui/analysis_page.h"
#include "ui/competitors_page.h"
#include "ui/error_display.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/questions.h"
#include "ui/results_model.h"
#include "ui/save_file.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {
namespace {

// These sequences are bound as the window's shortcuts in SetUpWork and shown as menu text by
// AddProjectActions, so the two always agree.
const QKeySequence kSaveProjectKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
const QKeySequence kOpenProjectKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_O);

// Sets a threshold edit without its handler, which would show an error for a text that is no
// number; the threshold follows only a number.
void RestoreThreshold(QLineEdit& edit, const Text& text, std::int32_t& threshold,
                      std::int32_t (*value)(const QString&)) {
    // The blocker also keeps this edit's textChanged from reaching the change watch set up in
    // SetUpWork. RestoreWork sends its single WorkChanged at the end instead.
    const QSignalBlocker quiet(edit);
    edit.setText(ToQString(text));
    try {
        // The value is read back from the edit rather than from the text, so the threshold matches
        // what the edit shows. Restoring an empty text sets it to 0.
        threshold = value(edit.text());
    } catch (const Error&) {
        // The threshold keeps its value, as when such a text is typed.
    }
}

}  // namespace

void TForm1::SetUpWork() {
    ui_->ListBoxKeywords->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->ListBoxKeywords, &QWidget::customContextMenuRequested, this,
            &TForm1::ListBoxKeywordsContextPopup);

    // Any watched change marks the work as no longer the saved project's, except changes
    // RestoreWork makes itself while restoring_ is set. WorkChanged is emitted either way.
    const auto changed = [this] {
        if (!restoring_) workIsInProject_ = false;
        emit WorkChanged();
    };
    // This takes a sender and a signal of its class and records each connection made in
    // workConnections_.
    const auto watch = [this, &changed](const auto* sender, auto signal) {
        workConnections_.push_back(connect(sender, signal, this, changed));
    };
    for (QPlainTextEdit* box :
         {ui_->MemoText, ui_->MemoKeywords, ui_->MemoPageText, ui_->MemoHTMLCode}) {
        // Both signals are watched: contentsChanged for typed text, and modificationChanged for
        // the modified flag, which CurrentState stores as edited or saved.
        watch(box->document(), &QTextDocument::contentsChanged);
        watch(box->document(), &QTextDocument::modificationChanged);
    }
    for (QLineEdit* edit :
         {ui_->EditWordLength, ui_->EditWordRepeat, ui_->EditPageTitle, ui_->EditDescription}) {
        watch(edit, &QLineEdit::textChanged);
    }
    for (QCheckBox* box : {ui_->CheckBoxImportText, ui_->CheckBoxPageUtf8}) {
        watch(box, &QCheckBox::toggled);
    }
    // The cast gives both models the same pointer type, so they can share one initializer list.
    for (QAbstractItemModel* model :
         {static_cast<QAbstractItemModel*>(results_), ui_->ListBoxKeywords->model()}) {
        // Every kind of model change is watched, so insertions, removals, resets, edits in place
        // and reorderings of either list all count as changes.
        watch(model, &QAbstractItemModel::rowsInserted);
        watch(model, &QAbstractItemModel::rowsRemoved);
        watch(model, &QAbstractItemModel::rowsMoved);
        watch(model, &QAbstractItemModel::modelReset);
        watch(model, &QAbstractItemModel::dataChanged);
        watch(model, &QAbstractItemModel::layoutChanged);
    }
    watch(&Analysis(), &AnalysisPage::OptionsEdited);
    watch(competitorsPage_, &CompetitorsPage::PagesEdited);

    // The shortcuts are children of the window, which owns them.
    connect(new QShortcut(kSaveProjectKeys, this), &QShortcut::activated, this,
            &TForm1::SaveProjectClick);
    connect(new QShortcut(kOpenProjectKeys, this), &QShortcut::activated, this,
            &TForm1::OpenProjectClick);

    // This is taken last, once every control is set up. fresh_ holds the untouched window's state
    // and is passed alongside later states to HoldsWork and HoldsUnsavedWork.
    fresh_ = CurrentState();
}

void TForm1::AddProjectActions(QMenu& menu) {
    menu.addSeparator();
    // The keys are the window's own shortcuts; the menu only names them.
    const auto add = [this, &menu](const char* name, const QString& text, const QKeySequence& keys,
                                   void (TForm1::*handler)()) {
        // After the tab, the menu shows the key text in its shortcut column. The action itself
        // gets no shortcut, so the keys are not bound twice.
        QAction* action =
            menu.addAction(text + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    add("ActionSaveProject", QStringLiteral("Сохранить проект…"), kSaveProjectKeys,
        &TForm1::SaveProjectClick);
    add("ActionOpenProject", QStringLiteral("Открыть проект…"), kOpenProjectKeys,
        &TForm1::OpenProjectClick);
}

// Precondition: the window has an AnalysisPage descendant. The first one findChild finds is used.
AnalysisPage& TForm1::Analysis() const { return *findChild<AnalysisPage*>(); }

ProjectState TForm1::CurrentState() const {
    // The state starts from carried_, so unknownFields kept by RestoreWork from the last opened
    // project are written out again on the next save.
    ProjectState state = carried_;

    SourceState& source = state.source;
    source.text = ExactText(*ui_->MemoText);
    source.fileName.bytes = textFileName_.toStdString();
    // An encoding is recorded only together with a file name. On restore, an empty or unknown name
    // falls back to Windows1251.
    source.encoding.bytes =
        textFileName_.isEmpty() ? std::string() : std::string(EncodingName(textFileEncoding_));
    source.edited = ui_->MemoText->document()->isModified();
    // The thresholds are kept as the edits' raw text, not as the numbers in data_, so a half-typed
    // non-number comes back exactly as it was.
    source.minWordLength = ToText(ui_->EditWordLength->text());
    source.minRepeats = ToText(ui_->EditWordRepeat->text());
    source.results.clear();
    source.results.reserve(static_cast<std::size_t>(results_->rowCount()));
    for (int row = 0; row < results_->rowCount(); ++row)
        source.results.push_back(results_->Row(row));

    state.keywords = KeywordEntries();

    PageState& page = state.page;
    page.title = ToText(ui_->EditPageTitle->text());
    page.keywords = ExactText(*ui_->MemoKeywords);
    page.description = ToText(ui_->EditDescription->text());
    page.text = ExactText(*ui_->MemoPageText);
    page.copyText = ui_->CheckBoxImportText->isChecked();
    page.utf8 = ui_->CheckBoxPageUtf8->isChecked();
    page.html = ExactText(*ui_->MemoHTMLCode);
    // These enabled states record whether the page was built and can be previewed. RestoreWork
    // sets the buttons back from them.
    page.built = ui_->ButtonSavePage->isEnabled();
    page.previewable = ui_->ButtonPagePreview->isEnabled();
    page.savedFileName.bytes = writtenFileName_.toStdString();
    // saved is the inverse of the HTML box's modified flag, and RestoreWork inverts it back.
    page.saved = !ui_->MemoHTMLCode->document()->isModified();

    state.analysis = Analysis().Options();
    state.competitors.clear();
    for (const QString& file : competitorsPage_->PageFiles())
        state.competitors.push_back({.address = {file.toStdString()}});
    return state;
}

TForm1::Work TForm1::CurrentWork() const {
    Work work{CurrentState()};
    // any means the state holds work compared with fresh_. unsaved additionally needs
    // workIsInProject_ to be false: a project save sets that flag, and any later change the user
    // makes clears it.
    work.any = HoldsWork(work.state);
    work.unsaved = !workIsInProject_ && HoldsUnsavedWork(work.state, fresh_);
    return work;
}

bool TForm1::HoldsWork(const ProjectState& state) const {
    return quillmark::HoldsWork(state, fresh_);
}

void TForm1::RestoreWork(const ProjectState& state) {
    // restoring_ keeps the many change signals below from clearing workIsInProject_. It is cleared
    // just before the single WorkChanged at the end.
    restoring_ = true;
    // All other fields are rebuilt from the controls below. Only unknownFields, which no control
    // shows, is carried over to the next CurrentState.
    carried_ = {};
    carried_.unknownFields = state.unknownFields;

    const SourceState& source = state.source;
    SetExactText(*ui_->MemoText, source.text);
    // The flag is set after the text, so it overrides whatever SetExactText did to it.
    ui_->MemoText->document()->setModified(source.edited);
    textFileName_ = QString::fromStdString(source.fileName.bytes);
    textFileEncoding_ = EncodingNamed(source.encoding.bytes).value_or(Encoding::Windows1251);
    // Without a file name there is no encoding to show, so the status field is emptied.
    if (textFileName_.isEmpty()) {
        statusEncoding_->clear();
    } else {
        ShowFileEncoding(textFileEncoding_, 0);
    }
    RestoreThreshold(*ui_->EditWordLength, source.minWordLength, data_.MinWordLength,
                     &TForm1::ThresholdValue);
    RestoreThreshold(*ui_->EditWordRepeat, source.minRepeats, data_.MinRepeats,
                     &TForm1::ThresholdValue);
    // The rows go back in their saved order, which may be a sorted order.
    results_->Clear();
    results_->Append(source.results);

    SetKeywords(state.keywords);

    const PageState& page = state.page;
    ui_->EditPageTitle->setText(ToQString(page.title));
    SetExactText(*ui_->MemoKeywords, page.keywords);
    ui_->EditDescription->setText(ToQString(page.description));
    SetExactText(*ui_->MemoPageText, page.text);
    {
        // The box is restored as it was, not copied again.
        const QSignalBlocker quiet(ui_->CheckBoxImportText);
        ui_->CheckBoxImportText->setChecked(page.copyText);
    }
    ui_->CheckBoxPageUtf8->setChecked(page.utf8);
    SetExactText(*ui_->MemoHTMLCode, page.html);
    // The inverse of how CurrentState recorded it: a page that was saved is restored as
    // unmodified.
    ui_->MemoHTMLCode->document()->setModified(!page.saved);
    ui_->ButtonSavePage->setEnabled(page.built);
    ui_->ButtonPagePreview->setEnabled(page.previewable);
    writtenFileName_ = QString::fromStdString(page.savedFileName.bytes);
    saveFileName_ = writtenFileName_;

    Analysis().SetOptions(state.analysis);
    QStringList competitors;
    for (const CompetitorPage& page : state.competitors)
        competitors.append(QString::fromStdString(page.address.bytes));
    competitorsPage_->SetPageFiles(competitors);
    restoring_ = false;
    // There is one WorkChanged for the whole restore. Session starts its save timer from it.
    emit WorkChanged();
}

void TForm1::SaveProjectClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName =
            ChooseFileToWrite(this, dialogs_, &FileDialogs::ChooseProjectToSave, projectFileName_);
        if (!fileName) return;
        // If the write throws, RunHandler receives the error and neither field below changes.
        // OpenProjectClick relies on this to tell a failed or cancelled save from one that
        // succeeded.
        WriteWholeFile(*fileName, ProjectJson(CurrentState()));
        projectFileName_ = *fileName;
        workIsInProject_ = true;
    });
}

void TForm1::OpenProjectClick() {
    RunHandler(this, [this] {
        // Work that exists nowhere else is not given up without a question.
        if (CurrentWork().unsaved) {
            // A box closed without a choice, or Cancel, returns here and nothing is opened.
            switch (AskToSaveWork(this)) {
                case QMessageBox::Save:
                    SaveProjectClick();
                    // workIsInProject_ was false before the save, since unsaved required it. It is
                    // still false if the save dialog was cancelled or the write failed, so nothing
                    // is opened then.
                    if (!workIsInProject_) return;
                    break;
                case QMessageBox::Discard:
                    break;
                default:
                    return;
            }
        }
        const std::optional<QString> fileName = dialogs_.ChooseProjectToOpen(this);
        if (!fileName) return;
        // Read whole first: a file that cannot be read changes nothing.
        const ProjectState state = ReadProjectFile(QFile::encodeName(*fileName).toStdString());
        ChangeKeywordList([this, &state] { RestoreWork(state); });
        // This is set only after RestoreWork, so the opened project counts as saved work.
        projectFileName_ = *fileName;
        workIsInProject_ = true;
    });
}

}  // namespace quillmark::ui
