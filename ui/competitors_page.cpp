/*
 * Keeps a list of competitors' pages, reads each into a vocabulary on the reader runner, and
 * compares the text box's text with those vocabularies on the comparer runner, filling a
 * CompareModel. Each change bumps a counter in current_ (text, options or pages). shown_ holds the
 * counters of what the table shows and running_ those of the comparison under way, so Refresh
 * starts work only when they differ. Results are posted back stamped with readingVersion_ or
 * generation_, and stale ones are dropped. Changes schedule Refresh through a zero-interval
 * single-shot timer, and nothing is compared while the page is hidden or pages are being read.
 */
#include "ui/competitors_page.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "analysis/text_import.h"
#include "semantics/user_function_words.h"
#include "text/error.h"
#include "ui/background_runner.h"
#include "ui/compare_brief.h"
#include "ui/compare_model.h"
#include "ui/error_display.h"
#include "ui/file_dialogs.h"
#include "ui/keyword_adding.h"
#include "ui/save_file.h"
#include "ui/table_model.h"
#include "ui/text_box.h"
#include "ui_competitors_page.h"

namespace quillmark::ui {
namespace {

// Columns of the pages list: file name, word count, and encoding, which also carries a page's
// error or reading state.
enum PageColumn { kPageNameColumn, kPageWordsColumn, kPageEncodingColumn };

// The loader used until SetLexiconLoader replaces it.
std::shared_ptr<const semantics::Lexicon> LoadInstalledLexicon() {
    return semantics::Lexicon::LoadInstalled();
}

// Shown in the length label while no page has been added, both at start and after every page is
// removed.
QString NoPagesHint() {
    return QStringLiteral(
        "Добавьте сохранённые страницы конкурентов: «Добавить страницы…» или "
        "«Добавить папку…».");
}

}  // namespace

// What one comparison hands back.
struct CompetitorsPage::Outcome {
    // Matched against generation_ in Show, so only the latest comparison started is shown.
    std::uint64_t generation = 0;
    Versions versions;
    // The text version and reading version that mine was built for, kept in mineOf_ so that a
    // later comparison can reuse mine.
    std::pair<std::uint64_t, std::uint64_t> mineOf;
    std::shared_ptr<const semantics::Vocabulary> mine;
    semantics::Comparison comparison;
    // Set in place of a usable comparison; Show then reports it but still counts its versions as
    // shown.
    std::optional<std::string> error;
};

CompetitorsPage::CompetitorsPage(QPlainTextEdit& textBox, QListWidget& keywords,
                                 FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::CompetitorsPage>()),
      textBox_(textBox),
      keywords_(keywords),
      dialogs_(dialogs),
      loadLexicon_(LoadInstalledLexicon),
      reader_(std::make_unique<BackgroundRunner>(*this,
                                                 [this] {
                                                     // When the reader runner calls this, the reading
                                                     // flag is cleared so a new reading may start, and
                                                     // the bar is hidden, since ShowProgress shows it
                                                     // only while reading_ is set.
                                                     reading_ = false;
                                                     ShowProgress(0, 0);
                                                 })),
      comparer_(std::make_unique<BackgroundRunner>(*this, [this] {
          // Counts the versions of the comparison under way, if any, as shown and clears running_.
          if (running_) shown_ = *running_;
          running_.reset();
      })) {
    // setupUi must come first: SetUpViews and ConnectHandlers reach the widgets through ui_.
    ui_->setupUi(this);
    SetUpViews();
    ConnectHandlers();
}

CompetitorsPage::~CompetitorsPage() {
    // The workers post to this object: they must be gone before it is.
    comparer_.reset();
    reader_.reset();
}

void CompetitorsPage::SetLexiconLoader(LexiconLoader loader) {
    loadLexicon_ = std::move(loader);
    // Drops the cached lexicon so that the next Lexicon() call uses the new loader. Every page is
    // then read again, as its counts came from the old lexicon.
    lexicon_ = {};
    ReadingOptionsChanged();
}

void CompetitorsPage::SetVisibleTextOnly(bool visibleOnly) {
    // An unchanged setting returns early, since ReadingOptionsChanged would read every page again.
    if (visibleOnly == visibleTextOnly_) return;
    visibleTextOnly_ = visibleOnly;
    ReadingOptionsChanged();
}

void CompetitorsPage::SetUpViews() {
    model_ = new CompareModel(this);
    QTreeView& table = *ui_->TreeViewCompare;
    table.setModel(model_);
    QHeaderView& header = *table.header();
    header.setSectionsMovable(false);
    header.setMinimumSectionSize(36);
    for (int column = 0; column < CompareModel::kColumnCount; ++column) {
        // The lemma column takes the spare width; the figures keep the width of their contents.
        header.setSectionResizeMode(column, column == CompareModel::kLemmaColumn
                                                ? QHeaderView::Stretch
                                                : QHeaderView::ResizeToContents);
    }
    QHeaderView& pagesHeader = *ui_->TreeWidgetPages->header();
    pagesHeader.setSectionResizeMode(kPageNameColumn, QHeaderView::Stretch);
    pagesHeader.setSectionResizeMode(kPageWordsColumn, QHeaderView::ResizeToContents);
    // The encoding column, which also carries error messages, starts 150 pixels wide and can be
    // dragged. Because the last section does not stretch, the name column takes the slack.
    pagesHeader.setSectionResizeMode(kPageEncodingColumn, QHeaderView::Interactive);
    pagesHeader.setStretchLastSection(false);
    pagesHeader.resizeSection(kPageEncodingColumn, 150);
    // The items go in StatusFilter order, which the status handler relies on when it casts the
    // index.
    ui_->ComboBoxStatus->addItems(StatusFilterWords());
    ui_->ProgressBarCompare->hide();
    ui_->LabelLength->setText(NoPagesHint());

    // With a zero interval and a single shot, any number of Changed calls in one pass of the event
    // loop lead to one Refresh after it.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
}

void CompetitorsPage::ConnectHandlers() {
    connect(ui_->ButtonAddPages, &QPushButton::clicked, this,
            &CompetitorsPage::ButtonAddPagesClick);
    connect(ui_->ButtonAddFolder, &QPushButton::clicked, this,
            &CompetitorsPage::ButtonAddFolderClick);
    connect(ui_->ButtonRemovePage, &QPushButton::clicked, this,
            &CompetitorsPage::ButtonRemovePageClick);
    connect(ui_->ButtonAddCompareToKeywords, &QPushButton::clicked, this,
            &CompetitorsPage::ButtonAddToKeywordsClick);
    connect(ui_->TreeViewCompare, &QAbstractItemView::doubleClicked, this,
            &CompetitorsPage::ButtonAddToKeywordsClick);
    connect(ui_->ButtonSaveBrief, &QPushButton::clicked, this,
            &CompetitorsPage::ButtonSaveBriefClick);
    // The words choice and the form grouping change what a page's reading counts, so they read
    // every page again.
    connect(ui_->ComboBoxWords, &QComboBox::currentIndexChanged, this,
            &CompetitorsPage::ReadingOptionsChanged);
    connect(ui_->CheckBoxCompareGroupForms, &QCheckBox::toggled, this,
            &CompetitorsPage::ReadingOptionsChanged);
    // The minimum document frequency bumps only the options version, not readingVersion_. Refresh
    // therefore compares again with the pages' kept vocabularies and, through mineOf_, with the
    // text's.
    connect(ui_->SpinBoxMinDf, &QSpinBox::valueChanged, this, [this] {
        ++current_.options;
        Changed();
    });
    connect(ui_->ComboBoxStatus, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_->SetFilter(static_cast<StatusFilter>(index)); });
    // Refresh goes through RunHandler, as the button handlers do, because it can throw from
    // Lexicon().
    connect(refreshTimer_, &QTimer::timeout, this,
            [this] { RunHandler(this, [this] { Refresh(); }); });
    // Each edit of the text bumps its version and greys the table at once, before the new
    // comparison is scheduled.
    connect(textBox_.document(), &QTextDocument::contentsChanged, this, [this] {
        ++current_.text;
        ShowWhetherOutdated();
        Changed();
    });
}

