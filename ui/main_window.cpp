#include "ui/main_window.h"

#include <quillmark/config.h>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

#include "text/integer.h"
#include "ui/analysis_page.h"
#include "ui/competitors_page.h"
#include "ui/editor_window.h"
#include "ui/error_display.h"
#include "ui/field_length.h"
#include "ui/file_dialogs.h"
#include "ui/guide_window.h"
#include "ui/label_color.h"
#include "ui/left_double_clicks.h"
#include "ui/link_label.h"
#include "ui/page_control.h"
#include "ui/page_entry.h"
#include "ui/program_data.h"
#include "ui/results_columns.h"
#include "ui/results_model.h"
#include "ui/text_box.h"
#include "ui_main_window.h"

namespace quillmark::ui {
namespace {

constexpr int kClientWidth = 591;
constexpr int kClientHeight = 478;
constexpr int kKeywordItemHeight = 13;
constexpr int kWordColumnWidth = 132;
constexpr int kCountColumnWidth = 30;
// About as many characters as search engines show of a page's title and description.
constexpr int kShownTitleLength = 60;
constexpr int kShownDescriptionLength = 160;

const QColor kLinkColor = Qt::blue;
const QColor kLinkHoverColor = Qt::red;
const QColor kAuthorColor(0x00, 0x00, 0x80);  // navy

// Stands in for "MS Sans Serif" 8 pt: the system's sans font at 8 points, narrowed so that
// the captions fit the controls laid out for that font.
QFont StandInFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

// Labels take the width of their text, as the laid-out labels size themselves.
void FitToText(QLabel& label) {
    label.resize(label.fontMetrics().horizontalAdvance(label.text()) + 1, label.height());
}

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

}  // namespace

TForm1::TForm1(ProgramData& data, FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), data_(data), dialogs_(dialogs) {
    ui_->setupUi(this);
    analysisPage_ =
        new AnalysisPage(*ui_->MemoText, *ui_->ListBoxKeywords, dialogs_, ui_->PageControl1);
    ui_->PageControl1->addTab(analysisPage_, QStringLiteral("3. Анализ текста"));
    competitorsPage_ =
        new CompetitorsPage(*ui_->MemoText, *ui_->ListBoxKeywords, dialogs_, ui_->PageControl1);
    ui_->PageControl1->addTab(competitorsPage_, QStringLiteral("4. Конкуренты"));
    {
        // Both pages read with the same dictionaries, opened once.
        auto opened = std::make_shared<std::shared_ptr<const semantics::Lexicon>>();
        const auto openOnce = [opened] {
            if (!*opened) *opened = semantics::Lexicon::LoadInstalled();
            return *opened;
        };
        analysisPage_->SetLexiconLoader(openOnce);
        competitorsPage_->SetLexiconLoader(openOnce);
    }
    // A message of the third page stands in the status bar over the counts while it lasts.
    connect(
        analysisPage_, &AnalysisPage::StatusMessage, ui_->StatusBar1,
        [statusBar = ui_->StatusBar1](const QString& message) { statusBar->showMessage(message); });
    SetUpEditor();
    SetUpWindow();
    SetUpResultsList();
    ConnectHandlers();
    FormCreate();
    SetUpWork();
}

TForm1::~TForm1() {
    // The editor shows the text box's document: it goes while the text box is still there.
    delete editor_;
    editor_ = nullptr;
    // The child widgets are destroyed after this object's own part, and destroying them moves
    // the focus and sends events: nothing may reach this object's handlers by then.
    QObject::disconnect(page2Entry_, nullptr, this, nullptr);
    ui_->ListViewAllWords->selectionModel()->disconnect(this);
    for (QObject* watched :
         {static_cast<QObject*>(ui_->LabelSite), static_cast<QObject*>(ui_->TabSheet1),
          static_cast<QObject*>(ui_->EditAddKeyword)}) {
        watched->removeEventFilter(this);
    }
    for (const QMetaObject::Connection& connection : workConnections_) {
        QObject::disconnect(connection);
    }
}

void TForm1::SetUpWindow() {
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(StandInFont());

    QFont authorFont = ui_->LabelAuthor->font();
    authorFont.setBold(true);
    ui_->LabelAuthor->setFont(authorFont);
    SetTextColor(*ui_->LabelAuthor, kAuthorColor);
    ui_->LabelSite->setText(QString::fromUtf8(kHomePage));
    SetTextColor(*ui_->LabelSite, kLinkColor);
    for (QLabel* label : {ui_->LabelAuthor, static_cast<QLabel*>(ui_->LabelSite),
                          ui_->LabelWordFreq, ui_->LabelWordLength, ui_->LabelPageTitle,
                          ui_->LabelKeywords, ui_->LabelDescription, ui_->LabelPageText}) {
        FitToText(*label);
    }
    ShowLengthBeside(*ui_->EditPageTitle, *ui_->LabelTitleLength, kShownTitleLength);
    ShowLengthBeside(*ui_->EditDescription, *ui_->LabelDescriptionLength, kShownDescriptionLength);
    // Mouse moves over the link label and the first page's background recolour the label.
    ui_->LabelSite->setMouseTracking(true);
    ui_->TabSheet1->setMouseTracking(true);

    ui_->ListBoxKeywords->setItemDelegate(
        new FixedHeightDelegate(kKeywordItemHeight, ui_->ListBoxKeywords));

    statusText_ = new QLabel(ui_->StatusBar1);
    statusText_->setObjectName(QStringLiteral("StatusText"));
    statusText_->setTextFormat(Qt::PlainText);
    ui_->StatusBar1->addWidget(statusText_, 1);
    SetUpEncodings();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(0);

    auto* guideShortcut = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(guideShortcut, &QShortcut::activated, this, &TForm1::ShowGuide);

    // Alt+F4 closes the window also where no window manager provides the shortcut.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TForm1::SetUpEditor() {
    // The editor shares the third page's dictionaries, which load once, on first use.
    editor_ = new EditorWindow(
        *ui_->MemoText, *ui_->ListBoxKeywords, [this] { return analysisPage_->Lexicon(); }, this);
    connect(analysisPage_, &AnalysisPage::EditorRequested, this, &TForm1::OpenEditor);
    connect(analysisPage_, &AnalysisPage::WordChosen, editor_, &EditorWindow::MarkWord);
    connect(editor_, &EditorWindow::GuideRequested, this,
            [this] { ShowGuidePart(QStringLiteral("editor")); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this), &QShortcut::activated, this,
            &TForm1::OpenEditor);
}

void TForm1::OpenEditor() {
    RunHandler(this, [this] { editor_->Open(); });
}

EditorWindow& TForm1::Editor() const { return *editor_; }

void TForm1::ShowGuide() {
    // The anchors of the guide's parts (docs/ru/guide.md); a page without one opens its top.
    const QWidget* page = ui_->PageControl1->currentWidget();
    QString part;
    if (page == ui_->TabSheet1) {
        part = QStringLiteral("search");
    } else if (page == ui_->TabSheet2) {
        part = QStringLiteral("page");
    } else if (qobject_cast<const AnalysisPage*>(page) != nullptr) {
        part = QStringLiteral("analysis");
    } else if (page == competitorsPage_) {
        part = QStringLiteral("competitors");
    }
    ShowGuidePart(part);
}

void TForm1::ShowGuidePart(const QString& part) {
    if (guide_ == nullptr) {
        guide_ = new GuideWindow(FindGuide(QCoreApplication::applicationDirPath()), this);
    }
    guide_->ShowPart(part);
}

void TForm1::SetUpResultsList() {
    results_ = new ResultsModel(this);
    QTreeView& view = *ui_->ListViewAllWords;
    view.setModel(results_);
    QHeaderView& header = *view.header();
    header.setSectionsClickable(true);
    header.setSortIndicatorShown(false);
    header.setSectionsMovable(false);
    header.setStretchLastSection(false);
    KeepCountsWhole(view, *results_, kWordColumnWidth, kCountColumnWidth);
    // F2 edits the word of the current row whichever of its cells was clicked.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [&view](const QModelIndex& current) {
                if (current.isValid() && current.column() != ResultsModel::kWordColumn) {
                    view.selectionModel()->setCurrentIndex(
                        current.siblingAtColumn(ResultsModel::kWordColumn),
                        QItemSelectionModel::NoUpdate);
                }
            });
}

