/*
 * Runs a separate editor window that shares the main text box's document and marks four things in
 * it: findings of the text checks, occurrences of a chosen word or of the keyword list, and
 * readability figures. Each document change moves or drops the existing marks through a TextEdit,
 * logs the edit in edits_ and restarts a short timer. StartCheck then either rechecks only the
 * edited paragraphs on linesRunner_ against the last whole analysis, or starts a whole analysis
 * and check on wholeRunner_. Workers post an Outcome back through a queued call to ShowOutcome,
 * which ignores outcomes no longer awaited, moves the rest through the edits made since their
 * version, and splices them into findings_ or replaces it, keeping it sorted by start. The view
 * exists only while the window shows; hiding it cancels all work.
 */
#include "ui/editor_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <optional>
#include <utility>

#include "semantics/readability.h"
#include "semantics/spelling.h"
#include "text/error.h"
#include "ui/analysis_texts.h"
#include "ui/background_runner.h"
#include "ui/error_display.h"
#include "ui/map_strip.h"
#include "ui/text_box.h"
#include "ui_editor_window.h"

namespace quillmark::ui {
namespace {

using semantics::CheckCategory;

// QSettings keys of this window. The hidden-categories key stores the indexes of unchecked
// categories, and the category key stores the current row of the category list.
const QString kGeometryKey = QStringLiteral("editor/geometry");
const QString kSplitterKey = QStringLiteral("editor/splitter");
const QString kHiddenKey = QStringLiteral("editor/hiddenCategories");
const QString kKeywordsKey = QStringLiteral("editor/keywords");
const QString kCategoryKey = QStringLiteral("editor/category");

// A check starts this long after the last keystroke, so that a burst of typing starts one.
constexpr int kCheckDelayMs = 30;
// The whole text is analysed and checked again once the typing pauses this long.
constexpr int kWholeCheckDelayMs = 1000;
// Edited paragraphs longer than this, or than a quarter of the text, are checked with the
// whole text: most of it is new.
constexpr int kLongestLinesCheck = 256 << 10;
// Edited paragraphs up to this long are checked alone in any text.
constexpr int kShortestWholeCheck = 4 << 10;

// Runs of letters and combining marks, joined by hyphens or apostrophes into one word; digits and
// other signs split words. The pattern is built once and reused by every word lookup.
const QRegularExpression& WordPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\p{L}\\p{M}]+(?:[-'’][\\p{L}\\p{M}]+)*"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The colour of a category's marks: a light tint that keeps the palette's own text readable
// on a light base and on a dark one alike.
QColor MarkColor(CheckCategory category) {
    // Spelling is opaque because it colours a wavy underline; the others are translucent
    // backgrounds.
    switch (category) {
        case CheckCategory::Spelling:
            return QColor(220, 0, 0);
        case CheckCategory::MixedAlphabet:
            return QColor(200, 0, 200, 70);
        case CheckCategory::Repeat:
            return QColor(255, 140, 0, 80);
        case CheckCategory::LongSentence:
            return QColor(0, 120, 255, 45);
        case CheckCategory::Style:
            return QColor(230, 200, 0, 90);
    }
    // Any value outside the listed categories gets an invalid colour.
    return {};
}
// Used for chosen-word and keyword backgrounds, and, darkened, for their ticks on the map.
const QColor kWordMarkColor(0, 190, 0, 90);

}  // namespace

// What a worker hands back to the GUI thread. Only a whole check fills in the analysis, metrics
// and spellingAvailable; a line check sets only the findings.
struct EditorWindow::Outcome {
    std::uint64_t version = 0;  // of the text checked
    TextRange checked;          // in that text
    std::vector<EditorFinding> findings;
    bool whole = false;  // then with the whole text's analysis
    semantics::TextAnalysis analysis;
    semantics::TextMetrics metrics;
    bool spellingAvailable = true;
};

EditorWindow::EditorWindow(QPlainTextEdit& textBox, QListWidget& keywords, LexiconSource lexicon,
                           QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::EditorWindow>()),
      textBox_(textBox),
      keywords_(keywords),
      lexiconSource_(std::move(lexicon)),
      spellerSource_(semantics::Speller::Installed),
      linesRunner_(std::make_unique<BackgroundRunner>(*this,
                                                      [this] {
                                                          // Each runner's callback clears checking_ and the
                                                          // version its own outcome was awaited at.
                                                          checking_ = false;
                                                          linesVersion_.reset();
                                                      })),
      wholeRunner_(std::make_unique<BackgroundRunner>(*this, [this] {
          checking_ = false;
          wholeVersion_.reset();
      })) {
    // The form is built first, because SetUpPanel adds to its layouts. ConnectHandlers comes last,
    // because it connects the timers, the map and the findings list that SetUpPanel creates.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("EditorWindow"));
    SetUpPanel();
    ConnectHandlers();
}

EditorWindow::~EditorWindow() {
    // The workers post to this object: they must be gone before the object is.
    linesRunner_.reset();
    wholeRunner_.reset();
    // The shared document's change signal is cut off, so that no ContentsChanged reaches a window
    // being destroyed.
    disconnect(textBox_.document(), nullptr, this, nullptr);
    // The panel's views go after this object's members: they must not read the findings then.
    ui_->ListFindings->selectionModel()->disconnect(this);
    ui_->ListFindings->setModel(nullptr);
    // The model lets go of its pointer to findings_ before that vector is destroyed.
    findingsModel_->SetFindings(nullptr, CheckCategory::Spelling);
    // The text box gets its own line layout back.
    DropView();
}

// An empty source falls back to the installed speller. The cached speller and checker are dropped,
// so the next CheckerToUse builds with the new source, while checks already on their way keep the
// checker they captured.
void EditorWindow::SetSpellerSource(SpellerSource speller) {
    spellerSource_ = speller ? std::move(speller) : semantics::Speller::Installed;
    speller_.reset();
    checker_.reset();
}

void EditorWindow::SetUpPanel() {
    // The map strip sits in the text area's layout; MakeView puts the text view in front of it.
    map_ = new MapStrip(ui_->TextArea);
    ui_->TextLayout->addWidget(map_);

    ui_->LabelNotice->hide();
    // One item per category, in kCheckCategories order: ChosenCategory maps a list row straight
    // back through that array, and categoryItems_ is indexed by the enum value.
    for (const CheckCategory category : semantics::kCheckCategories) {
        auto* item = new QListWidgetItem(CategoryCaption(category), ui_->ListCategories);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The colour of the marks beside the name, for those who look for them in the text.
        QPixmap swatch(12, 12);
        swatch.fill(category == CheckCategory::Spelling ? MarkColor(category)
                                                        : MarkColor(category).toRgb());
        item->setIcon(QIcon(swatch));
        categoryItems_[static_cast<std::size_t>(category)] = item;
    }
    // A current row exists before the settings are restored, so ChosenCategory always has one to
    // read.
    ui_->ListCategories->setCurrentRow(0);

    findingsModel_ = new FindingsModel(this);
    ui_->ListFindings->setModel(findingsModel_);
    ui_->ListFindings->header()->setStretchLastSection(true);
    ui_->ListFindings->header()->setSectionsMovable(false);

    struct Line {
        const char16_t* name;
        const char16_t* formula;
    };
    // The row order must match the order of values in ShowReadability, which fills the rows by
    // index.
    static const Line kLines[] = {
        {u"Лёгкость чтения (Флеш)",
         u"Формула Флеша в адаптации Оборневой: 206,835 − 1,3·ASL − 60,1·ASW, где ASL — слов в "
         u"предложении, ASW — слогов в слове"},
        {u"Класс",
         u"Среднее пяти формул (Флеша–Кинкейда, Коулман–Лиау, SMOG, Дейла–Чолла, ARI), в годах "
         u"обучения"},
        {u"Читатель", u"Кто прочтёт текст такого класса: от «1–3 класс» до «аспирантура»"},
        {u"Предложений", u"Предложения, в которых есть слово"},
        {u"Слов", u"Слова текста (числа не слова)"},
        {u"Слогов", u"Гласные буквы слов: а е ё и о у ы э ю я"},
    };
    for (const Line& line : kLines) {
        auto* item =
            new QTreeWidgetItem(ui_->TreeReadability, {QString::fromUtf16(line.name), QString()});
        item->setToolTip(0, QString::fromUtf16(line.formula));
        item->setToolTip(1, QString::fromUtf16(line.formula));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    ui_->TreeReadability->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui_->TreeReadability->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui_->TreeReadability->header()->setStretchLastSection(false);

    // Both timers are single-shot, and each start() restarts the delay, so only the last call in a
    // burst fires.
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(kCheckDelayMs);
    wholeTimer_ = new QTimer(this);
    wholeTimer_->setSingleShot(true);
    wholeTimer_->setInterval(kWholeCheckDelayMs);
}

void EditorWindow::ConnectHandlers() {
    connect(textBox_.document(), &QTextDocument::contentsChange, this,
            &EditorWindow::ContentsChanged);
    connect(checkTimer_, &QTimer::timeout, this, &EditorWindow::StartCheck);
    // The one-second check runs only when no whole check is on its way and the last analysis is of
    // an older version than the text shown.
    connect(wholeTimer_, &QTimer::timeout, this, [this] {
        if (!wholeVersion_ && analysisVersion_ != edits_.Version()) StartWholeCheck();
    });

    // SaveState writes nothing until the saved state has been restored once.
    connect(ui_->ListCategories, &QListWidget::currentRowChanged, this, [this] {
        ShowChosenCategory();
        SaveState();
    });
    // ShowCounts sets item texts with this list's signals blocked, so in practice a check-state
    // change brings this here.
    connect(ui_->ListCategories, &QListWidget::itemChanged, this, [this] {
        UpdateVisibleMarks();
        SaveState();
    });
    connect(ui_->CheckBoxKeywords, &QCheckBox::toggled, this, [this] {
        UpdateKeywordMarks();
        SaveState();
    });
    // A click, the keyboard and a screen reader's selection all choose a finding.
    connect(ui_->ListFindings->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.indexes().isEmpty()) SelectFinding(selected.indexes().first().row());
            });
    connect(map_, &MapStrip::PlaceChosen, this, &EditorWindow::MapPlaceChosen);

    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this,
            [this] { GoToFinding(true); });
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this), &QShortcut::activated, this,
            [this] { GoToFinding(false); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &EditorWindow::GuideRequested);
    // The keyword list changes on the first page: its marks follow while they are shown.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(keywords_.model(), signal, this, [this] {
            if (ui_->CheckBoxKeywords->isChecked()) UpdateKeywordMarks();
        });
    }
    connect(keywords_.model(), &QAbstractItemModel::dataChanged, this, [this] {
        if (ui_->CheckBoxKeywords->isChecked()) UpdateKeywordMarks();
    });
}

