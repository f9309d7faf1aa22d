// The handlers of the keyword list on the first page.
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "analysis/text_import.h"
#include "keywords/keyword_list.h"
#include "text/codepage.h"
#include "text/line_list.h"
#include "ui/error_display.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/results_model.h"
#include "ui/save_file.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {
namespace {

// Beyond this many removals rebuilding the list is cheaper than taking items out one by one.
constexpr std::size_t kMostSingleRemovals = 64;
// How many earlier lists "Вернуть прежний список" can bring back.
constexpr std::size_t kMostKeywordListSteps = 50;

// A keyword file: one entry a line, no markup stripped whatever its name.
ImportedText ReadKeywordFile(const QString& fileName) {
    // Reads with Markup::None, so an entry such as "<b>" stays as written even in a file named
    // .html; the result carries the lines, the encoding found and the count of replaced
    // characters, which the callers pass to ShowFileEncoding.
    return ImportText({QFile::encodeName(fileName).toStdString()}, {.markup = Markup::None});
}

}  // namespace

// Copies every row's text in list order, so an empty list gives an empty vector; ChangeKeywordList
// compares two of these copies to tell whether an action changed anything.
std::vector<Text> TForm1::KeywordEntries() const {
    const QListWidget& list = *ui_->ListBoxKeywords;
    std::vector<Text> entries;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (int row = 0; row < list.count(); ++row) entries.push_back(ToText(list.item(row)->text()));
    return entries;
}

std::vector<std::size_t> TForm1::SelectedKeywordPositions() const {
    std::vector<std::size_t> positions;
    for (const QModelIndex& index : ui_->ListBoxKeywords->selectionModel()->selectedIndexes()) {
        positions.push_back(static_cast<std::size_t>(index.row()));
    }
    // The selection model's order need not follow the rows; sorting lets ButtonRemoveClick copy
    // the removed entries into ScratchList in list order.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Adds all entries in one addItems call and keeps duplicates.
void TForm1::AppendKeywords(std::span<const Text> entries) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const Text& entry : entries) items.append(ToQString(entry));
    ui_->ListBoxKeywords->addItems(items);
}

// Every caller removes all selected entries, so the entries that stay are all unselected.
void TForm1::RemoveKeywordPositions(std::span<const std::size_t> positions) {
    std::vector<std::size_t> doomed(positions.begin(), positions.end());
    std::sort(doomed.begin(), doomed.end());
    // Duplicate positions are dropped so that no row is taken twice.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    if (doomed.empty()) return;
    QListWidget& list = *ui_->ListBoxKeywords;
    if (doomed.size() <= kMostSingleRemovals) {
        // Taking from the highest position down keeps lower positions valid: with {1, 3}, taking 3
        // first leaves row 1 in place, while taking 1 first would move the old row 3 to row 2.
        for (auto position = doomed.rbegin(); position != doomed.rend(); ++position) {
            delete list.takeItem(static_cast<int>(*position));
        }
        return;
    }
    // For more than 64 positions the list is copied, RemoveEntries drops the positions from the
    // copy, and the list is cleared and filled again in one call.
    std::vector<Text> entries = KeywordEntries();
    RemoveEntries(entries, doomed);
    list.clear();
    AppendKeywords(entries);
}

void TForm1::ButtonAddClick() {
    RunHandler(this, [this] {
        const std::vector<int> selected =
            SelectedRowsInOrder(*ui_->ListViewAllWords->selectionModel());
        std::vector<Text> words;
        words.reserve(selected.size());
        for (const int row : selected) words.push_back(results_->Row(row).word);
        // This runs outside ChangeKeywordList, so the addition is not kept as a step for "Вернуть
        // прежний список".
        AppendKeywords(words);
    });
}

void TForm1::ListViewAllWordsDblClick() { ButtonAddClick(); }

void TForm1::EditAddKeywordKeyDown(int key) {
    // Only Return and Enter act; any other key leaves the field as typed.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    RunHandler(this, [this] {
        const Text entry = ToText(ui_->EditAddKeyword->text());
        AppendKeywords({&entry, 1});
        ui_->EditAddKeyword->clear();
    });
}

void TForm1::SetKeywords(std::span<const Text> entries) {
    ui_->ListBoxKeywords->clear();
    AppendKeywords(entries);
}