std::shared_ptr<const semantics::Lexicon> CompetitorsPage::Lexicon() {
    // Loaded on first use and cached until SetLexiconLoader clears it. A throwing loader leaves
    // the cache empty, so the next call tries again.
    if (!lexicon_) lexicon_ = semantics::WithUserFunctionWords(loadLexicon_());
    return lexicon_;
}

semantics::CompareOptions CompetitorsPage::ChosenOptions() const {
    // Index 1 of the words combo gives words = 2, and any other index gives 1; the spin box's
    // whole number becomes minDf.
    return {.words = ui_->ComboBoxWords->currentIndex() == 1 ? 2 : 1,
            .groupForms = ui_->CheckBoxCompareGroupForms->isChecked(),
            .minDf = static_cast<double>(ui_->SpinBoxMinDf->value())};
}

QStringList CompetitorsPage::PageFiles() const {
    // The names as stored: the cleaned absolute paths made in AddPageFiles.
    QStringList files;
    for (const LoadedPage& page : pages_) files.append(page.fileName);
    return files;
}

void CompetitorsPage::SetPageFiles(const QStringList& files) {
    // The same list in the same order changes nothing, so no page is read again.
    if (files == PageFiles()) return;
    pages_.clear();
    // The new readingVersion_ makes PageRead and ReadingDone drop whatever the cancelled reading
    // still posts.
    ++readingVersion_;
    reader_->Cancel();
    reading_ = false;
    AddPageFiles(files);
    // AddPageFiles does nothing for an empty list, so the emptied list is shown and compared here.
    if (files.isEmpty()) {
        ++current_.pages;
        ShowPages();
        Changed();
    }
}