void TForm1::ConnectHandlers() {
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The status line follows the two counts: re-arm the timer whenever one changes.
    const auto armTimer = qOverload<>(&QTimer::start);
    for (QAbstractItemModel* model :
         {static_cast<QAbstractItemModel*>(results_), ui_->ListBoxKeywords->model()}) {
        connect(model, &QAbstractItemModel::rowsInserted, Timer1, armTimer);
        connect(model, &QAbstractItemModel::rowsRemoved, Timer1, armTimer);
        connect(model, &QAbstractItemModel::modelReset, Timer1, armTimer);
    }
    Timer1->start();

    ui_->LabelSite->installEventFilter(this);
    // The keyboard and a screen reader open the link as a mouse press does.
    connect(ui_->LabelSite, &LinkLabel::activated, this, &TForm1::LabelSiteMouseDown);
    ui_->TabSheet1->installEventFilter(this);
    ui_->EditAddKeyword->installEventFilter(this);
    page2Entry_ = new PageEntryWatch(*ui_->TabSheet2);
    connect(page2Entry_, &PageEntryWatch::entered, this, &TForm1::TabSheet2Enter);
    // Ctrl+Tab onto the second page starts at its first control, the title box, every time.
    connect(ui_->PageControl1, &PageControl::pageChosenByKeyboard, this, [this](QWidget* page) {
        if (page == ui_->TabSheet2) ui_->EditPageTitle->setFocus(Qt::TabFocusReason);
    });

    connect(ui_->ButtonOpenText, &QPushButton::clicked, this, &TForm1::ButtonOpenTextClick);
    connect(ui_->ButtonFindWords, &QPushButton::clicked, this, &TForm1::ButtonFindWordsClick);
    connect(ui_->ListViewAllWords->header(), &QHeaderView::sectionClicked, this,
            &TForm1::ListViewAllWordsColumnClick);
    connect(ui_->EditWordLength, &QLineEdit::textChanged, this, &TForm1::EditWordLengthChange);
    connect(ui_->EditWordRepeat, &QLineEdit::textChanged, this, &TForm1::EditWordRepeatChange);

    connect(ui_->ButtonAdd, &QPushButton::clicked, this, &TForm1::ButtonAddClick);
    connect(new LeftDoubleClicks(*ui_->ListViewAllWords), &LeftDoubleClicks::doubleClicked, this,
            &TForm1::ListViewAllWordsDblClick);
    connect(ui_->ButtonRemove, &QPushButton::clicked, this, &TForm1::ButtonRemoveClick);
    connect(new LeftDoubleClicks(*ui_->ListBoxKeywords), &LeftDoubleClicks::doubleClicked, this,
            &TForm1::ListBoxKeywordsDblClick);
    connect(ui_->ButtonOpenKeywords, &QPushButton::clicked, this, &TForm1::ButtonOpenKeywordsClick);

    // Keys that do what a double click or a button does, only while that list or edit itself
    // has the focus: Enter adds the selected results, Delete removes as "Удалить" does, and
    // Enter in a threshold edit searches.
    const auto onKey = [this](QWidget* widget, Qt::Key key, void (TForm1::*handler)()) {
        auto* shortcut = new QShortcut(QKeySequence(key), widget);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        onKey(ui_->ListViewAllWords, enter, &TForm1::ListViewAllWordsDblClick);
    }
    onKey(ui_->ListBoxKeywords, Qt::Key_Delete, &TForm1::ButtonRemoveClick);
    connect(ui_->EditWordLength, &QLineEdit::returnPressed, this, &TForm1::ButtonFindWordsClick);
    connect(ui_->EditWordRepeat, &QLineEdit::returnPressed, this, &TForm1::ButtonFindWordsClick);

    // Follows the state whatever changes it: a click, the keyboard or a screen reader's toggle.
    connect(ui_->CheckBoxImportText, &QCheckBox::toggled, this, &TForm1::CheckBoxImportTextClick);
    connect(ui_->ButtonCreatePage, &QPushButton::clicked, this, &TForm1::ButtonCreatePageClick);
    connect(ui_->ButtonSavePage, &QPushButton::clicked, this, &TForm1::ButtonSavePageClick);
    connect(ui_->ButtonPagePreview, &QPushButton::clicked, this, &TForm1::ButtonPagePreviewClick);
    connect(analysisPage_, &AnalysisPage::FieldsTaken, this, &TForm1::TakePageFields);
}