void EditorWindow::RestoreState() {
    QSettings settings;
    // With no saved geometry, the window opens at 960 × 640.
    if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) resize(960, 640);
    // The text area is empty until the window shows (its view comes with it), so the splitter
    // would give nearly all the width to the panel: the text gets most of it unless the user
    // chose otherwise.
    ui_->Splitter->setStretchFactor(0, 1);
    ui_->Splitter->setStretchFactor(1, 0);
    if (!ui_->Splitter->restoreState(settings.value(kSplitterKey).toByteArray())) {
        // With no saved splitter state, the text gets two thirds of the width, and the panel gets
        // the rest, including any rounding remainder.
        ui_->Splitter->setSizes({width() * 2 / 3, width() - width() * 2 / 3});
    }
    const QList<QVariant> hidden = settings.value(kHiddenKey).toList();
    // While the saved choices are applied, signals are blocked, so no mark update or save runs for
    // each one.
    const QSignalBlocker blockCategories(ui_->ListCategories);
    for (const QVariant& category : hidden) {
        const int index = category.toInt();
        // Indexes from older settings that no longer name a category are ignored.
        if (index >= 0 && index < static_cast<int>(categoryItems_.size()))
            categoryItems_[static_cast<std::size_t>(index)]->setCheckState(Qt::Unchecked);
    }
    const int chosen = settings.value(kCategoryKey, 0).toInt();
    if (chosen >= 0 && chosen < ui_->ListCategories->count())
        ui_->ListCategories->setCurrentRow(chosen);
    const QSignalBlocker blockKeywords(ui_->CheckBoxKeywords);
    // Keyword marks are off unless they were saved on.
    ui_->CheckBoxKeywords->setChecked(settings.value(kKeywordsKey, false).toBool());
}

