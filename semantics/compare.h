#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lexicon.h"
#include "semantics/semantic_analysis.h"

// A text compared with competitors' pages: which significant lemmas (or
// phrases of two words) most of the pages use and the text lacks, uses too
// rarely or too often, and the counts that fit its length.
//
// For each page p: its words n_p and, for each significant lemma l, its count
// c(p,l) and rate r(p,l) = 1000 * c(p,l) / n_p (0 for a page without words).
// pages(l) counts the pages with c(p,l) > 0 and df(l) = pages(l) / N * 100.
// median, q1 and q3 are the quantiles 0.5, 0.25 and 0.75 of r(p,l) over all N
// pages, zeros included, by linear interpolation at position (N - 1) * q of
// the sorted rates. The text's own count and rate are c(me,l) and
// r(me,l) = 1000 * c(me,l) / n_me; its target counts run from
// round(q1 * n_me / 1000) to round(q3 * n_me / 1000). A lemma is `missing`
// when df >= 50 and the text lacks it, else `under` below q1, `over` above q3,
// else `ok`. Rows: every lemma with df >= minDf and every lemma of the text
// that is `over`, by df, then median (both descending), then the lemma in the
// locale's collation.
namespace quillmark::semantics {

struct CompareOptions {
    int words = 1;  // 1: lemmas; 2: phrases of two words, grouped by their lemmas
    bool groupForms = true;
    double minDf = 50;
};

enum class CompareStatus { Missing, Under, Over, Ok };

// "missing", "under", "over", "ok": the names the command line prints.
std::string_view StatusName(CompareStatus status);

// A text's significant lemmas (or phrases) with their counts: all that the
// comparison keeps of a page, so that its memory follows the vocabularies,
// not the texts. `key` is the same for one lemma in every text: the lemma, or
// for words no dictionary knows their stem; `shown` is the lemma as rows name
// it (a group no dictionary knows, and a phrase, by its most frequent form).
struct Vocabulary {
    struct Entry {
        std::string key;
        std::string shown;
        std::int64_t count = 0;
    };
    std::int64_t words = 0;
    std::vector<Entry> entries;
};

// Function words are left out; forms are grouped as the core groups them, or
// not at all when options.groupForms is false.
Vocabulary VocabularyOf(const TextAnalysis& analysis, const CompareOptions& options);

struct CompareRow {
    std::string lemma;  // UTF-8
    std::int64_t pages = 0;
    double df = 0;
    double median = 0;
    double q1 = 0;
    double q3 = 0;
    std::int64_t mine = 0;
    double minePer1000 = 0;
    std::int64_t targetMin = 0;
    std::int64_t targetMax = 0;
    CompareStatus status = CompareStatus::Ok;
};

// The names of a row's fields, in order, as the command line and the window's CSV head them.
inline constexpr std::string_view kCompareColumns[] = {
    "lemma", "pages",         "df",         "median",     "q1",    "q3",
    "mine",  "mine_per_1000", "target_min", "target_max", "status"};

// The pages' words against the text's.
struct LengthSummary {
    double median = 0;
    double q1 = 0;
    double q3 = 0;
    std::int64_t mine = 0;
};

struct Comparison {
    std::vector<CompareRow> rows;
    LengthSummary length;
    std::int64_t pages = 0;
};

// The quantile q of sorted values by linear interpolation between closest
// ranks, at position (size - 1) * q (numpy's default); 0 for no values.
double Quantile(std::span<const double> sorted, double q);

// The competitors' pages, added in any order (the result does not depend on
// it). What it keeps of a page is its words and, for each of its
// lemmas, the rate: the pages' vocabularies, not their texts.
class CompetitorPages {
public:
    explicit CompetitorPages(CompareOptions options);
    ~CompetitorPages();
    CompetitorPages(const CompetitorPages&) = delete;
    CompetitorPages& operator=(const CompetitorPages&) = delete;

    // Several threads may add pages at once.
    void Add(const Vocabulary& page);
    // Count and Compare once every Add has returned.
    std::int64_t Count() const { return static_cast<std::int64_t>(pageWords_.size()); }
    const CompareOptions& Options() const { return options_; }

    // Throws Error("No competitor pages to compare with") when none were added.
    Comparison Compare(const Vocabulary& mine) const;

private:
    // The lemmas are spread over shards by their key's hash, each under a
    // lock of its own, so that threads adding pages seldom wait for each
    // other, and the rows are made shard by shard on several threads.
    struct Shard;
    CompareOptions options_;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::mutex pagesLock_;
    std::vector<double> pageWords_;
};

// Reads a page, handing over its windows-1251 text in parts, and returns the
// name of the encoding it was read in. Throws what reading throws.
using PageReader = std::function<std::string(const std::string& fileName,
                                             const std::function<void(std::string_view)>& part)>;

// What became of one page.
struct PageOutcome {
    std::string fileName{};
    std::int64_t words = 0;
    std::string encoding{};
    std::string error{};  // why it could not be read; empty when it was
};

// The same file by any path: its canonical path where it has one.
std::string PageFileIdentity(const std::string& file);

// Hands over one page read: its place in the outcomes and its vocabulary.
using PageSink = std::function<void(std::size_t index, Vocabulary&& vocabulary)>;

// Reads and analyses the pages on the machine's cores (at most two at once,
// each analysed once), hands each one read to `sink` (one at a time, from any
// thread, as soon as it is read), and returns what became of each, in the
// order given. A page named twice (by any path to the same file) is read once
// and listed once. `progress` gets the pages done and the total, from any
// thread. A triggered stop token ends it soon with AnalysisCancelled; the
// pages handed over by then stay handed over.
std::vector<PageOutcome> ReadPageFiles(std::span<const std::string> files, const PageReader& read,
                                       const Lexicon& lexicon, const CompareOptions& options,
                                       const PageSink& sink, std::stop_token stop = {},
                                       const std::function<void(int, int)>& progress = {});

// Reads and analyses the pages on the machine's cores (at most two at once,
// each analysed once), adds each one read to `pages`, and returns what became
// of each, in the order given. A page named twice (by any path to the same
// file) is read once and listed once. `progress` gets the pages done and the
// total, from any thread. A triggered stop token ends it soon with
// AnalysisCancelled.
std::vector<PageOutcome> AddPageFiles(CompetitorPages& pages, std::span<const std::string> files,
                                      const PageReader& read, const Lexicon& lexicon,
                                      std::stop_token stop = {},
                                      const std::function<void(int, int)>& progress = {});

// The competitor pages of a folder: its .txt, .htm and .html files (in any
// case), not those of folders inside, sorted by name. Throws FileError when
// the folder cannot be read.
std::vector<std::string> PageFilesIn(const std::string& folder);

}  // namespace quillmark::semantics