void TForm1::ChangeKeywordList(const std::function<void()>& action) {
    // An action that leaves the list as it was records nothing; once 50 steps are kept, the oldest
    // is dropped before the new one is added.
    KeywordListStep step{KeywordEntries(), {}};
    action();
    step.after = KeywordEntries();
    if (step.after == step.before) return;
    if (keywordListSteps_.size() == kMostKeywordListSteps) {
        keywordListSteps_.erase(keywordListSteps_.begin());
    }
    keywordListSteps_.push_back(std::move(step));
}

void TForm1::ButtonRemoveClick() {
    RunHandler(this, [this] {
        const std::vector<Text> entries = KeywordEntries();
        const std::vector<std::size_t> selected = SelectedKeywordPositions();
        data_.ScratchList.clear();
        // ScratchList gets the removed entries before the list changes, while the positions still
        // index the snapshot.
        for (const std::size_t position : selected) data_.ScratchList.push_back(entries[position]);
        ChangeKeywordList(
            [&] { RemoveKeywordPositions(EntriesEqualToSelected(entries, selected)); });
    });
}

void TForm1::ListBoxKeywordsDblClick() {
    RunHandler(this, [this] {
        // Unlike the button, this removes exactly the selected rows and leaves ScratchList as it
        // was.
        ChangeKeywordList([this] { RemoveKeywordPositions(SelectedKeywordPositions()); });
    });
}

void TForm1::ButtonOpenKeywordsClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName = dialogs_.ChooseFileToOpen(this);
        if (!fileName) return;
        // Read the file before the list is emptied: a file that cannot be read keeps the list.
        ImportedText imported = ReadKeywordFile(*fileName);
        data_.ScratchList = std::move(imported.lines);
        // The file's lines replace the whole list as one step, and the status bar then names the
        // file's encoding.
        ChangeKeywordList([this] { SetKeywords(data_.ScratchList); });
        ShowFileEncoding(imported.encoding, imported.replaced);
    });
}

void TForm1::ListBoxKeywordsContextPopup(const QPoint& position) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuKeywords"));
    // The menu is deleted once closed, so each popup is built anew and the enabled states reflect
    // the list at that moment.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each action gets an object name, so scripts and tests can find it; a disabled action stays
    // in the menu.
    const auto add = [this, menu](const char* name, const QString& text, bool enabled,
                                  void (TForm1::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
    };
    add("ActionSaveKeywordList", QStringLiteral("Сохранить список…"),
        ui_->ListBoxKeywords->count() > 0, &TForm1::SaveKeywordListClick);
    add("ActionRestoreKeywordList", QStringLiteral("Вернуть прежний список"),
        !keywordListSteps_.empty(), &TForm1::RestoreKeywordListClick);
    add("ActionAddKeywordsFromFile", QStringLiteral("Добавить из файла…"), true,
        &TForm1::AddKeywordsFromFileClick);
    menu->popup(ui_->ListBoxKeywords->viewport()->mapToGlobal(position));
}

void TForm1::SaveKeywordListClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName = ChooseFileToWrite(
            this, dialogs_, &FileDialogs::ChooseKeywordListToSave, keywordListFileName_);
        if (!fileName) return;
        // One keyword a line, in UTF-8: "Вставить из файла" reads it back as it was.
        std::string bytes;
        // Each entry is turned from windows-1251 to UTF-8 and ended with '\n', so the last line
        // ends with a newline too.
        for (const Text& entry : KeywordEntries()) {
            AppendCp1251AsUtf8(entry, bytes);
            bytes += '\n';
        }
        WriteWholeFile(*fileName, bytes);
        // The name is kept only after WriteWholeFile returns.
        keywordListFileName_ = *fileName;
    });
}

void TForm1::RestoreKeywordListClick() {
    RunHandler(this, [this] {
        if (keywordListSteps_.empty()) return;
        // The step comes off the history before the list is set, and setting it is not recorded,
        // so repeated restores walk back through older steps.
        const KeywordListStep step = std::move(keywordListSteps_.back());
        keywordListSteps_.pop_back();
        SetKeywords(ListBeforeAction(step.before, step.after, KeywordEntries()));
    });
}

void TForm1::AddKeywordsFromFileClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName = dialogs_.ChooseFileToOpen(this);
        if (!fileName) return;
        // Read as "Вставить из файла" reads, but the list keeps its entries.
        const ImportedText imported = ReadKeywordFile(*fileName);
        ChangeKeywordList(
            [this, &imported] { AppendKeywords(NewEntries(KeywordEntries(), imported.lines)); });
        ShowFileEncoding(imported.encoding, imported.replaced);
    });
}

}  // namespace quillmark::ui