void EditorWindow::SaveState() const {
    // Before RestoreState has run, a save would overwrite the stored choices with the defaults.
    if (!restored_) return;
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kSplitterKey, ui_->Splitter->saveState());
    QList<QVariant> hidden;
    for (std::size_t i = 0; i < categoryItems_.size(); ++i)
        if (categoryItems_[i]->checkState() != Qt::Checked) hidden.append(static_cast<int>(i));
    settings.setValue(kHiddenKey, hidden);
    settings.setValue(kCategoryKey, ui_->ListCategories->currentRow());
    settings.setValue(kKeywordsKey, ui_->CheckBoxKeywords->isChecked());
}

void EditorWindow::Open() {
    // The settings are restored once, at the first opening; later openings keep the choices of
    // this session.
    if (!restored_) {
        RestoreState();
        restored_ = true;
    }
    show();
    raise();
    activateWindow();
}

void EditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The view is rebuilt after a hide, and the whole check follows because edits made while
    // hidden were not logged.
    if (view_ == nullptr) MakeView();
    StartWholeCheck();
}

void EditorWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nothing runs for a window that is not shown.
    checkTimer_->stop();
    wholeTimer_->stop();
    linesRunner_->Cancel();
    wholeRunner_->Cancel();
    linesVersion_.reset();
    wholeVersion_.reset();
    checking_ = false;
    edited_.reset();
    // With both awaited versions cleared, every logged edit is forgotten.
    ForgetOldEdits();
    // Edits made while hidden are not followed: the text is checked whole when it shows again.
    analysed_ = false;
    DropView();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    SaveState();
    QWidget::closeEvent(event);
}

void EditorWindow::MakeView() {
    // The one document of both views: one text, one undo history. Its one layout breaks lines
    // at the width of the widest view that shows it (Qt's rule for a shared document), so this
    // view exists only while the window shows: closed, it leaves the text box's width alone.
    view_ = new QPlainTextEdit(ui_->TextArea);
    view_->setObjectName(QStringLiteral("EditorText"));
    view_->setAccessibleName(QStringLiteral("Текст"));
    view_->setTabChangesFocus(true);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setDocument(textBox_.document());
    // The view goes in front of the map strip and takes all the stretch.
    ui_->TextLayout->insertWidget(0, view_, 1);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &EditorWindow::UpdateVisibleMarks);
    // Only a scroll (dy ≠ 0) brings other text into sight; a repaint in place keeps the same
    // marks.
    connect(view_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0) UpdateVisibleMarks();
    });
    // The viewport's tooltip events go through eventFilter, which shows the hint of the finding
    // under the mouse.
    view_->viewport()->installEventFilter(this);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &EditorWindow::ContextMenu);
    // Focus given to the window goes straight on to the text.
    setFocusProxy(view_);
    view_->setFocus();
}

void EditorWindow::DropView() {
    if (view_ == nullptr) return;
    // Destroyed while it still shows the document, the view stops being its layout's main
    // view; the text box then lays the text out for its own width again.
    setFocusProxy(nullptr);
    view_->viewport()->removeEventFilter(this);
    delete view_;
    view_ = nullptr;
    // Setting its wrap mode afresh makes the text box its layout's view again, and the lines
    // are broken at its own width.
    const QPlainTextEdit::LineWrapMode wrap = textBox_.lineWrapMode();
    textBox_.setLineWrapMode(wrap == QPlainTextEdit::NoWrap ? QPlainTextEdit::WidgetWidth
                                                            : QPlainTextEdit::NoWrap);
    textBox_.setLineWrapMode(wrap);
}