void CompetitorsPage::AddPageFiles(const QStringList& files) {
    bool added = false;
    for (const QString& file : files) {
        LoadedPage page;
        // Made absolute and cleaned, so a relative name, or one with ./ or ../ steps, gives the
        // same stored name.
        page.fileName = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        page.identity = semantics::PageFileIdentity(page.fileName.toStdString());
        // The same file by another path is the page already there.
        if (FindPage(page.identity) != nullptr) continue;
        // A file listed twice in files is also kept once, as the first copy is already in pages_
        // when the second is checked.
        pages_.push_back(std::move(page));
        added = true;
    }
    // With nothing new there is no version change, no reading and no signal.
    if (!added) return;
    ++current_.pages;
    ShowPages();
    // Only pages not yet done are read; if a reading is under way, ReadingDone starts the next
    // one.
    StartReading();
    emit PagesEdited();
}

CompetitorsPage::LoadedPage* CompetitorsPage::FindPage(const std::string& identity) {
    // A linear search. The pointer points into pages_ and holds only until pages_ next changes.
    const auto found =
        std::find_if(pages_.begin(), pages_.end(),
                     [&identity](const LoadedPage& page) { return page.identity == identity; });
    return found == pages_.end() ? nullptr : &*found;
}

void CompetitorsPage::ReadingOptionsChanged() {
    // Both versions go up: readingVersion_ discards the old reading's results, and options
    // triggers a new comparison.
    ++readingVersion_;
    ++current_.options;
    for (LoadedPage& page : pages_) {
        // Every page, read or failed, is marked for reading again and loses its counts, so Refresh
        // finds no vocabulary until the new reading ends.
        page.done = false;
        page.vocabulary.reset();
    }
    // A reading with the old options is of no more use.
    reader_->Cancel();
    reading_ = false;
    StartReading();
    Changed();
}

