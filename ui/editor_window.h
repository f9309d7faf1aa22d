#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "semantics/checks.h"
#include "semantics/semantic_analysis.h"
#include "ui/editor_checks.h"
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
// The checks run on worker threads while the window is shown. When it opens, and when most of
// the text is new, the whole text is analysed and checked; after a keystroke only the edited
// paragraphs are checked, against the analysis of the whole text kept from before, and once the
// typing pauses the whole text is analysed and checked again (what depends on all of it: the
// groups that tell repeats, the readability). Until an outcome comes, marks move with the text
// around them and a mark whose text was edited goes; an outcome of an older text is moved to
// the text shown the same way, and what was edited since is checked again.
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
    // Whether the whole text's analysis (readability, the groups of repeats) is of an older
    // text than the one shown: it is made again once the typing pauses.
    bool IsWholeTextPending() const {
        return wholeVersion_.has_value() || analysisVersion_ != edits_.Version();
    }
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
    // Checks the edited paragraphs, or the whole text when there is no analysis of it yet or
    // most of it is new.
    void StartCheck();
    void StartWholeCheck();
    using CheckTask = std::function<void(Outcome&, const EditorLines&, std::stop_token)>;
    // Runs `check` of the lines of the text's `version` on `runner`; its outcome is shown
    // unless a newer check stopped it.
    void RunCheck(BackgroundRunner& runner, std::uint64_t version, bool whole, EditorLines lines,
                  CheckTask check);
    void ShowOutcome(Outcome& outcome);
    // Forgets the edits that no outcome on its way needs.
    void ForgetOldEdits();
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
    QTimer* wholeTimer_ = nullptr;  // the pause in typing after which the whole text is checked
    std::array<QListWidgetItem*, semantics::kCheckCategories.size()> categoryItems_{};

    std::vector<EditorFinding> findings_;  // by place
    int longestFinding_ = 0;
    std::vector<Span> wordMarks_;  // of the chosen word, else of the keywords when asked
    QString chosenWord_;
    semantics::TextAnalysis analysis_;  // of the whole text, as it was at analysisVersion_
    std::uint64_t analysisVersion_ = 0;
    bool analysed_ = false;
    EditLog edits_;                              // while the window shows
    std::optional<TextRange> edited_;            // what is edited since the marks were checked
    std::optional<std::uint64_t> wholeVersion_;  // the text's version a check is on its way for
    std::optional<std::uint64_t> linesVersion_;
    QHash<QString, QString> headwords_;  // by lower-case word, for analysis_
    QSet<QString> skipped_;              // "Пропустить": words of this session
    bool spellingNoticeShown_ = false;
    bool checking_ = false;
    bool restored_ = false;

    // Last: stopped first.
    std::unique_ptr<BackgroundRunner> linesRunner_;  // the edited paragraphs
    std::unique_ptr<BackgroundRunner> wholeRunner_;
};

}  // namespace quillmark::ui