void EditorWindow::ContentsChanged(int position, int removed, int added) {
    // The marks after the edit move with their text; those the edit touched go, so that none
    // stands on the wrong words until the new outcome comes.
    const TextEdit edit{position, removed, added};
    // The model stops reading findings_ while that vector is being erased, and is pointed back at
    // it once the marks have moved.
    findingsModel_->SetFindings(nullptr, ChosenCategory());
    std::erase_if(findings_, [&](EditorFinding& finding) { return !edit.Move(finding); });
    std::erase_if(wordMarks_, [&](Span& mark) { return !edit.Move(mark); });
    // While hidden, edits are not logged; the marks still move, so that none is left on the wrong
    // words.
    if (!isVisible()) return;
    edits_.Add(edit);
    // Grows the pending range to cover this edit as well as the earlier unchecked ones, each moved
    // by this edit.
    edited_ = EditLog::Covering(edited_, edit);
    checking_ = true;
    // The idle whole check waits again; ShowOutcome restarts it after a quiet line check.
    wholeTimer_->stop();
    findingsModel_->SetFindings(&findings_, ChosenCategory());
    // The view lays the edited text out after this signal: where it shows what is asked then.
    QMetaObject::invokeMethod(this, &EditorWindow::UpdateVisibleMarks, Qt::QueuedConnection);
    UpdateMap();
    // Each keystroke within the delay postpones the check, so one check follows a burst of typing.
    checkTimer_->start();
}

// The lexicon is built once and kept. The checker is rebuilt after a reset, reading the user
// dictionary file again, which is how a word added by AddToDictionary takes effect.
std::shared_ptr<const semantics::Checker> EditorWindow::CheckerToUse() {
    if (checker_) return checker_;
    if (!lexicon_) lexicon_ = lexiconSource_();
    if (!speller_) speller_ = spellerSource_();
    checker_ = std::make_shared<const semantics::Checker>(semantics::Checker::Sources{
        .lexicon = lexicon_,
        .speller = speller_,
        .styles = semantics::StyleList::BuiltIn(),
        .userDictionary = semantics::UserDictionary::FromDefaultFile()});
    return checker_;
}

void EditorWindow::StartCheck() {
    if (!isVisible() || !edited_) return;
    const QTextDocument& document = *textBox_.document();
    const QTextBlock first = document.findBlock(edited_->from);
    QTextBlock last = document.findBlock(edited_->to);
    // A range end past the last paragraph falls back to it.
    if (!last.isValid()) last = document.lastBlock();
    // Example: a 100,000-character text allows 25,000 characters of edited paragraphs; an
    // 8,000-character text allows 4,096 (the floor); the cap is 262,144.
    const int longest =
        std::clamp(document.characterCount() / 4, kShortestWholeCheck, kLongestLinesCheck);
    // A text replaced whole (a file opened) is new however short.
    const bool mostlyNew = !first.isValid() ||
                           last.position() + last.length() - first.position() > longest ||
                           (edited_->from <= 0 && edited_->to >= document.characterCount() - 1);
    if (!analysed_ || mostlyNew) {
        // Most of the text is new, or there is no analysis of it to check lines against yet:
        // a whole check that is on its way already is moved to the text shown when it comes.
        if (!wholeVersion_ || mostlyNew) StartWholeCheck();
        return;
    }
    RunHandler(this, [&] {
        std::shared_ptr<const semantics::Checker> checker = CheckerToUse();
        const std::uint64_t version = edits_.Version();
        // A newer line check supersedes this one: ShowOutcome ignores an outcome whose version no
        // longer matches. edited_ stays set until then.
        linesVersion_ = version;
        RunCheck(*linesRunner_, version, false, LinesOf(first, last),
                 [checker, analysis = analysis_](Outcome& outcome, const EditorLines& lines,
                                                 std::stop_token stop) {
                     outcome.findings =
                         CheckLines(*checker, analysis, lines, ToText(lines.text), stop);
                 });
    });
}

void EditorWindow::RunCheck(BackgroundRunner& runner, std::uint64_t version, bool whole,
                            EditorLines lines, CheckTask check) {
    runner.Run([this, version, whole, lines = std::move(lines),
                check = std::move(check)](std::stop_token stop) {
        // The outcome is shared, so that the queued call owns it after the worker's lambda
        // returns.
        auto outcome = std::make_shared<Outcome>();
        outcome->version = version;
        outcome->checked = {lines.from, lines.to};
        outcome->whole = whole;
        try {
            check(*outcome, lines, stop);
        } catch (const semantics::AnalysisCancelled&) {
            return;
        }
        if (stop.stop_requested()) return;
        // ShowOutcome runs on this object's thread, never on the worker's.
        QMetaObject::invokeMethod(
            this, [this, outcome] { ShowOutcome(*outcome); }, Qt::QueuedConnection);
    });
}

