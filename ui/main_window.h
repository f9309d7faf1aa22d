#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "page/page_encoding.h"
#include "text/encoding.h"
#include "text/text.h"

class QTimer;
class QLabel;

namespace Ui {
class TForm1;
}

namespace quillmark::ui {

class FileDialogs;
class GuideWindow;
class PageEntryWatch;
class ResultsModel;
struct ProgramData;

// The main window: the search page, the page-building page and the status line. Every
// handler runs through RunHandler, so an error is shown and never leaves the handler.
//
// TForm1, its controls' names and its handlers' names (ButtonFindWordsClick, Timer1Timer, ...)
// are this window's established names, kept as users' scripts and our tests know them; the
// handlers live in main_window_*.cpp by the part of the window they serve. Classes added
// beside it (the third page, the models, the seams) follow the project's own style.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1(ProgramData& data, FileDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

public slots:
    // The window and its status line.
    void FormCreate();
    void FormClose();
    void Timer1Timer();
    void LabelSiteMouseDown();
    void LabelSiteMouseMove();
    void TabSheet1MouseMove();

    // The search page.
    void ButtonOpenTextClick();
    void MemoTextContextPopup(const QPoint& position);
    void MemoTextEncodingClick(quillmark::Encoding encoding);
    void ButtonFindWordsClick();
    void ListViewAllWordsColumnClick(int column);
    void EditWordLengthChange();
    void EditWordRepeatChange();

    // The keyword list.
    void ButtonAddClick();
    void ListViewAllWordsDblClick();
    void EditAddKeywordKeyDown(int key);
    void ButtonRemoveClick();
    void ListBoxKeywordsDblClick();
    void ButtonOpenKeywordsClick();

    // F1: the user's guide, at the part about the page shown.
    void ShowGuide();

    // The page-building page.
    void TabSheet2Enter();
    void CheckBoxImportTextClick();
    void CheckBoxPageUtf8Click();
    void ButtonCreatePageClick();
    void ButtonSavePageClick();
    void ButtonPagePreviewClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpWindow();
    void SetUpResultsList();
    void ConnectHandlers();
    void SetUpEncodings();
    // Reads a text file into the text box (detecting its encoding unless one is chosen).
    void LoadTextFile(const QString& fileName, EncodingChoice choice);
    // Shows in the status bar what the last file was read in.
    void ShowFileEncoding(Encoding encoding, std::size_t replaced);
    PageEncoding ChosenPageEncoding() const;

    std::vector<Text> KeywordEntries() const;
    std::vector<std::size_t> SelectedKeywordPositions() const;
    void AppendKeywords(std::span<const Text> entries);
    void RemoveKeywordPositions(std::span<const std::size_t> positions);

    // Whether saving to this file replaces one that the page was not saved to last.
    bool ReplacesAnotherFile(const QString& fileName) const;
    // The HTML code box holds a page created or edited since it was saved last.
    bool PageIsUnsaved() const;
    // Asks about an unsaved page before the window closes; false keeps the window open.
    bool MayClose();

    std::unique_ptr<Ui::TForm1> ui_;
    ProgramData& data_;
    FileDialogs& dialogs_;
    ResultsModel* results_ = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* statusText_ = nullptr;
    GuideWindow* guide_ = nullptr;  // made on the first F1
    QLabel* statusEncoding_ = nullptr;
    // The file "Открыть Файл" read last and its encoding, for reading it again in another.
    QString textFileName_;
    Encoding textFileEncoding_ = Encoding::Windows1251;
    PageEntryWatch* page2Entry_ = nullptr;
    // SaveDialog1's file name: the page saved last, which "Просмотр" opens.
    QString saveFileName_;
    // The file that the page was written to last.
    QString writtenFileName_;
};

}  // namespace quillmark::ui