void CompetitorsPage::StartReading() {
    if (reading_) return;  // what was added since is read when it ends
    std::vector<std::string> files;
    for (const LoadedPage& page : pages_) {
        if (!page.done) files.push_back(page.fileName.toStdString());
    }
    // With nothing unread, no reading starts and reading_ stays false.
    if (files.empty()) return;
    std::shared_ptr<const semantics::Lexicon> lexicon;
    try {
        // A lexicon that cannot be loaded is reported and nothing is read. The pages stay not
        // done, so a later StartReading tries again.
        lexicon = Lexicon();
    } catch (const std::exception& error) {
        ShowErrorDisplay(this, error.what());
        return;
    }
    reading_ = true;
    // The bar shows 0 of the number of files to read.
    ShowProgress(0, static_cast<int>(files.size()));
    // Visible-text or stripped markup follows the setting; the other import options are fixed.
    ImportOptions import{.markup = visibleTextOnly_ ? Markup::Visible : Markup::Strip,
                         .refuseBinary = true,
                         .textBoxLines = true,
                         .readDocuments = true};
    // The worker gets copies of everything it needs, with the reading version of this start, and
    // uses this only to post back.
    reader_->Run([this, files = std::move(files), lexicon, import, version = readingVersion_,
                  options = ChosenOptions()](std::stop_token stop) {
        // Queues a call on this object's thread, where the page's members may be touched.
        const auto post = [this](auto function) {
            QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
        };
        // Encoding names by file: read writes them and the page callback reads them, both under
        // encodingsLock.
        std::mutex encodingsLock;
        std::unordered_map<std::string, std::string> encodings;
        const semantics::PageReader read = [&](const std::string& file,
                                               const std::function<void(std::string_view)>& part) {
            // The file is imported in parts, each handed to the reader's part callback. The
            // summary's encoding is then recorded for the file and returned.
            const ImportSummary summary = ImportInParts(TextSource{.fileName = file}, import,
                                                        [&](Text&& text) { part(text); });
            std::string name(EncodingName(summary.encoding));
            const std::lock_guard lock(encodingsLock);
            encodings[file] = name;
            return name;
        };
        const std::vector<semantics::PageOutcome> outcomes = semantics::ReadPageFiles(
            files, read, *lexicon, options,
            [&](std::size_t index, semantics::Vocabulary&& vocabulary) {
                // The encoding was recorded by read for the same file.
                std::string encoding;
                {
                    const std::lock_guard lock(encodingsLock);
                    encoding = encodings[files[index]];
                }
                // The vocabulary moves into a shared pointer, so the page list and later
                // comparisons share one copy.
                post([this, version, identity = semantics::PageFileIdentity(files[index]),
                      kept = std::make_shared<const semantics::Vocabulary>(std::move(vocabulary)),
                      encoding] { PageRead(version, identity, kept, encoding); });
            },
            stop,
            [&](int done, int total) {
                // Progress of an abandoned reading is dropped on the page's thread.
                post([this, version, done, total] {
                    if (version == readingVersion_) ShowProgress(done, total);
                });
            });
        // Posted after all the page results, so ReadingDone runs after every PageRead of this
        // reading.
        post([this, version, outcomes] { ReadingDone(version, outcomes); });
    });
}

void CompetitorsPage::PageRead(std::uint64_t readingVersion, const std::string& identity,
                               std::shared_ptr<const semantics::Vocabulary> vocabulary,
                               const std::string& encoding) {
    // Results of a reading begun before the last version change are ignored.
    if (readingVersion != readingVersion_) return;
    LoadedPage* page = FindPage(identity);
    if (page == nullptr) return;  // removed meanwhile
    // The list is not redrawn here; ReadingDone shows every page at once.
    page->words = vocabulary->words;
    page->vocabulary = std::move(vocabulary);
    page->encoding = QString::fromStdString(encoding);
    page->error.clear();
    page->done = true;
}

void CompetitorsPage::ReadingDone(std::uint64_t readingVersion,
                                  const std::vector<semantics::PageOutcome>& outcomes) {
    // A reading superseded by a later version change ends nothing here; its successor clears
    // reading_.
    if (readingVersion != readingVersion_) return;
    reading_ = false;
    ShowProgress(0, 0);
    for (const semantics::PageOutcome& outcome : outcomes) {
        LoadedPage* page = FindPage(semantics::PageFileIdentity(outcome.fileName));
        // Pages without an error were handled by PageRead. A failed page keeps no counts and is
        // marked done, so it is not read again until the options change.
        if (page == nullptr || outcome.error.empty()) continue;
        page->vocabulary.reset();
        page->error = QString::fromStdString(DisplayMessage(outcome.error));
        page->done = true;
    }
    // The pages version goes up once per reading. Only now can Refresh compare, as it waits while
    // reading_ is set.
    ++current_.pages;
    ShowPages();
    // Reads the pages added while this reading ran.
    StartReading();
    Changed();
}

void CompetitorsPage::Changed() {
    // A hidden page schedules nothing; showEvent catches it up.
    if (isVisible()) refreshTimer_->start();
}

bool CompetitorsPage::IsBusy() const {
    // shown_ starts with its text version all ones and current_ at zero, so a newly shown page is
    // busy until its first comparison is shown.
    return isVisible() && (reading_ || running_.has_value() || shown_ != current_);
}

void CompetitorsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RunHandler(this, [this] { Refresh(); });
}