void EditorWindow::StartWholeCheck() {
    if (!isVisible()) return;
    RunHandler(this, [this] {
        checkTimer_->stop();
        wholeTimer_->stop();
        std::shared_ptr<const semantics::Checker> checker = CheckerToUse();
        std::shared_ptr<const semantics::Lexicon> lexicon = lexicon_;
        const std::uint64_t version = edits_.Version();
        wholeVersion_ = version;
        // The first analysis makes the window busy; later whole checks keep the state the edits
        // gave it.
        checking_ = checking_ || !analysed_;
        // It checks every paragraph: one on its way for some is not needed.
        linesRunner_->Cancel();
        linesVersion_.reset();
        RunCheck(
            *wholeRunner_, version, true, LinesOf(*textBox_.document()),
            [checker, lexicon](Outcome& outcome, const EditorLines& lines, std::stop_token stop) {
                // The text is encoded once and used for both the analysis and the check, so
                // findings refer to exactly the analysed text.
                const Text text = ToText(lines.text);
                outcome.analysis = semantics::AnalyseText(text, *lexicon, stop);
                outcome.metrics = outcome.analysis.Metrics();
                outcome.spellingAvailable = checker->SpellingAvailable();
                outcome.findings = CheckLines(*checker, outcome.analysis, lines, text, stop);
            });
    });
}

// Keeps every edit from the oldest awaited version on. Example: at version 12, with whole awaited
// at 9 and lines at 11, edits before 9 are forgotten.
void EditorWindow::ForgetOldEdits() {
    std::uint64_t needed = edits_.Version();
    for (const auto& version : {wholeVersion_, linesVersion_})
        if (version) needed = std::min(needed, *version);
    edits_.ForgetBefore(needed);
}

void EditorWindow::ShowOutcome(Outcome& outcome) {
    // An outcome a newer check of the same kind replaced, or one the window no longer waits for.
    std::optional<std::uint64_t>& awaited = outcome.whole ? wholeVersion_ : linesVersion_;
    // Knows fails when the edits back to that version were forgotten, as after a hide.
    if (awaited != outcome.version || !edits_.Knows(outcome.version)) return;
    awaited.reset();
    // Moved to the text shown: what was edited since is checked again.
    std::vector<EditorFinding>& found = outcome.findings;
    // Findings the edits since then touched are dropped; editedSince is what still needs checking.
    const std::optional<TextRange> editedSince = edits_.MoveSince(outcome.version, found);
    const TextRange checked = edits_.MoveSince(outcome.version, outcome.checked);
    // Catches findings that moved but no longer stand on their fragment.
    DropMisplaced(found, *textBox_.document());
    // The list reads the findings: it lets go of the old ones before they go.
    findingsModel_->SetFindings(nullptr, ChosenCategory());
    if (outcome.whole) {
        findings_ = std::move(found);
    } else {
        // A line outcome replaces only findings starting inside the checked range. Example:
        // checked {100, 180} erases starts 100…180 and inserts the new findings there. They come
        // from the same lines, so findings_ stays sorted.
        const auto from =
            std::lower_bound(findings_.begin(), findings_.end(), checked.from,
                             [](const EditorFinding& f, int at) { return f.start < at; });
        const auto to =
            std::lower_bound(from, findings_.end(), checked.to + 1,
                             [](const EditorFinding& f, int at) { return f.start < at; });
        const auto at = findings_.erase(from, to);
        findings_.insert(at, std::make_move_iterator(found.begin()),
                         std::make_move_iterator(found.end()));
    }
    // A new outcome may report words already skipped again.
    DropSkippedWords();
    // The longest finding bounds how far before a position a finding covering it can start; the
    // binary searches below rely on it.
    longestFinding_ = 0;
    for (const EditorFinding& finding : findings_)
        longestFinding_ = std::max(longestFinding_, finding.length);
    edited_ = editedSince;
    // Edits made after the checked version keep the window busy and get checked next.
    checking_ = edited_.has_value();
    if (edited_) checkTimer_->start();
    if (outcome.whole) {
        analysis_ = outcome.analysis;
        analysisVersion_ = outcome.version;
        analysed_ = true;
        // Cached headwords came from the old analysis.
        headwords_.clear();
        // The notice shows at most once per window.
        if (!outcome.spellingAvailable && !spellingNoticeShown_) {
            spellingNoticeShown_ = true;
            ui_->LabelNotice->setText(
                QStringLiteral("Словарь орфографии (пакет hunspell-ru) не установлен: орфография "
                               "не проверяется."));
            ui_->LabelNotice->show();
        }
        ShowReadability(outcome.metrics);
        // Marks are found again with the new analysis's headwords; a chosen word takes precedence
        // over the keyword list.
        if (!chosenWord_.isEmpty()) {
            UpdateWordMarks();
        } else if (ui_->CheckBoxKeywords->isChecked()) {
            UpdateKeywordMarks();
        }
    } else if (!wholeVersion_ && !edited_) {
        wholeTimer_->start();
    }
    ForgetOldEdits();
    ShowCounts();
    ShowChosenCategory();
    // ChecksShown is emitted only when no edit is left unchecked.
    if (!checking_) emit ChecksShown();
}

void EditorWindow::DropSkippedWords() {
    if (skipped_.isEmpty()) return;
    // Skips match case-insensitively and apply only to spelling findings.
    std::erase_if(findings_, [this](const EditorFinding& finding) {
        return finding.category == CheckCategory::Spelling &&
               skipped_.contains(finding.fragment.toLower());
    });
}

void EditorWindow::ShowCounts() {
    std::array<int, semantics::kCheckCategories.size()> counts{};
    // Counts include hidden categories, so each caption shows its total.
    for (const EditorFinding& finding : findings_)
        ++counts[static_cast<std::size_t>(finding.category)];
    // Setting the texts would otherwise emit itemChanged, which updates marks and saves the
    // settings.
    const QSignalBlocker block(ui_->ListCategories);
    for (const CheckCategory category : semantics::kCheckCategories) {
        const auto index = static_cast<std::size_t>(category);
        categoryItems_[index]->setText(
            QStringLiteral("%1: %2").arg(CategoryCaption(category)).arg(counts[index]));
    }
}