void TForm1::FormCreate() {
    // Runs inside the constructor: an error here ends the start-up, which main() reports.
    QGuiApplication::setApplicationDisplayName(windowTitle());
    ui_->PageControl1->setCurrentWidget(ui_->TabSheet1);
    data_.MinWordLength = StrToInt(ToText(ui_->EditWordLength->text()));
    data_.MinRepeats = StrToInt(ToText(ui_->EditWordRepeat->text()));
}

void TForm1::FormClose() {
    // Closing saves nothing by itself; an unsaved page was asked about before.
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    emit Closing();
    event->accept();
}

void TForm1::Timer1Timer() {
    RunHandler(this, [this] {
        const QString text = QStringLiteral("Найдено слов: %1   Ключевые слова: %2")
                                 .arg(results_->rowCount())
                                 .arg(ui_->ListBoxKeywords->count());
        if (statusText_->text() != text) statusText_->setText(text);
    });
}

void TForm1::LabelSiteMouseDown() {
    RunHandler(this, [this] { QDesktopServices::openUrl(QUrl(ui_->LabelSite->text())); });
}

void TForm1::LabelSiteMouseMove() {
    RunHandler(this, [this] {
        ui_->LabelSite->setCursor(Qt::PointingHandCursor);
        SetTextColor(*ui_->LabelSite, kLinkHoverColor);
    });
}

void TForm1::TabSheet1MouseMove() {
    RunHandler(this, [this] { SetTextColor(*ui_->LabelSite, kLinkColor); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ui_->LabelSite) {
        // The second press of a double click arrives as a double-click event.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            LabelSiteMouseDown();
        } else if (type == QEvent::MouseMove) {
            LabelSiteMouseMove();
        }
    } else if (watched == ui_->TabSheet1 && type == QEvent::MouseMove) {
        // Moves over a control of the page reach the page too; only its own background counts.
        const auto* move = static_cast<QMouseEvent*>(event);
        if (ui_->TabSheet1->childAt(move->position().toPoint()) == nullptr) TabSheet1MouseMove();
    } else if (watched == ui_->EditAddKeyword && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        EditAddKeywordKeyDown(key);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmark::ui
