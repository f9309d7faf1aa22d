#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "semantics/checks.h"
#include "semantics/semantic_analysis.h"
#include "ui/findings_model.h"

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class EditorWindow;
}

namespace quillmark::ui {

class BackgroundRunner;
class MapStrip;

// "Редактор текста": the first page's text in a large resizable window, with what the checks
// found marked in it. Its view shows the text box's own document, so an edit in either is in
// both at once and one undo history serves both; the marks are drawn in this view only.
//
// The checks run on a worker thread whenever the text changes while the window is shown; a
// newer text stops the run of an older one, whose outcome is never shown. Until the new
// outcome comes, marks move with the text around them, and a mark whose text was edited goes.
class EditorWindow : public QWidget {
    Q_OBJECT

public:
    using LexiconSource = std::function<std::shared_ptr<const semantics::Lexicon>()>;
    using SpellerSource = std::function<std::shared_ptr<const semantics::Speller>()>;

    // The text box and the keyword list are the first page's; they outlive the window.
    EditorWindow(QPlainTextEdit& textBox, QListWidget& keywords, LexiconSource lexicon,
                 QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Where the spelling dictionaries come from; the installed ones unless set.
    void SetSpellerSource(SpellerSource speller);

    // Shows the window (where it stood last time) and brings it to the front.
    void Open();

    // Marks every occurrence of a word or phrase in any form (a row of the third page);
    // an empty text takes the marks away.
    void MarkWord(const QString& text);

    // Whether the marks are of an older text than the one shown (a check is on its way).
    bool IsChecking() const { return checking_; }
    const std::vector<EditorFinding>& Findings() const { return findings_; }
    // The word or keyword marks: their places in the document.
    struct Span {
        int start = 0;
        int length = 0;
    };
    const std::vector<Span>& WordMarks() const { return wordMarks_; }

signals:
    // The marks of the text shown are up to date.
    void ChecksShown();
    // F1 in this window.
    void GuideRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Outcome;

    void SetUpPanel();
    void ConnectHandlers();
    void RestoreState();
    void SaveState() const;

    void ContentsChanged(int position, int removed, int added);
    void StartCheck();
    void ShowOutcome(const Outcome& outcome);
    std::shared_ptr<const semantics::Checker> CheckerToUse();

    // What the side panel, the marks and the map strip show, from findings_ and the choices.
    void ShowCounts();
    void ShowChosenCategory();
    void ShowReadability(const semantics::TextMetrics& metrics);
    void UpdateVisibleMarks();
    void UpdateMap();
    void UpdateWordMarks();
    void UpdateKeywordMarks();
    std::vector<Span> Occurrences(const std::vector<std::vector<QString>>& phrases);
    QString HeadwordOf(const QString& word);

    semantics::CheckCategory ChosenCategory() const;
    bool CategoryShown(semantics::CheckCategory category) const;
    // The shown finding at a document position, or null.
    const EditorFinding* FindingAt(int position) const;
    void SelectFinding(int row);
    void GoToFinding(bool forward);
    void MapPlaceChosen(double place);
    void ContextMenu(const QPoint& position);
    void ReplaceFragment(int start, int length, const QString& replacement);
    void SkipWord(const QString& word);
    void AddToDictionary(const QString& word);
    void DropSkippedWords();
    // The view of the document, made when the window shows and dropped when it hides.
    void MakeView();
    void DropView();

    std::unique_ptr<Ui::EditorWindow> ui_;
    QPlainTextEdit& textBox_;
    QListWidget& keywords_;
    LexiconSource lexiconSource_;
    SpellerSource spellerSource_;
    std::shared_ptr<const semantics::Lexicon> lexicon_;
    std::shared_ptr<const semantics::Speller> speller_;
    std::shared_ptr<const semantics::Checker> checker_;  // remade when the user's dictionary grows

    QPlainTextEdit* view_ = nullptr;
    FindingsModel* findingsModel_ = nullptr;
    MapStrip* map_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    std::array<QListWidgetItem*, semantics::kCheckCategories.size()> categoryItems_{};

    std::vector<EditorFinding> findings_;  // by place
    int longestFinding_ = 0;
    std::vector<Span> wordMarks_;  // of the chosen word, else of the keywords when asked
    QString chosenWord_;
    semantics::TextAnalysis analysis_;   // of the text the findings are of
    QHash<QString, QString> headwords_;  // by lower-case word, for analysis_
    QSet<QString> skipped_;              // "Пропустить": words of this session
    bool spellingNoticeShown_ = false;
    bool checking_ = false;
    bool restored_ = false;
    std::uint64_t generation_ = 0;

    std::unique_ptr<BackgroundRunner> runner_;  // last: stopped first
};

}  // namespace quillmark::ui