void EditorWindow::ShowChosenCategory() {
    findingsModel_->SetFindings(&findings_, ChosenCategory());
    UpdateVisibleMarks();
    UpdateMap();
}

void EditorWindow::ShowReadability(const semantics::TextMetrics& metrics) {
    // In the order of kLines, which created the rows.
    const QString values[] = {
        ShownDecimal(metrics.fleschReadingEase),
        ShownDecimal(metrics.readabilityGrade),
        QString::fromUtf8(semantics::ReaderOfGrade(metrics.readabilityGrade)),
        ShownCount(metrics.sentences),
        ShownCount(metrics.words),
        ShownCount(metrics.syllables),
    };
    for (int row = 0; row < ui_->TreeReadability->topLevelItemCount(); ++row)
        ui_->TreeReadability->topLevelItem(row)->setText(1, values[row]);
}

CheckCategory EditorWindow::ChosenCategory() const {
    // With no current row (−1), the first category is used.
    const int row = std::max(ui_->ListCategories->currentRow(), 0);
    return semantics::kCheckCategories[static_cast<std::size_t>(row)];
}

bool EditorWindow::CategoryShown(CheckCategory category) const {
    return categoryItems_[static_cast<std::size_t>(category)]->checkState() == Qt::Checked;
}

void EditorWindow::UpdateVisibleMarks() {
    if (view_ == nullptr) return;
    QPlainTextEdit& editor = *view_;
    const QRect view = editor.viewport()->rect();
    // Document positions at the viewport's corners bound the marks worth building.
    const int first = editor.cursorForPosition(view.topLeft()).position();
    const int last = editor.cursorForPosition(view.bottomRight()).position() + 1;
    QList<QTextEdit::ExtraSelection> marks;
    // A mark the document no longer reaches (an edit Qt reports as larger than it was) waits
    // for the new outcome unshown.
    const int end = editor.document()->characterCount() - 1;
    const auto add = [&](int start, int length, const QTextCharFormat& format) {
        // A mark the document no longer reaches waits for the new outcome unshown.
        if (start < 0 || start + length > end) return;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(editor.document());
        mark.cursor.setPosition(start);
        mark.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        mark.format = format;
        marks.append(mark);
    };
    // Only the marks in sight are handed to the view: a long text has far too many for it.
    const auto from = std::partition_point(
        findings_.begin(), findings_.end(),
        [&](const EditorFinding& f) { return f.start + longestFinding_ < first; });
    for (auto it = from; it != findings_.end() && it->start <= last; ++it) {
        // Skips findings that end before the view, and those of unchecked categories.
        if (it->start + it->length < first || !CategoryShown(it->category)) continue;
        QTextCharFormat format;
        if (it->category == CheckCategory::Spelling) {
            format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
            format.setUnderlineColor(MarkColor(it->category));
        } else {
            format.setBackground(MarkColor(it->category));
        }
        add(it->start, it->length, format);
    }
    QTextCharFormat wordFormat;
    wordFormat.setBackground(kWordMarkColor);
    const auto words =
        std::partition_point(wordMarks_.begin(), wordMarks_.end(),
                             [&](const Span& s) { return s.start + s.length < first; });
    for (auto it = words; it != wordMarks_.end() && it->start <= last; ++it)
        add(it->start, it->length, wordFormat);
    // Replaces every extra selection the view had.
    editor.setExtraSelections(marks);
}

void EditorWindow::UpdateMap() {
    // Ticks are fractions of the text, at least 1 being the divisor. A finding at 500 in a
    // 2000-character document is a tick at 0.25.
    const double total = std::max(1, textBox_.document()->characterCount());
    std::vector<double> ticks;
    // While word or keyword marking is on, the map shows those marks; otherwise it shows the
    // chosen category's findings, checked or not.
    if (!wordMarks_.empty() || !chosenWord_.isEmpty() || ui_->CheckBoxKeywords->isChecked()) {
        for (const Span& mark : wordMarks_) ticks.push_back(mark.start / total);
        map_->SetTickColor(kWordMarkColor.darker(120));
    } else {
        const CheckCategory category = ChosenCategory();
        for (const EditorFinding& finding : findings_)
            if (finding.category == category) ticks.push_back(finding.start / total);
        QColor color = MarkColor(category);
        // The translucent mark colours are made opaque for the thin ticks.
        color.setAlpha(255);
        map_->SetTickColor(color);
    }
    map_->SetTicks(std::move(ticks));
}

void EditorWindow::MapPlaceChosen(double place) {
    // The mark nearest the place clicked, or the place itself where there is none.
    const int total = textBox_.document()->characterCount();
    // Example: 0.3 of a 1000-character text with ticks at 0.25 and 0.5 picks 0.25, which is
    // position 250, rounded to the nearest position.
    int position = static_cast<int>(place * total);
    const std::vector<double>& ticks = map_->Ticks();
    if (!ticks.empty()) {
        const auto nearest = std::min_element(ticks.begin(), ticks.end(), [&](double a, double b) {
            return std::abs(a - place) < std::abs(b - place);
        });
        position = static_cast<int>(*nearest * std::max(1, total) + 0.5);
    }
    // With no view, nothing can show the place.
    if (view_ == nullptr) return;
    QTextCursor cursor(textBox_.document());
    cursor.setPosition(std::clamp(position, 0, std::max(0, total - 1)));
    view_->setTextCursor(cursor);
    view_->centerCursor();
}