void CompetitorsPage::Refresh() {
    // Nothing runs while hidden, while pages are still being read, or when the table already
    // matches current_.
    if (!isVisible() || reading_ || shown_ == current_) return;
    // A comparison of exactly these versions is under way; starting another would only repeat it.
    if (running_ && *running_ == current_) return;
    std::vector<std::shared_ptr<const semantics::Vocabulary>> vocabularies;
    for (const LoadedPage& page : pages_) {
        // Pages that failed have no vocabulary and are left out.
        if (page.vocabulary) vocabularies.push_back(page.vocabulary);
    }
    if (vocabularies.empty()) {
        // Nothing to compare with is no error: the page says what to do.
        comparer_->Cancel();
        running_.reset();
        model_->SetRows({});
        ui_->LabelLength->setText(pages_.empty()
                                      ? NoPagesHint()
                                      : QStringLiteral("Ни одну из страниц не удалось прочитать."));
        // Counted as shown, so IsBusy turns false and this state is not refreshed again.
        shown_ = current_;
        ShowWhetherOutdated();
        emit ComparisonShown();
        return;
    }
    // The text's vocabulary depends on the text and on the reading options, so it is reused only
    // when both versions match. After a min-df change or a page removal, mine_ is reused and the
    // text is not analysed again.
    const std::pair<std::uint64_t, std::uint64_t> mineOf{current_.text, readingVersion_};
    std::optional<Text> text;
    std::shared_ptr<const semantics::Vocabulary> mine;
    if (mineOf_ == mineOf) {
        mine = mine_;
    } else {
        // The text is copied here on the page's thread; the worker never touches the text box.
        text = ExactText(textBox_);
    }
    // Can throw. That happens before running_ is set, so a failed load records no run.
    const std::shared_ptr<const semantics::Lexicon> lexicon = Lexicon();
    running_ = current_;
    // Each start takes a new generation, and Show keeps only the latest one's outcome.
    const std::uint64_t generation = ++generation_;
    comparer_->Run([this, generation, versions = current_, mineOf, text = std::move(text), mine,
                    lexicon, vocabularies = std::move(vocabularies),
                    options = ChosenOptions()](std::stop_token stop) {
        auto outcome = std::make_shared<Outcome>();
        outcome->generation = generation;
        outcome->versions = versions;
        outcome->mineOf = mineOf;
        try {
            outcome->mine = mine;
            // The text is analysed only when mine could not be reused, with the same options as
            // the pages.
            if (text) {
                outcome->mine =
                    std::make_shared<const semantics::Vocabulary>(semantics::VocabularyOf(
                        semantics::AnalyseText(*text, *lexicon, stop), options));
            }
            // The comparison is built from the captured vocabularies alone.
            semantics::CompetitorPages pages(options);
            for (const auto& vocabulary : vocabularies) pages.Add(*vocabulary);
            outcome->comparison = pages.Compare(*outcome->mine);
        } catch (const semantics::AnalysisCancelled&) {
            return;
        } catch (const std::bad_alloc&) {
            // bad_alloc gets a fixed message, as its what() text varies by library.
            outcome->error = "Out of memory";
        } catch (const std::exception& error) {
            outcome->error = error.what();
        }
        // A stop asked for after the work finished also posts nothing.
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(
            this, [this, outcome] { Show(*outcome); }, Qt::QueuedConnection);
    });
}

void CompetitorsPage::Show(const Outcome& outcome) {
    // The outcome of a superseded start is dropped.
    if (outcome.generation != generation_) return;
    running_.reset();
    // Set even for an error, so the same versions are not compared again in a loop.
    shown_ = outcome.versions;
    RunHandler(this, [this, &outcome] {
        // The error is thrown into RunHandler, leaving the table, mine_ and the length line as
        // they were.
        if (outcome.error) throw Error(*outcome.error);
        // The text's vocabulary is kept with its versions, for reuse by the next comparison.
        mine_ = outcome.mine;
        mineOf_ = outcome.mineOf;
        length_ = outcome.comparison.length;
        comparedPages_ = outcome.comparison.pages;
        model_->SetRows(outcome.comparison.rows);
        ui_->LabelLength->setText(LengthLine(length_, comparedPages_));
        ShowWhetherOutdated();
    });
    // Changes made while this ran start the next comparison now; ComparisonShown is emitted only
    // when none was started.
    RunHandler(this, [this] { Refresh(); });
    if (!running_) emit ComparisonShown();
}

