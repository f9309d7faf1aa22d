#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "documents/html_page.h"
#include "project/project_state.h"
#include "semantics/semantic_analysis.h"
#include "ui/analysis_texts.h"

class QListWidget;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class AnalysisPage;
}

namespace quillmark::semantics {
class Speller;
}

namespace quillmark::ui {

class BackgroundRunner;
class CoreModel;
class DensityModel;
class FieldsModel;
class FileDialogs;

// The third page of the window: the semantic analysis of the first page's text box, with the
// metrics, the semantic core or the phrases, the SEO fields of the HTML page opened last (with
// the keywords of the keyword list each holds) and the density of the keyword list's keywords.
// The text is analysed on a worker thread when the page is shown after the text changed; other
// options only ask the kept analysis again. A newer request stops an older one.
class AnalysisPage : public QWidget {
    Q_OBJECT

public:
    using LexiconLoader = std::function<std::shared_ptr<const semantics::Lexicon>()>;
    using SpellerLoader = std::function<std::shared_ptr<const semantics::Speller>()>;

    // The text box and the keyword list are the first page's; they outlive the page.
    AnalysisPage(QPlainTextEdit& textBox, QListWidget& keywords, FileDialogs& dialogs,
                 QWidget* parent = nullptr);
    ~AnalysisPage() override;

    // Where the dictionaries and function words come from; the installed ones unless set.
    // The loader runs once, on the window's thread, when the first analysis needs it: it
    // returns at once, the lexicon opening its dictionaries in the background.
    void SetLexiconLoader(LexiconLoader loader);
    // Where the spelling dictionaries of the checks counted in the readability view come from;
    // the installed ones unless set. Called once, like the lexicon loader.
    void SetSpellerLoader(SpellerLoader loader);

    // The fields of the HTML page opened last; nullopt when the file opened last was none.
    void SetPageFields(std::optional<PageFields> fields);

    // The lexicon the next analysis uses (the user's function words included), loaded on first
    // use; the editor's checks read the same dictionaries.
    std::shared_ptr<const semantics::Lexicon> Lexicon();

    // True while the page shows something older than the text, options and keywords. The
    // counts of the checks follow on a worker of their own: CountingChecks() while they do.
    bool IsBusy() const;
    bool CountingChecks() const { return checksRunning_; }

    // The options as the user chose them, which the session and projects keep.
    AnalysisOptionsState Options() const;
    void SetOptions(const AnalysisOptionsState& options);

signals:
    // The page shows the outcome of the latest request.
    void AnalysisShown();
    // "Взять в страницу": the page's title, description and keywords, for the second page.
    void FieldsTaken(const QString& title, const QString& description, const QString& keywords);
    // What the window's status bar should say for the page while it is shown ("Загрузка
    // словарей…"); empty when it has nothing to say.
    void StatusMessage(const QString& message);
    // An option changed.
    void OptionsEdited();
    // "Открыть в редакторе".
    void EditorRequested();
    // A row of the core, the phrases or the density was chosen: its word, phrase or keyword;
    // empty when none is.
    void WordChosen(const QString& text);

public slots:
    void ButtonAddToKeywordsClick();
    void ButtonSaveCsvClick();
    void ButtonTakeFieldsClick();
    void CopySelectedRows();
    void OptionsChanged();
    void CurrentRowChanged();
    // The context menu's "Служебные слова…": the user's own function words are edited, and the
    // text is analysed again with them.
    void FunctionWordsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Counters of what has changed: the text, the options, the keyword list, the page's fields.
    struct Versions {
        std::uint64_t text = 0;
        std::uint64_t options = 0;
        std::uint64_t keywords = 0;
        std::uint64_t fields = 0;
        bool operator==(const Versions&) const = default;
    };
    struct Request;
    struct Outcome;

    void SetUpViews();
    // The text or what the analysis counts in it changed: the rows shown are outdated, and an
    // analysis of the old one stops.
    void TextChanged();
    void ContextMenu(const QPoint& position);
    void ConnectHandlers();
    // Starts the work that brings the page up to date, if it is shown and needs any.
    // `retry` asks again for what failed last time.
    void Refresh(bool retry = false);
    void Submit(const Versions& wanted);
    void Work(const Request& request, std::stop_token stop);
    void Show(const Outcome& outcome);
    void TaskFailed();
    // Counts the findings of the checks in the text of an analysis just shown.
    void CountChecks(const Outcome& outcome);
    // The bar shows how far the analysis got; it no longer waits for the dictionaries.
    void ShowProgress(int percent);
    // The bar turns busy and the status bar says so until ShowProgress.
    void ShowDictionariesLoading();
    // Greys the rows and refuses to add them while they are of an older text than the box's.
    void ShowWhetherOutdated();
    // The figures of the view the metrics box's combo chose, of the text shown.
    void ShowMetrics();
    void MetricsKindChanged(int index);
    void ShowDensityWarning();
    void UpdateOptionControls();

    std::unique_ptr<Ui::AnalysisPage> ui_;
    QPlainTextEdit& textBox_;
    QListWidget& keywords_;
    FileDialogs& dialogs_;
    CoreModel* core_ = nullptr;
    DensityModel* density_ = nullptr;
    FieldsModel* fields_ = nullptr;
    std::optional<PageFields> pageFields_;
    QTimer* refreshTimer_ = nullptr;

    LexiconLoader loadLexicon_;
    std::shared_ptr<const semantics::Lexicon> dictionaries_;     // what the loader gave
    std::shared_ptr<const semantics::Lexicon> lexicon_;          // the next analysis's
    std::shared_ptr<const semantics::Lexicon> analysisLexicon_;  // the one analysis_ refers to
    bool dictionariesLoading_ = false;
    SpellerLoader loadSpeller_;
    std::shared_ptr<const semantics::Speller> speller_;  // what the loader gave

    Versions current_;
    Versions shown_{.text = ~std::uint64_t{0}, .options = 0, .keywords = 0, .fields = 0};
    std::optional<Versions> running_;   // what the request at work will show
    bool runningAnalyses_ = false;      // whether that request analyses the text
    std::optional<Versions> failed_;    // what the last failed request asked for
    std::uint64_t generation_ = 0;      // the number of the latest request
    semantics::TextAnalysis analysis_;  // the analysis of the text shown_.text counts
    bool densityGroupsForms_ = true;    // the density shown counts forms as the core groups them
    // Of the text shown, with the checks' counts; none before the first analysis.
    std::optional<semantics::TextMetrics> metrics_;
    CheckCounts checksCounted_ = CheckCounts::Counting;  // whether metrics_ holds the counts
    bool checksRunning_ = false;
    std::uint64_t checksGeneration_ = 0;  // the number of the latest count of the checks
    QString savedTable_;                  // the CSV file written last

    std::unique_ptr<BackgroundRunner> runner_;  // last: stopped first
    std::unique_ptr<BackgroundRunner> checksRunner_;
};

}  // namespace quillmark::ui
