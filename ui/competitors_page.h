#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "semantics/compare.h"

class QListWidget;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class CompetitorsPage;
}

namespace quillmark::ui {

class BackgroundRunner;
class CompareModel;
class FileDialogs;

// The fourth page of the window: the first page's text compared with competitors' pages. Each
// page is read once, on worker threads, and kept as its lemma counts, so that a change of the
// text compares again without reading the pages again; options that change what is counted
// read them again. The comparison follows the text while the page is shown, a newer one
// stopping an older one.
class CompetitorsPage : public QWidget {
    Q_OBJECT

public:
    using LexiconLoader = std::function<std::shared_ptr<const semantics::Lexicon>()>;

    // The text box and the keyword list are the first page's; they outlive the page.
    CompetitorsPage(QPlainTextEdit& textBox, QListWidget& keywords, FileDialogs& dialogs,
                    QWidget* parent = nullptr);
    ~CompetitorsPage() override;

    // Where the dictionaries and function words come from; the installed ones unless set.
    void SetLexiconLoader(LexiconLoader loader);
    // "Веб-страницы: только видимый текст": an HTML page is read as the text a browser shows,
    // else stripped of its tags.
    void SetVisibleTextOnly(bool visibleOnly);

    // The pages' file names as they were added, which the session and projects keep.
    QStringList PageFiles() const;
    // Replaces the pages by these files, read again.
    void SetPageFiles(const QStringList& files);
    void AddPageFiles(const QStringList& files);

    // True while the page is shown and shows something older than the text, options and pages.
    bool IsBusy() const;

signals:
    // Pages were added or removed.
    void PagesEdited();
    // The page shows the comparison of the latest text, options and pages.
    void ComparisonShown();

public slots:
    void ButtonAddPagesClick();
    void ButtonAddFolderClick();
    void ButtonRemovePageClick();
    void ButtonAddToKeywordsClick();
    void ButtonSaveBriefClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct LoadedPage {
        QString fileName;
        std::string identity;  // the same for every path to the file
        std::shared_ptr<const semantics::Vocabulary> vocabulary;  // none until read, or unreadable
        std::int64_t words = 0;
        QString encoding;
        QString error;      // why it cannot be read
        bool done = false;  // read, or failed, with the current reading options
    };
    struct Versions {
        std::uint64_t text = 0;
        std::uint64_t options = 0;
        std::uint64_t pages = 0;
        bool operator==(const Versions&) const = default;
    };
    struct Outcome;

    void SetUpViews();
    void ConnectHandlers();
    std::shared_ptr<const semantics::Lexicon> Lexicon();
    semantics::CompareOptions ChosenOptions() const;
    // What is counted in a page changed: every page is read again.
    void ReadingOptionsChanged();
    void StartReading();
    void PageRead(std::uint64_t readingVersion, const std::string& identity,
                  std::shared_ptr<const semantics::Vocabulary> vocabulary,
                  const std::string& encoding);
    void ReadingDone(std::uint64_t readingVersion,
                     const std::vector<semantics::PageOutcome>& outcomes);
    void Changed();
    void Refresh();
    void Show(const Outcome& outcome);
    void ShowPages();
    void ShowWhetherOutdated();
    void ShowProgress(int done, int total);
    LoadedPage* FindPage(const std::string& identity);

    std::unique_ptr<Ui::CompetitorsPage> ui_;
    QPlainTextEdit& textBox_;
    QListWidget& keywords_;
    FileDialogs& dialogs_;
    CompareModel* model_ = nullptr;
    QTimer* refreshTimer_ = nullptr;

    LexiconLoader loadLexicon_;
    std::shared_ptr<const semantics::Lexicon> lexicon_;
    bool visibleTextOnly_ = false;

    std::vector<LoadedPage> pages_;
    std::uint64_t readingVersion_ = 0;  // counts changes of what a page's reading counts
    bool reading_ = false;

    Versions current_;
    Versions shown_{.text = ~std::uint64_t{0}, .options = 0, .pages = 0};
    std::optional<Versions> running_;
    std::uint64_t generation_ = 0;
    // The text's own counts, kept for comparisons that change only the pages or the options.
    std::shared_ptr<const semantics::Vocabulary> mine_;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> mineOf_;  // text, reading version
    semantics::LengthSummary length_;
    std::int64_t comparedPages_ = 0;
    QString savedBrief_;

    std::unique_ptr<BackgroundRunner> reader_;    // last: stopped first
    std::unique_ptr<BackgroundRunner> comparer_;  // last: stopped first
};

}  // namespace quillmark::ui
