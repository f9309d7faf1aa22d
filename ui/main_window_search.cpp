// The handlers of the first page that fill the text box and the results list.
#include <QFile>
#include <QProgressBar>

#include "analysis/strip_tags.h"
#include "analysis/word_analysis.h"
#include "text/integer.h"
#include "text/line_list.h"
#include "ui/error_display.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/results_model.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {

// An emptied edit means 0; any other text must be an integer.
std::int32_t TForm1::ThresholdValue(const QString& text) {
    // Text that is not an integer makes StrToInt throw, so the handlers below leave the threshold
    // in data_ at its previous value. For example, "12" gives 12 and "" gives 0.
    return text.isEmpty() ? 0 : StrToInt(ToText(text));
}

void TForm1::ButtonOpenTextClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName = dialogs_.ChooseFileToOpen(this);
        // A cancelled dialog gives no name, and the text box stays as it was.
        if (!fileName) return;
        LoadTextFile(*fileName, std::nullopt);
    });
}

void TForm1::ButtonFindWordsClick() {
    RunHandler(this, [this] {
        // The list is cleared before the search. A search that throws therefore leaves the list
        // empty rather than showing the previous results.
        results_->Clear();
        QProgressBar* progressBar = ui_->ProgressBarFindKewords;
        // The thresholds come from data_, which the two edit handlers below keep in step, not from
        // the edits themselves. The callback moves the progress bar to each percentage the search
        // reports.
        const std::vector<ResultRow> rows = FindFrequentWordsInText(
            ExactText(*ui_->MemoText), data_.MinWordLength, data_.MinRepeats, data_.Analysis,
            [progressBar](int percent) { progressBar->setValue(percent); });
        results_->Append(rows);
    });
}

// The column is ignored: a click on either header sorts by the word, in CompareResultRows order.
void TForm1::ListViewAllWordsColumnClick(int /*column*/) {
    RunHandler(this, [this] { results_->SortRows(); });
}

void TForm1::EditWordLengthChange() {
    RunHandler(this, [this] { data_.MinWordLength = ThresholdValue(ui_->EditWordLength->text()); });
}

void TForm1::EditWordRepeatChange() {
    RunHandler(this, [this] { data_.MinRepeats = ThresholdValue(ui_->EditWordRepeat->text()); });
}

}  // namespace quillmark::ui