QString EditorWindow::HeadwordOf(const QString& word) {
    // The cache is keyed by the lowercase word and cleared whenever a new analysis arrives.
    const QString lower = word.toLower();
    const auto known = headwords_.constFind(lower);
    if (known != headwords_.constEnd()) return *known;
    QString headword = QString::fromStdString(analysis_.HeadwordOf(lower.toStdString()));
    // A word the text's analysis does not know is matched as written.
    if (headword.isEmpty()) headword = lower;
    headwords_.insert(lower, headword);
    return headword;
}

std::vector<EditorWindow::Span> EditorWindow::Occurrences(
    const std::vector<std::vector<QString>>& phrases) {
    std::vector<Span> found;
    if (phrases.empty()) return found;
    // Phrases are grouped by their first headword, so each word of the text looks up only the
    // phrases that can start there.
    QHash<QString, std::vector<const std::vector<QString>*>> byFirst;
    for (const auto& phrase : phrases)
        if (!phrase.empty()) byFirst[phrase.front()].push_back(&phrase);
    // toPlainText keeps one character per document position, so match offsets are document
    // positions.
    const QString text = textBox_.document()->toPlainText();
    std::vector<Span> words;
    std::vector<QString> heads;
    for (auto match = WordPattern().globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch word = match.next();
        words.push_back(
            {static_cast<int>(word.capturedStart()), static_cast<int>(word.capturedLength())});
        heads.push_back(HeadwordOf(word.captured()));
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto candidates = byFirst.constFind(heads[i]);
        if (candidates == byFirst.constEnd()) continue;
        for (const std::vector<QString>* phrase : *candidates) {
            // A phrase that would run past the last word is skipped.
            if (i + phrase->size() > words.size()) continue;
            if (!std::equal(phrase->begin(), phrase->end(),
                            heads.begin() + static_cast<std::ptrdiff_t>(i)))
                continue;
            const Span& last = words[i + phrase->size() - 1];
            // The span runs from the first word's start to the last word's end, including the
            // spaces and signs between them.
            found.push_back({words[i].start, last.start + last.length - words[i].start});
            // One span per starting word: the first phrase that matches wins.
            break;
        }
    }
    return found;
}

void EditorWindow::MarkWord(const QString& text) {
    // Surrounding spaces are trimmed; an empty result turns word marking off.
    chosenWord_ = text.trimmed();
    UpdateWordMarks();
}

void EditorWindow::UpdateWordMarks() {
    // With no chosen word, the keyword marks, or none, take its place.
    if (chosenWord_.isEmpty()) {
        UpdateKeywordMarks();
        return;
    }
    std::vector<QString> phrase;
    for (auto match = WordPattern().globalMatch(chosenWord_); match.hasNext();)
        phrase.push_back(HeadwordOf(match.next().captured()));
    wordMarks_ = Occurrences({phrase});
    UpdateVisibleMarks();
    UpdateMap();
}

