#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "analysis/text_import.h"
#include "page/page_builder.h"
#include "page/page_encoding.h"
#include "project/project_state.h"
#include "text/encoding.h"
#include "text/text.h"

class QTimer;
class QLabel;
class QMenu;

namespace Ui {
class TForm1;
}

namespace quillmark::ui {

class AnalysisPage;
class CompetitorsPage;
class EditorWindow;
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

    // The editor window, one for the main window's life.
    EditorWindow& Editor() const;

    // The user's work as the window holds it, with what the session needs to know of it.
    struct Work {
        ProjectState state;
        bool any = false;      // anything beyond a fresh window (HoldsWork)
        bool unsaved = false;  // some of it exists nowhere else, not even in a project file
    };
    Work CurrentWork() const;
    // Whether a state holds work beyond what a fresh window holds.
    bool HoldsWork(const ProjectState& state) const;
    // Puts a state into the window, every page as it was; the keyword list's earlier lists
    // stay as they are.
    void RestoreWork(const ProjectState& state);

signals:
    // Some of the user's work changed: a text, a list, a field, an option.
    void WorkChanged();
    // The window closes for good (any question about the page has been answered).
    void Closing();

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
    void MemoTextVisibleTextClick(bool checked);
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
    void ListBoxKeywordsContextPopup(const QPoint& position);
    void SaveKeywordListClick();
    void RestoreKeywordListClick();
    void AddKeywordsFromFileClick();

    // Projects: the whole work in a file.
    void SaveProjectClick();
    void OpenProjectClick();

    // F1: the user's guide, at the part about the page shown.
    void ShowGuide();
    // Ctrl+E and the third page's "Открыть в редакторе": the editor window.
    void OpenEditor();

    // The page-building page.
    void TabSheet2Enter();
    void CheckBoxImportTextClick();
    void CheckBoxPageUtf8Click();
    void ButtonCreatePageClick();
    void ButtonSavePageClick();
    void ButtonPagePreviewClick();
    // The third page's "Взять в страницу": the page's title, description and keywords.
    void TakePageFields(const QString& title, const QString& description, const QString& keywords);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpWindow();
    void SetUpEditor();
    void ShowGuidePart(const QString& part);
    void SetUpResultsList();
    void ConnectHandlers();
    void SetUpEncodings();
    // Reads a text file into the text box (detecting its encoding unless one is chosen).
    void LoadTextFile(const QString& fileName, EncodingChoice choice);
    // Shows in the status bar what the last file was read in.
    void ShowFileEncoding(const ImportSummary& summary);
    void ShowFileEncoding(Encoding encoding, std::size_t replaced);
    void ShowFileEncoding(const QString& name, std::size_t replaced);
    // The count of characters written as references belongs to the text file read last: it
    // goes once the text box holds something else.
    void ForgetReplacedCount();
    PageEncoding ChosenPageEncoding() const;
    PageTemplate ChosenPageTemplate() const;

    std::vector<Text> KeywordEntries() const;
    std::vector<std::size_t> SelectedKeywordPositions() const;
    void AppendKeywords(std::span<const Text> entries);
    void RemoveKeywordPositions(std::span<const std::size_t> positions);
    void SetKeywords(std::span<const Text> entries);
    // Runs an action that replaces, empties or extends the keyword list and, when it changed
    // the list, keeps the list from before it for "Вернуть прежний список".
    void ChangeKeywordList(const std::function<void()>& action);

    // The parts of the user's work: tracking its changes, the project actions and shortcuts.
    void SetUpWork();
    void AddProjectActions(QMenu& menu);
    ProjectState CurrentState() const;
    AnalysisPage& Analysis() const;
    static std::int32_t ThresholdValue(const QString& text);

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
    EditorWindow* editor_ = nullptr;
    QLabel* statusEncoding_ = nullptr;
    // The file "Открыть Файл" read last and its encoding, for reading it again in another.
    QString textFileName_;
    Encoding textFileEncoding_ = Encoding::Windows1251;
    bool textFileIsDocument_ = false;  // a .docx or .odt, which says its own encoding
    // "Веб-страницы: только видимый текст", remembered across runs.
    bool visibleTextOnly_ = false;
    // The status bar has said that the analysis counts a page's scripts and styles.
    bool hiddenTextNoticeShown_ = false;
    AnalysisPage* analysisPage_ = nullptr;
    CompetitorsPage* competitorsPage_ = nullptr;
    // What the status bar's encoding panel names, and whether its count is the text box's.
    QString shownEncodingName_;
    bool shownCountIsTextFiles_ = false;
    PageEntryWatch* page2Entry_ = nullptr;
    // SaveDialog1's file name: the page saved last, which "Просмотр" opens.
    QString saveFileName_;
    // The file that the page was written to last.
    QString writtenFileName_;

    // The keyword list before each action that replaced, emptied or extended it, and right
    // after it; the last is undone first.
    struct KeywordListStep {
        std::vector<Text> before;
        std::vector<Text> after;
    };
    std::vector<KeywordListStep> keywordListSteps_;
    QString keywordListFileName_;  // the file the list was saved to last
    ProjectState fresh_;           // what a new window holds
    // What the window holds of a restored state without showing it (fields of newer versions),
    // to write back with the rest.
    ProjectState carried_;
    QString projectFileName_;       // the project saved or opened last
    bool workIsInProject_ = false;  // nothing changed since then
    bool restoring_ = false;
    // What tells of changes to the work, cut when the window goes.
    std::vector<QMetaObject::Connection> workConnections_;
};

}  // namespace quillmark::ui