void CompetitorsPage::ShowPages() {
    QTreeWidget& list = *ui_->TreeWidgetPages;
    // Rebuilt whole, in pages_ order, which the remove handler relies on to map rows to pages.
    list.clear();
    for (const LoadedPage& page : pages_) {
        auto* item = new QTreeWidgetItem(&list);
        item->setText(kPageNameColumn, QFileInfo(page.fileName).fileName());
        item->setToolTip(kPageNameColumn, page.fileName);
        // An error replaces the encoding, the word count appears only once a page is read, and an
        // unread page says it is being read.
        if (!page.error.isEmpty()) {
            item->setText(kPageEncodingColumn, page.error);
            item->setToolTip(kPageEncodingColumn, page.error);
        } else if (page.done) {
            item->setText(kPageWordsColumn, QString::number(page.words));
            item->setText(kPageEncodingColumn, page.encoding);
        } else {
            item->setText(kPageEncodingColumn, QStringLiteral("читается…"));
        }
        item->setTextAlignment(kPageWordsColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    ui_->ButtonRemovePage->setEnabled(!pages_.empty());
}

void CompetitorsPage::ShowWhetherOutdated() {
    // Rows of an older text are not this text's: they grey and are not added.
    const bool outdated = shown_.text != current_.text;
    model_->SetOutdated(outdated);
    // Adding words and saving the brief need rows that belong to the current text.
    ui_->ButtonAddCompareToKeywords->setEnabled(!outdated && model_->rowCount() > 0);
    ui_->ButtonSaveBrief->setEnabled(!outdated && model_->rowCount() > 0);
}

void CompetitorsPage::ShowProgress(int done, int total) {
    QProgressBar& bar = *ui_->ProgressBarCompare;
    // The bar is shown only while reading_ is set.
    bar.setVisible(reading_);
    // A zero total would give QProgressBar a 0..0 range, its busy indicator; max gives 0..1
    // instead.
    bar.setRange(0, std::max(total, 1));
    bar.setValue(done);
}

void CompetitorsPage::ButtonAddPagesClick() {
    // An empty list from the dialog adds nothing.
    RunHandler(this, [this] { AddPageFiles(dialogs_.ChoosePagesToOpen(this)); });
}

void CompetitorsPage::ButtonAddFolderClick() {
    RunHandler(this, [this] {
        const std::optional<QString> folder = dialogs_.ChoosePageFolder(this);
        // The dialog was cancelled.
        if (!folder) return;
        QStringList files;
        for (const std::string& file : semantics::PageFilesIn(folder->toStdString()))
            files.append(QString::fromStdString(file));
        // A folder with no pages is reported as an error rather than ignored.
        if (files.isEmpty()) throw Error("В папке нет страниц: файлов .txt, .htm или .html");
        AddPageFiles(files);
    });
}

void CompetitorsPage::ButtonRemovePageClick() {
    RunHandler(this, [this] {
        QTreeWidget& list = *ui_->TreeWidgetPages;
        std::vector<int> rows;
        for (QTreeWidgetItem* item : list.selectedItems())
            rows.push_back(list.indexOfTopLevelItem(item));
        // With nothing selected, the current item is removed.
        if (rows.empty() && list.currentItem() != nullptr)
            rows.push_back(list.indexOfTopLevelItem(list.currentItem()));
        if (rows.empty()) return;
        // Largest index first, so each erase leaves the smaller indexes still in place: rows 1 and
        // 3 erase 3, then 1.
        std::sort(rows.rbegin(), rows.rend());
        for (const int row : rows) pages_.erase(pages_.begin() + row);
        // A reading under way is not stopped; PageRead and ReadingDone skip pages no longer found.
        ++current_.pages;
        ShowPages();
        Changed();
        emit PagesEdited();
    });
}

void CompetitorsPage::ButtonAddToKeywordsClick() {
    RunHandler(this, [this] {
        // Rows of an older text are not added; a double-click reaches here even while the button
        // is disabled.
        if (model_->IsOutdated()) return;
        QStringList words;
        // Selected rows are taken in view order and mapped through the filter by Row.
        for (const int row : SelectedRowsInOrder(*ui_->TreeViewCompare->selectionModel()))
            words.append(QString::fromStdString(model_->Row(row).lemma));
        AddNewKeywords(keywords_, words);
    });
}

void CompetitorsPage::ButtonSaveBriefClick() {
    RunHandler(this, [this] {
        const std::optional<BriefFile> file =
            ChooseFileToWrite(this, dialogs_, &FileDialogs::ChooseBriefToSave, savedBrief_);
        if (!file) return;
        // HTML also carries the length line and the page count; CSV is written in the chosen
        // style.
        WriteWholeFile(file->fileName, file->html ? BriefHtml(*model_, length_, comparedPages_)
                                                  : BriefCsv(*model_, file->style));
        // Remembered only once the write has returned.
        savedBrief_ = file->fileName;
    });
}

}  // namespace quillmark::ui