void EditorWindow::UpdateKeywordMarks() {
    // A chosen word stays marked unless the keyword box is checked, in which case the keywords
    // replace it.
    if (!chosenWord_.isEmpty() && !ui_->CheckBoxKeywords->isChecked()) return;
    chosenWord_.clear();
    std::vector<std::vector<QString>> phrases;
    if (ui_->CheckBoxKeywords->isChecked()) {
        for (int row = 0; row < keywords_.count(); ++row) {
            std::vector<QString>& phrase = phrases.emplace_back();
            for (auto match = WordPattern().globalMatch(keywords_.item(row)->text());
                 match.hasNext();)
                phrase.push_back(HeadwordOf(match.next().captured()));
        }
    }
    // With the box unchecked, there are no phrases and the marks are cleared.
    wordMarks_ = Occurrences(phrases);
    // Keeps wordMarks_ sorted by start, which UpdateVisibleMarks' search relies on.
    std::sort(wordMarks_.begin(), wordMarks_.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    UpdateVisibleMarks();
    UpdateMap();
}

const EditorFinding* EditorWindow::FindingAt(int position) const {
    const EditorFinding* found = nullptr;
    const auto from = std::partition_point(
        findings_.begin(), findings_.end(),
        [&](const EditorFinding& f) { return f.start + longestFinding_ < position; });
    // The innermost: a word's finding rather than its sentence's.
    for (auto it = from; it != findings_.end() && it->start <= position; ++it) {
        // The end position itself is outside a finding; among the findings covering the position,
        // the shortest one of a checked category wins.
        if (position < it->start + it->length && CategoryShown(it->category) &&
            (found == nullptr || it->length < found->length))
            found = &*it;
    }
    return found;
}

void EditorWindow::SelectFinding(int row) {
    if (row < 0 || row >= findingsModel_->rowCount() || view_ == nullptr) return;
    // The model's rows show only the chosen category, so the row is mapped back to its index in
    // findings_.
    const EditorFinding& finding = findings_[findingsModel_->FindingAt(row)];
    QTextCursor cursor(textBox_.document());
    cursor.setPosition(finding.start);
    cursor.setPosition(finding.start + finding.length, QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
    view_->ensureCursorVisible();
}

void EditorWindow::GoToFinding(bool forward) {
    const int rows = findingsModel_->rowCount();
    if (rows == 0 || view_ == nullptr) return;
    const QTextCursor cursor = view_->textCursor();
    int row = 0;
    if (forward) {
        // One past the selection's start, so a finding that starts at the cursor is passed over;
        // past the last row it wraps to the first.
        row = findingsModel_->RowAtOrAfter(cursor.selectionStart() + 1);
        if (row >= rows) row = 0;  // from the last one round to the first
    } else {
        // The row before the first finding at or after the cursor; before the first row it wraps
        // to the last.
        row = findingsModel_->RowAtOrAfter(cursor.selectionStart()) - 1;
        if (row < 0) row = rows - 1;
    }
    ui_->ListFindings->setCurrentIndex(findingsModel_->index(row, 0));
    SelectFinding(row);
}

void EditorWindow::ContextMenu(const QPoint& position) {
    RunHandler(this, [this, position] {
        if (view_ == nullptr) return;
        QPlainTextEdit& editor = *view_;
        QMenu* menu = editor.createStandardContextMenu(position);
        // The menu deletes itself once closed, taking the added actions with it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const int at = editor.cursorForPosition(position).position();
        const EditorFinding* finding = FindingAt(at);
        if (finding != nullptr && finding->category == CheckCategory::Spelling) {
            // The place and the word are copied now, because findings_ may change before an action
            // is chosen.
            const int start = finding->start;
            const int length = finding->length;
            const QString word = finding->fragment;
            // Looked for now, for this word only: the live checks make none.
            QStringList suggestions;
            for (const std::string& s : CheckerToUse()->Suggest(word.toStdString()))
                suggestions.append(QString::fromStdString(s));
            // Suggestions and the word actions go above the standard edit actions.
            QAction* before = menu->actions().value(0);
            for (const QString& suggestion : suggestions) {
                auto* action = new QAction(suggestion, menu);
                action->setObjectName(QStringLiteral("SuggestionAction"));
                connect(action, &QAction::triggered, this, [this, start, length, suggestion] {
                    ReplaceFragment(start, length, suggestion);
                });
                menu->insertAction(before, action);
            }
            auto* skip = new QAction(QStringLiteral("Пропустить"), menu);
            skip->setObjectName(QStringLiteral("SkipWordAction"));
            connect(skip, &QAction::triggered, this, [this, word] { SkipWord(word); });
            menu->insertAction(before, skip);
            auto* add = new QAction(QStringLiteral("Добавить в словарь"), menu);
            add->setObjectName(QStringLiteral("AddToDictionaryAction"));
            connect(add, &QAction::triggered, this,
                    [this, word] { RunHandler(this, [this, word] { AddToDictionary(word); }); });
            menu->insertAction(before, add);
            menu->insertSeparator(before);
        }
        menu->popup(editor.viewport()->mapToGlobal(position));
    });
}

void EditorWindow::ReplaceFragment(int start, int length, const QString& replacement) {
    // One edit of the shared document: Ctrl+Z in either view takes it back.
    QTextCursor cursor(textBox_.document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    if (view_ != nullptr) view_->setTextCursor(cursor);
}

void EditorWindow::SkipWord(const QString& word) {
    // Skipped words are kept lowercase, in this window's memory only.
    skipped_.insert(word.toLower());
    DropSkippedWords();
    ShowCounts();
    ShowChosenCategory();
}

void EditorWindow::AddToDictionary(const QString& word) {
    const std::filesystem::path path = semantics::DefaultUserDictionaryPath();
    if (path.empty()) throw Error("Cannot find the user's data folder");
    const QString fileName = QString::fromStdString(path.string());
    // Creates the dictionary's folder if it is missing.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        throw Error("Cannot write file " + fileName.toStdString());
    }
    // A file whose last line has no break gets one first, so that the words stay apart.
    if (file.size() > 0) {
        QFile reading(fileName);
        // A separate read-only handle reads the last byte, because the file is open only for
        // appending.
        if (reading.open(QIODevice::ReadOnly) && reading.seek(file.size() - 1) &&
            reading.read(1) != "\n")
            file.write("\n");
    }
    // Each word is written as one UTF-8 line.
    if (file.write(word.toUtf8() + '\n') < 0 || !file.flush())
        throw Error("Cannot write file " + fileName.toStdString());
    file.close();
    // The word goes at once; the next check reads the grown dictionary.
    checker_.reset();
    // The word's current findings go at once, before any check has run with the new dictionary.
    SkipWord(word);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (view_ != nullptr && watched == view_->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The document position under the mouse is looked up among the marks.
        const int at = view_->cursorForPosition(help->pos()).position();
        if (const EditorFinding* finding = FindingAt(at)) {
            QString hint = finding->hint;
            // The live checks look for no suggestions: those of the hovered word are looked
            // for now.
            if (finding->category == CheckCategory::Spelling) {
                // Suggestions are looked for on the GUI thread, for the hovered word only.
                RunHandler(this, [&] {
                    hint = QString::fromStdString(semantics::Checker::SpellingHint(
                        CheckerToUse()->Suggest(finding->fragment.toStdString())));
                });
            }
            QToolTip::showText(help->globalPos(), hint, view_->viewport());
        } else {
            QToolTip::hideText();
            // With no finding under the mouse, the tooltip is hidden; the event is still consumed,
            // so the viewport shows none of its own.
            event->ignore();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmark::ui
