#include "ui/analysis_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <new>
#include <utility>

#include "semantics/checks.h"
#include "semantics/user_function_words.h"
#include "text/error.h"
#include "text/threads.h"
#include "ui/analysis_texts.h"
#include "ui/background_runner.h"
#include "ui/core_model.h"
#include "ui/density_model.h"
#include "ui/error_display.h"
#include "ui/fields_model.h"
#include "ui/file_dialogs.h"
#include "ui/function_words_dialog.h"
#include "ui/keyword_adding.h"
#include "ui/label_color.h"
#include "ui/save_file.h"
#include "ui/settings.h"
#include "ui/table_export.h"
#include "ui/table_model.h"
#include "ui/text_box.h"
#include "ui_analysis_page.h"

namespace quillmark::ui {
namespace {

constexpr int kMetricColumnWidths[] = {139, 65};
// The readability view's names are shorter and its readers ("аспирантура") longer.
constexpr int kReadabilityColumnWidths[] = {131, 76};
constexpr int kFieldColumnWidths[] = {66, 38, 52};

// The choices of ComboBoxRowKind: words, then phrases of two and of three words.
int PhraseWords(int rowKindIndex) { return rowKindIndex == 0 ? 0 : rowKindIndex + 1; }
int RowKindIndex(int phraseWords) {
    return phraseWords == 2 || phraseWords == 3 ? phraseWords - 1 : 0;
}

template <std::size_t N>
void SetColumnWidths(QHeaderView& header, const int (&widths)[N]) {
    for (std::size_t column = 0; column < N; ++column) {
        header.resizeSection(static_cast<int>(column), widths[column]);
    }
}

// The figures' columns as wide as their widest figure or caption, the text column the rest:
// a count is never cut, and a text too long for its column is whole in its tooltip.
void FitFiguresLeavingTheRestToText(QHeaderView& header, int textColumn) {
    // A short caption ("Раз", "%") keeps some room around it: the header's own hint has none.
    header.setMinimumSectionSize(40);
    for (int column = 0; column < header.count(); ++column) {
        header.setSectionResizeMode(
            column, column == textColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}

std::shared_ptr<const semantics::Lexicon> LoadInstalledLexicon() {
    return semantics::Lexicon::LoadInstalled();
}

// The metrics box's views, as ComboBoxMetricsKind lists them.
enum MetricsKind { kTextFigures = 0, kReadability = 1 };

// The checks' findings of a text by category: only counted, so spelling looks for no
// corrections, and the lines are checked on several threads.
semantics::FindingCounts CountFindings(const Text& text, const semantics::TextAnalysis& analysis,
                                       const semantics::Checker& checker, std::stop_token stop) {
    semantics::CheckOptions options;
    options.suggestedWords = 0;
    options.countOnly = true;
    semantics::TextChecker checks(
        checker, analysis, options, [](std::span<const semantics::FindingView>) {}, stop);
    checks.Feed(text);
    checks.Finish();
    return checks.counts();
}

QString DictionariesLoadingMessage() { return QStringLiteral("Загрузка словарей…"); }

}  // namespace

// What one request asks of the worker: the text to analyse (or the kept analysis to ask
// again) and which views to make.
struct AnalysisPage::Request {
    std::uint64_t generation = 0;
    Versions versions;
    std::optional<Text> text;
    semantics::TextAnalysis analysis;
    bool core = false;
    bool density = false;
    std::optional<std::vector<Text>> fieldTexts;  // the fields whose keywords to look for
    std::shared_ptr<const semantics::Lexicon> fieldsLexicon;
    semantics::CoreOptions options;
    int phraseWords = 0;  // 0: the semantic core
    std::vector<std::string> keywords;
    // The lexicon to analyse with, or the one `analysis` refers to (kept alive with it).
    std::shared_ptr<const semantics::Lexicon> lexicon;
    std::shared_ptr<const semantics::Speller> speller;  // for the checks of a text analysed
};

// What the worker hands back; the optional parts are those the request asked for.
struct AnalysisPage::Outcome {
    std::uint64_t generation = 0;
    Versions versions;
    std::optional<semantics::TextAnalysis> analysis;
    std::optional<semantics::TextMetrics> metrics;  // the checks' counts follow apart
    std::shared_ptr<const Text> text;               // the text analysed, for its checks
    std::shared_ptr<const semantics::Speller> speller;
    std::optional<std::vector<CoreTableRow>> rows;
    CoreModel::Kind kind = CoreModel::Kind::Words;
    std::optional<std::vector<semantics::DensityRow>> density;
    bool densityGroupsForms = true;
    std::int64_t words = 0;
    std::optional<std::vector<std::vector<bool>>> fieldsFound;  // per field, per keyword
    std::vector<std::string> keywords;
    std::shared_ptr<const semantics::Lexicon> lexicon;  // the one `analysis` refers to
    std::optional<std::string> error;
};

AnalysisPage::AnalysisPage(QPlainTextEdit& textBox, QListWidget& keywords, FileDialogs& dialogs,
                           QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::AnalysisPage>()),
      textBox_(textBox),
      keywords_(keywords),
      dialogs_(dialogs),
      loadLexicon_(LoadInstalledLexicon),
      loadSpeller_(semantics::Speller::Installed),
      runner_(std::make_unique<BackgroundRunner>(*this, [this] { TaskFailed(); })),
      checksRunner_(std::make_unique<BackgroundRunner>(*this, [this] { checksRunning_ = false; })) {
    ui_->setupUi(this);
    SetUpViews();
    ConnectHandlers();
    UpdateOptionControls();
}

AnalysisPage::~AnalysisPage() {
    // The workers post to this object: they must be gone before the object is.
    checksRunner_.reset();
    runner_.reset();
}

void AnalysisPage::SetLexiconLoader(LexiconLoader loader) {
    loadLexicon_ = std::move(loader);
    dictionaries_ = {};
    lexicon_ = {};
}

std::shared_ptr<const semantics::Lexicon> AnalysisPage::Lexicon() {
    if (!lexicon_) {
        if (!dictionaries_) dictionaries_ = loadLexicon_();
        lexicon_ = semantics::WithUserFunctionWords(dictionaries_);
    }
    return lexicon_;
}

void AnalysisPage::SetSpellerLoader(SpellerLoader loader) {
    loadSpeller_ = std::move(loader);
    speller_ = {};
}

void AnalysisPage::SetUpViews() {
    core_ = new CoreModel(this);
    QTreeView& core = *ui_->TreeViewCore;
    core.setModel(core_);
    QHeaderView& coreHeader = *core.header();
    coreHeader.setSectionsMovable(false);
    FitFiguresLeavingTheRestToText(coreHeader, CoreModel::kTextColumn);
    coreHeader.setSortIndicator(CoreModel::kCountColumn, Qt::DescendingOrder);
    coreHeader.setSortIndicatorShown(true);
    core.setSortingEnabled(true);
    core.installEventFilter(this);

    density_ = new DensityModel(this);
    ui_->TreeViewDensity->setModel(density_);
    ui_->TreeViewDensity->header()->setSectionsMovable(false);
    FitFiguresLeavingTheRestToText(*ui_->TreeViewDensity->header(), DensityModel::kKeywordColumn);

    // The forms read as a caption that scrolls, not as an input box.
    QPlainTextEdit& forms = *ui_->MemoForms;
    forms.viewport()->setAutoFillBackground(false);
    forms.setBackgroundVisible(false);
    forms.document()->setDocumentMargin(0);

    // The bar shows only while there is work to follow: idle, it would look like an empty box.
    ui_->ProgressBarAnalysis->hide();

    fields_ = new FieldsModel(this);
    ui_->TreeViewFields->setModel(fields_);
    ui_->TreeViewFields->header()->setSectionsMovable(false);
    SetColumnWidths(*ui_->TreeViewFields->header(), kFieldColumnWidths);
    ui_->ButtonTakeFields->setEnabled(false);

    // Both views have as many lines: the box fills without scrolling in either.
    for (const MetricLine& line : MetricLines({})) {
        auto* item = new QTreeWidgetItem(ui_->TreeMetrics, {line.name, QString()});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    ui_->ComboBoxMetricsKind->setCurrentIndex(MetricsView() == kReadability ? kReadability
                                                                            : kTextFigures);
    ShowMetrics();

    SetTextColor(*ui_->LabelDensityWarning,
                 BandColor(semantics::NormBand::Red, ui_->LabelDensityWarning->palette()));

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("RefreshTimer"));
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
}

void AnalysisPage::ConnectHandlers() {
    connect(ui_->CheckBoxGroupForms, &QCheckBox::toggled, this, &AnalysisPage::OptionsChanged);
    connect(ui_->CheckBoxNoFunctionWords, &QCheckBox::toggled, this, &AnalysisPage::OptionsChanged);
    connect(ui_->ComboBoxRowKind, &QComboBox::currentIndexChanged, this,
            &AnalysisPage::OptionsChanged);
    connect(ui_->SpinBoxMinLength, &QSpinBox::valueChanged, this, &AnalysisPage::OptionsChanged);
    connect(ui_->ComboBoxMetricsKind, &QComboBox::currentIndexChanged, this,
            &AnalysisPage::MetricsKindChanged);
    connect(ui_->SpinBoxMinRepeats, &QSpinBox::valueChanged, this, &AnalysisPage::OptionsChanged);
    connect(ui_->ButtonAddToKeywords, &QPushButton::clicked, this,
            &AnalysisPage::ButtonAddToKeywordsClick);
    connect(ui_->TreeViewCore, &QAbstractItemView::doubleClicked, this,
            &AnalysisPage::ButtonAddToKeywordsClick);
    connect(ui_->ButtonSaveCsv, &QPushButton::clicked, this, &AnalysisPage::ButtonSaveCsvClick);
    connect(ui_->ButtonTakeFields, &QPushButton::clicked, this,
            &AnalysisPage::ButtonTakeFieldsClick);
    connect(ui_->TreeViewCore->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AnalysisPage::CurrentRowChanged);
    connect(core_, &QAbstractItemModel::modelReset, this, &AnalysisPage::CurrentRowChanged);
    connect(ui_->ButtonOpenEditor, &QPushButton::clicked, this, &AnalysisPage::EditorRequested);
    connect(ui_->TreeViewDensity->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    emit WordChosen(
                        current.siblingAtColumn(DensityModel::kKeywordColumn).data().toString());
            });

    // Changes of the text and of the keyword list are only counted here; the work follows
    // when the page is shown (and at once when it is shown already).
    connect(refreshTimer_, &QTimer::timeout, this,
            [this] { RunHandler(this, [this] { Refresh(); }); });
    connect(textBox_.document(), &QTextDocument::contentsChanged, this, &AnalysisPage::TextChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &AnalysisPage::ContextMenu);
    QAbstractItemModel& keywordModel = *keywords_.model();
    const auto keywordsChanged = [this] {
        ++current_.keywords;
        if (isVisible()) refreshTimer_->start();
    };
    connect(&keywordModel, &QAbstractItemModel::rowsInserted, this, keywordsChanged);
    connect(&keywordModel, &QAbstractItemModel::rowsRemoved, this, keywordsChanged);
    connect(&keywordModel, &QAbstractItemModel::modelReset, this, keywordsChanged);
    connect(&keywordModel, &QAbstractItemModel::dataChanged, this, keywordsChanged);
    connect(&keywordModel, &QAbstractItemModel::layoutChanged, this, keywordsChanged);
}

void AnalysisPage::SetPageFields(std::optional<PageFields> fields) {
    pageFields_ = std::move(fields);
    fields_->SetRows(pageFields_ ? FieldRows(*pageFields_) : std::vector<FieldRow>());
    ui_->ButtonTakeFields->setEnabled(pageFields_.has_value());
    ++current_.fields;
    if (isVisible()) refreshTimer_->start();
}

void AnalysisPage::TextChanged() {
    ++current_.text;
    ShowWhetherOutdated();
    // An analysis of the old text is of no more use: it stops rather than keep a core busy
    // while the user types.
    if (checksRunning_) {
        checksRunner_->Cancel();
        checksRunning_ = false;
        ++checksGeneration_;
    }
    if (running_ && runningAnalyses_) {
        runner_->Cancel();
        running_.reset();
        ++generation_;
        ShowProgress(0);
    }
    if (isVisible()) refreshTimer_->start();
}

void AnalysisPage::ContextMenu(const QPoint& position) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* functionWords = menu->addAction(QStringLiteral("Служебные слова…"));
    functionWords->setObjectName(QStringLiteral("ActionFunctionWords"));
    // Once the menu has closed: the dialog runs an event loop of its own.
    connect(functionWords, &QAction::triggered, this, &AnalysisPage::FunctionWordsClick,
            Qt::QueuedConnection);
    menu->popup(mapToGlobal(position));
}

void AnalysisPage::FunctionWordsClick() {
    RunHandler(this, [this] {
        FunctionWordsDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted) return;
        // Function words decide the groups and every figure: the text is analysed again, with
        // the dictionaries already open.
        lexicon_.reset();
        TextChanged();
    });
}

