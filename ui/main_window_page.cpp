// The handlers of the second page, which builds, saves and previews the page.
#include <QDesktopServices>
#include <QUrl>
#include <set>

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

void TForm1::TakePageFields(const QString& title, const QString& description,
                            const QString& keywords) {
    RunHandler(this, [&] {
        ui_->EditPageTitle->setText(title);
        ui_->EditDescription->setText(description);
        // The keyword list is what the keywords box is made of: the page's keywords join it,
        // each once.
        const std::vector<Text> entries = KeywordEntries();
        std::set<Text> present(entries.begin(), entries.end());
        std::vector<Text> added;
        for (const QString& keyword : keywords.split(QLatin1Char(','))) {
            const Text entry = ToText(keyword.trimmed());
            if (!entry.empty() && present.insert(entry).second) added.push_back(entry);
        }
        AppendKeywords(added);
    });
}

void TForm1::CheckBoxImportTextClick() {
    RunHandler(this, [this] {
        // Either way the page text box loses what it held: Ctrl+Z brings it back.
        ReplaceTextUndoably(*ui_->MemoPageText, ui_->CheckBoxImportText->isChecked()
                                                    ? ExactString(*ui_->MemoText)
                                                    : QString());
    });
}

void TForm1::CheckBoxPageUtf8Click() {
    RunHandler(this, [this] {
        // The page shown is the page as it will be saved: its declaration names the encoding, a
        // windows-1251 page shows references for the characters it lacks, a UTF-8 page the
        // characters themselves.
        const PageEncoding encoding = ChosenPageEncoding();
        const QString code = ExactString(*ui_->MemoHTMLCode);
        const Text page = DeclarePageCharset(ToText(code), encoding);
        const QString shown =
            encoding == PageEncoding::Utf8 ? ToQString(page) : ToQStringKeepingReferences(page);
        if (shown != code) ReplaceTextUndoably(*ui_->MemoHTMLCode, shown);
    });
}

PageTemplate TForm1::ChosenPageTemplate() const {
    return ui_->CheckBoxPageHtml5->isChecked() ? PageTemplate::Html5 : PageTemplate::Classic;
}

void TForm1::ButtonCreatePageClick() {
    RunHandler(this, [this] {
        // Each text in the page's encoding: a UTF-8 page keeps the characters as typed.
        const PageEncoding encoding = ChosenPageEncoding();
        const auto pageText = [encoding](const QString& text) {
            return ToPageText(text, encoding);
        };
        const std::string title = pageText(ui_->EditPageTitle->text());
        const std::string keywords = pageText(ExactString(*ui_->MemoKeywords));
        const std::string description = pageText(ui_->EditDescription->text());
        const LineList textLines = SplitLines(pageText(ExactString(*ui_->MemoPageText)));
        const std::string caption = pageText(windowTitle());
        const std::string homePage = pageText(ui_->LabelSite->text());
        BuildPage(ChosenPageTemplate(), encoding,
                  {title, keywords, description, textLines, caption, homePage}, data_.PageLines);
        ReplaceTextUndoably(*ui_->MemoHTMLCode, FromPageText(JoinLines(data_.PageLines), encoding));
        ui_->ButtonSavePage->setEnabled(true);
        // The page is made of what the boxes hold now, not of the file read last.
        ForgetReplacedCount();
    });
}

void TForm1::ButtonSavePageClick() {
    RunHandler(this, [this] {
        const std::optional<QString> fileName =
            ChooseFileToWrite(this, dialogs_, &FileDialogs::ChooseFileToSave, writtenFileName_);
        if (fileName) {
            saveFileName_ = *fileName;
            WriteWholeFile(saveFileName_,
                           ToPageText(ExactString(*ui_->MemoHTMLCode), ChosenPageEncoding()));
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
