// The handlers of the second page, which builds, saves and previews the page.
#include <QDesktopServices>
#include <QUrl>

#include "keywords/keyword_list.h"
#include "page/page_builder.h"
#include "page/page_encoding.h"
#include "text/error.h"
#include "text/line_list.h"
#include "ui/error_display.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_data.h"
#include "ui/questions.h"
#include "ui/save_file.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {

void TForm1::TabSheet2Enter() {
    RunHandler(this, [this] { SetExactText(*ui_->MemoKeywords, JoinKeywords(KeywordEntries())); });
}

void TForm1::CheckBoxImportTextClick() {
    RunHandler(this, [this] {
        // Either way the page text box loses what it held: Ctrl+Z brings it back.
        ReplaceTextUndoably(*ui_->MemoPageText, ui_->CheckBoxImportText->isChecked()
                                                    ? ExactText(*ui_->MemoText)
                                                    : Text());
    });
}

void TForm1::CheckBoxPageUtf8Click() {
    RunHandler(this, [this] {
        // The page shown says what it will be saved in.
        const Text code = ExactText(*ui_->MemoHTMLCode);
        const Text declared = DeclarePageCharset(code, ChosenPageEncoding());
        if (declared != code) ReplaceTextUndoably(*ui_->MemoHTMLCode, declared);
    });
}

void TForm1::ButtonCreatePageClick() {
    RunHandler(this, [this] {
        const LineList pageTextLines = TextBoxLines(*ui_->MemoPageText);
        BuildPage(ToText(ui_->EditPageTitle->text()), ExactText(*ui_->MemoKeywords),
                  ToText(ui_->EditDescription->text()), pageTextLines, ToText(windowTitle()),
                  ToText(ui_->LabelSite->text()), data_.PageLines);
        ReplaceTextUndoably(*ui_->MemoHTMLCode,
                            DeclarePageCharset(JoinLines(data_.PageLines), ChosenPageEncoding()));
        ui_->ButtonSavePage->setEnabled(true);
    });
}

void TForm1::ButtonSavePageClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName =
            ChooseFileToWrite(this, dialogs_, &FileDialogs::ChooseFileToSave, writtenFileName_);
        if (fileName) {
            saveFileName_ = *fileName;
            WriteWholeFile(saveFileName_,
                           PageBytes(ExactText(*ui_->MemoHTMLCode), ChosenPageEncoding()));
            writtenFileName_ = saveFileName_;
            ui_->MemoHTMLCode->document()->setModified(false);
        }
        ui_->ButtonPagePreview->setEnabled(true);
    });
}

bool TForm1::PageIsUnsaved() const {
    // Before the first "Создать" the box holds no page that could be saved.
    return ui_->ButtonSavePage->isEnabled() && ui_->MemoHTMLCode->document()->isModified();
}

bool TForm1::MayClose() {
    if (!PageIsUnsaved()) return true;
    switch (AskToSaveChanges(this)) {
        case QMessageBox::Save:
            // A cancelled or failed save keeps the window open.
            ButtonSavePageClick();
            return !PageIsUnsaved();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

void TForm1::ButtonPagePreviewClick() {
    RunHandler(this, [this] {
        // No page saved yet: there is nothing to open.
        if (saveFileName_.isEmpty()) return;
        // The desktop reports whether a viewer started; a page that stays unseen is an error.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(saveFileName_)))
            throw Error("Cannot start a viewer for file " + saveFileName_.toStdString());
    });
}

}  // namespace quillmark::ui