bool AnalysisPage::IsBusy() const {
    return isVisible() && (running_.has_value() || (shown_ != current_ && failed_ != current_));
}

void AnalysisPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (dictionariesLoading_) emit StatusMessage(DictionariesLoadingMessage());
    RunHandler(this, [this] { Refresh(true); });
}

void AnalysisPage::hideEvent(QHideEvent* event) {
    // The other pages' status line is theirs.
    if (dictionariesLoading_) emit StatusMessage(QString());
    QWidget::hideEvent(event);
}

bool AnalysisPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ui_->TreeViewCore &&
        (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            if (type == QEvent::KeyPress) CopySelectedRows();
            event->accept();
            return true;
        }
        // Enter adds the chosen rows, as on the first page's results.
        if (type == QEvent::KeyPress &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ButtonAddToKeywordsClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnalysisPage::OptionsChanged() {
    RunHandler(this, [this] {
        ++current_.options;
        UpdateOptionControls();
        Refresh();
    });
    emit OptionsEdited();
}

AnalysisOptionsState AnalysisPage::Options() const {
    return {.groupForms = ui_->CheckBoxGroupForms->isChecked(),
            .noFunctionWords = ui_->CheckBoxNoFunctionWords->isChecked(),
            .phraseWords = PhraseWords(ui_->ComboBoxRowKind->currentIndex()),
            .minLength = ui_->SpinBoxMinLength->value(),
            .minRepeats = ui_->SpinBoxMinRepeats->value()};
}

void AnalysisPage::SetOptions(const AnalysisOptionsState& options) {
    ui_->CheckBoxGroupForms->setChecked(options.groupForms);
    ui_->CheckBoxNoFunctionWords->setChecked(options.noFunctionWords);
    ui_->ComboBoxRowKind->setCurrentIndex(RowKindIndex(options.phraseWords));
    ui_->SpinBoxMinLength->setValue(options.minLength);
    ui_->SpinBoxMinRepeats->setValue(options.minRepeats);
}

void AnalysisPage::UpdateOptionControls() {
    // Phrases never start or end with a function word and have no length limit.
    const bool words = ui_->ComboBoxRowKind->currentIndex() == 0;
    ui_->CheckBoxNoFunctionWords->setEnabled(words);
    ui_->SpinBoxMinLength->setEnabled(words);
    ui_->LabelMinLength->setEnabled(words);
}

void AnalysisPage::Refresh(bool retry) {
    if (!isVisible() || shown_ == current_) return;
    if (!retry && failed_ == current_) return;
    if (running_) {
        if (*running_ == current_) return;
        // The text is being analysed: let that finish; what changed since follows it.
        if (runningAnalyses_ && running_->text == current_.text) return;
    }
    Submit(current_);
}

void AnalysisPage::Submit(const Versions& wanted) {
    Request request;
    request.generation = ++generation_;
    request.versions = wanted;
    const bool analyse = shown_.text != wanted.text;
    const bool fields =
        pageFields_ && (shown_.fields != wanted.fields || shown_.keywords != wanted.keywords);
    if ((analyse || fields) && !lexicon_) {
        try {
            Lexicon();
        } catch (...) {
            failed_ = wanted;
            throw;
        }
    }
    if (analyse) {
        if (!speller_) speller_ = loadSpeller_();
        request.text = ExactText(textBox_);
        request.lexicon = lexicon_;
        request.speller = speller_;
    } else {
        request.analysis = analysis_;
        request.lexicon = analysisLexicon_;
    }
    if (fields) {
        std::vector<Text>& texts = request.fieldTexts.emplace();
        for (const FieldRow& row : FieldRows(*pageFields_)) {
            texts.push_back(row.text.value_or(Text()));
        }
        request.fieldsLexicon = lexicon_;
    }
    request.core = analyse || shown_.options != wanted.options;
    request.options.groupForms = ui_->CheckBoxGroupForms->isChecked();
    // The density counts a keyword's forms as the core lists them.
    request.density = analyse || shown_.keywords != wanted.keywords ||
                      densityGroupsForms_ != request.options.groupForms;
    request.options.keepFunctionWords = !ui_->CheckBoxNoFunctionWords->isChecked();
    request.options.minLength = ui_->SpinBoxMinLength->value();
    request.options.minRepeats = ui_->SpinBoxMinRepeats->value();
    request.phraseWords = PhraseWords(ui_->ComboBoxRowKind->currentIndex());
    if (request.density || request.fieldTexts) {
        // The keywords as the second page joins them into its keywords line.
        QStringList entries;
        entries.reserve(keywords_.count());
        for (int row = 0; row < keywords_.count(); ++row)
            entries.append(keywords_.item(row)->text());
        request.keywords =
            semantics::SplitKeywords(entries.join(QStringLiteral(", ")).toStdString());
    }

    running_ = wanted;
    runningAnalyses_ = analyse;
    ShowProgress(0);
    runner_->Run(
        [this, request = std::move(request)](std::stop_token stop) { Work(request, stop); });
}

// Runs on the worker thread: it reads only the request and posts its outcome to the page.
void AnalysisPage::Work(const Request& request, std::stop_token stop) {
    auto outcome = std::make_shared<Outcome>();
    outcome->generation = request.generation;
    outcome->versions = request.versions;
    const auto post = [this](auto function) {
        QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
    };
    try {
        semantics::TextAnalysis analysis = request.analysis;
        if (request.text) {
            const semantics::Lexicon& lexicon = *request.lexicon;
            // The dictionaries open while the text is read and split, and the grouping waits
            // for them: until they are open the bar is busy and the page says so; its steps
            // show from then on.
            bool dictionariesOpen = lexicon.Ready();
            if (!dictionariesOpen) {
                post([this, generation = request.generation] {
                    if (generation == generation_) ShowDictionariesLoading();
                });
            }
            int shownPercent = -1;
            const semantics::AnalysisProgress progress = [&](int percent) {
                if (!dictionariesOpen) {
                    if (!lexicon.Ready()) return;
                    dictionariesOpen = true;
                }
                if (percent == shownPercent) return;
                shownPercent = percent;
                post([this, generation = request.generation, percent] {
                    if (generation == generation_) ShowProgress(percent);
                });
            };
            analysis = semantics::AnalyseText(*request.text, lexicon, stop, progress);
            outcome->analysis = analysis;
            outcome->metrics = analysis.Metrics();
            outcome->text = std::make_shared<const Text>(*request.text);
            outcome->speller = request.speller;
        }
        outcome->lexicon = request.lexicon;
        if (stop.stop_requested()) return;
        // The density does not wait for the core: on a large text each takes a while.
        std::optional<BackgroundJob<std::vector<semantics::DensityRow>>> density;
        if (request.density) {
            density.emplace([&analysis, &request, stop] {
                return analysis.Density(request.keywords, request.options, stop);
            });
        }
        if (request.core) {
            if (request.phraseWords == 0) {
                outcome->rows = TableRows(analysis.Core(request.options));
            } else {
                outcome->rows = TableRows(analysis.Phrases(request.phraseWords, request.options));
                outcome->kind = CoreModel::Kind::Phrases;
            }
        }
        if (density) {
            outcome->density = density->Get();
            outcome->densityGroupsForms = request.options.groupForms;
            outcome->words = analysis.Metrics().words;
        }
        if (request.fieldTexts) {
            // A keyword occurs in a field as the density finds it in a text: in any form.
            std::vector<std::vector<bool>>& found = outcome->fieldsFound.emplace();
            for (const Text& text : *request.fieldTexts) {
                std::vector<bool>& row = found.emplace_back();
                if (request.keywords.empty()) continue;
                const semantics::TextAnalysis field =
                    semantics::AnalyseText(text, *request.fieldsLexicon, stop);
                for (const semantics::DensityRow& keyword :
                     field.Density(request.keywords, semantics::CoreOptions(), stop)) {
                    row.push_back(keyword.occurrences > 0);
                }
            }
            outcome->keywords = request.keywords;
        }
    } catch (const semantics::AnalysisCancelled&) {
        return;
    } catch (const std::bad_alloc&) {
        outcome->error = "Out of memory";
    } catch (const std::exception& error) {
        outcome->error = error.what();
    }
    if (stop.stop_requested()) return;
    post([this, outcome] { Show(*outcome); });
}

void AnalysisPage::Show(const Outcome& outcome) {
    // An older request's outcome arrives only when it finished before it was stopped.
    if (outcome.generation != generation_) return;
    running_.reset();
    ShowProgress(0);
    RunHandler(this, [this, &outcome] {
        if (outcome.error) {
            failed_ = outcome.versions;
            throw Error(*outcome.error);
        }
        if (outcome.analysis) {
            analysis_ = *outcome.analysis;
            analysisLexicon_ = outcome.lexicon;
        }
        shown_ = outcome.versions;
        failed_.reset();
        ShowWhetherOutdated();
        if (outcome.metrics) {
            metrics_ = *outcome.metrics;
            ShowMetrics();
            CountChecks(outcome);
        }
        if (outcome.rows) core_->SetRows(*outcome.rows, outcome.kind);
        if (outcome.density) {
            density_->SetRows(*outcome.density, outcome.words);
            densityGroupsForms_ = outcome.densityGroupsForms;
            ShowDensityWarning();
        }
        if (outcome.fieldsFound) fields_->SetKeywordsFound(outcome.keywords, *outcome.fieldsFound);
    });
    RunHandler(this, [this] { Refresh(); });
    if (!running_) emit AnalysisShown();
}

void AnalysisPage::CountChecks(const Outcome& outcome) {
    // The checks cost more than the analysis on a long text: the core and the density are
    // shown first, and the counts follow on a worker of their own.
    checksCounted_ = CheckCounts::Counting;
    checksRunning_ = true;
    const std::uint64_t generation = ++checksGeneration_;
    checksRunner_->Run([this, generation, text = outcome.text, analysis = *outcome.analysis,
                        lexicon = outcome.lexicon,
                        speller = outcome.speller](std::stop_token stop) {
        const semantics::Checker checker(semantics::Checker::Sources{
            .lexicon = lexicon,
            .speller = speller,
            .userDictionary = semantics::UserDictionary::FromDefaultFile()});
        semantics::FindingCounts counts;
        try {
            counts = CountFindings(*text, analysis, checker, stop);
        } catch (const semantics::AnalysisCancelled&) {
            return;
        }
        const bool spelling = checker.SpellingAvailable();
        QMetaObject::invokeMethod(
            this,
            [this, generation, counts, spelling] {
                if (generation != checksGeneration_) return;
                checksRunning_ = false;
                if (!metrics_) return;
                semantics::AddFindingCounts(counts, *metrics_);
                checksCounted_ = spelling ? CheckCounts::Counted : CheckCounts::WithoutSpelling;
                ShowMetrics();
            },
            Qt::QueuedConnection);
    });
}

void AnalysisPage::TaskFailed() {
    // The task ended without an outcome: the page no longer waits for one.
    if (running_) failed_ = *running_;
    running_.reset();
    ShowProgress(0);
}

void AnalysisPage::ShowProgress(int percent) {
    ui_->ProgressBarAnalysis->setRange(0, 100);
    ui_->ProgressBarAnalysis->setValue(percent);
    ui_->ProgressBarAnalysis->setVisible(running_.has_value());
    if (!dictionariesLoading_) return;
    dictionariesLoading_ = false;
    if (isVisible()) emit StatusMessage(QString());
}

void AnalysisPage::ShowDictionariesLoading() {
    ui_->ProgressBarAnalysis->setRange(0, 0);
    ui_->ProgressBarAnalysis->show();
    if (dictionariesLoading_) return;
    dictionariesLoading_ = true;
    if (isVisible()) emit StatusMessage(DictionariesLoadingMessage());
}

void AnalysisPage::ShowWhetherOutdated() {
    const bool outdated = shown_.text != current_.text;
    core_->SetOutdated(outdated);
    ui_->ButtonAddToKeywords->setEnabled(!outdated);
}

void AnalysisPage::ShowMetrics() {
    const bool readability = ui_->ComboBoxMetricsKind->currentIndex() == kReadability;
    const semantics::TextMetrics metrics = metrics_.value_or(semantics::TextMetrics());
    const std::vector<MetricLine> lines =
        readability ? ReadabilityLines(metrics, checksCounted_) : MetricLines(metrics);
    QTreeWidget& tree = *ui_->TreeMetrics;
    if (readability) {
        SetColumnWidths(*tree.header(), kReadabilityColumnWidths);
    } else {
        SetColumnWidths(*tree.header(), kMetricColumnWidths);
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const MetricLine& line = lines[row];
        QTreeWidgetItem& item = *tree.topLevelItem(static_cast<int>(row));
        item.setText(0, line.name);
        // Until a text is analysed the names stand alone.
        item.setText(1, metrics_ ? line.value : QString());
        item.setToolTip(0, line.formula);
        if (!line.band) {
            item.setData(1, Qt::ForegroundRole, QVariant());
            item.setToolTip(1, line.formula);
            continue;
        }
        // The colour says where the figure stands against its norm; the tooltip says it too.
        item.setForeground(1, BandColor(*line.band, tree.palette()));
        item.setToolTip(1, line.formula + QStringLiteral("\nЗдесь: ") + BandWord(*line.band) +
                               QLatin1Char('.'));
    }
}

void AnalysisPage::MetricsKindChanged(int index) {
    RunHandler(this, [this, index] {
        ShowMetrics();
        SetMetricsView(index);
    });
}

void AnalysisPage::ShowDensityWarning() {
    const int tooDense = density_->TooDenseCount();
    ui_->LabelDensityWarning->setText(tooDense == 0
                                          ? QString()
                                          : QStringLiteral("Плотность выше %1 %: %2 из %3")
                                                .arg(semantics::DensityWarningPercent)
                                                .arg(tooDense)
                                                .arg(density_->rowCount()));
}

void AnalysisPage::CurrentRowChanged() {
    RunHandler(this, [this] {
        const QModelIndex current = ui_->TreeViewCore->selectionModel()->currentIndex();
        QPlainTextEdit& forms = *ui_->MemoForms;
        if (!current.isValid()) {
            forms.clear();
            emit WordChosen(QString());
            return;
        }
        // Every form: a long list scrolls.
        const CoreTableRow& row = core_->Row(current.row());
        forms.setPlainText(row.text + QStringLiteral(": ") + FormsLine(row));
        emit WordChosen(row.text);
    });
}

void AnalysisPage::ButtonAddToKeywordsClick() {
    RunHandler(this, [this] {
        // Rows of a text that has changed since are not the text's words any more.
        if (core_->IsOutdated()) return;
        QStringList words;
        for (const int row : SelectedRowsInOrder(*ui_->TreeViewCore->selectionModel()))
            words.append(core_->Row(row).text);
        AddNewKeywords(keywords_, words);
    });
}

void AnalysisPage::ButtonTakeFieldsClick() {
    RunHandler(this, [this] {
        if (!pageFields_) return;
        emit FieldsTaken(ToQString(pageFields_->title.value_or(Text())),
                         ToQString(pageFields_->description.value_or(Text())),
                         ToQString(pageFields_->keywords.value_or(Text())));
    });
}

void AnalysisPage::CopySelectedRows() {
    RunHandler(this, [this] {
        const std::vector<int> rows = SelectedRowsInOrder(*ui_->TreeViewCore->selectionModel());
        if (rows.empty()) return;
        QGuiApplication::clipboard()->setText(TabSeparatedRows(*core_, rows));
    });
}

void AnalysisPage::ButtonSaveCsvClick() {
    RunHandler(this, [this] {
        // The table saved last is replaced without a question.
        const std::optional<TableFile> file =
            ChooseFileToWrite(this, dialogs_, &FileDialogs::ChooseTableFileToSave, savedTable_);
        if (!file) return;
        WriteWholeFile(file->fileName, CsvTable(*core_, file->style));
        savedTable_ = file->fileName;
    });
}

}  // namespace quillmark::ui
