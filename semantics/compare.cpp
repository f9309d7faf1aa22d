// The comparison of a text with competitors' pages (see compare.h).
#include "semantics/compare.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_set>

#include "semantics/analysis_data.h"
#include "semantics/lemma_lookup.h"
#include "semantics/normaliser.h"
#include "text/codepage.h"
#include "text/collation.h"
#include "text/error.h"
#include "text/threads.h"

namespace quillmark::semantics {
namespace {

using detail::WordTable;

// A stem key cannot be mistaken for a lemma: no word holds a control character.
constexpr char kStemMark = '\x01';

// Each group's key: its lemma, or for a group no dictionary knows the stem
// its words were grouped by.
std::vector<std::string> GroupKeys(const TextAnalysis::Data& d) {
    std::vector<std::string> keys(d.groups.size());
    for (std::size_t i = 0; i < d.stems.size(); ++i) {
        const std::uint32_t g = d.stemGroup[i];
        if (g == WordTable::NotFound || !keys[g].empty()) continue;
        keys[g] = kStemMark;
        AppendUtf8(d.StemText(d.stems[i]), keys[g]);
    }
    for (std::uint32_t g = 0; g < d.groups.size(); ++g) {
        const WordGroup& group = d.groups[g];
        if (group.lemma != WordTable::NotFound) {
            keys[g] = ToUtf8(d.lemmas.Word(group.lemma));
        } else if (keys[g].empty()) {
            keys[g] = kStemMark;
            AppendUtf8(d.words.Word(d.groupWords[group.firstWord]), keys[g]);
        }
    }
    return keys;
}

Vocabulary Lemmas(const TextAnalysis::Data& d, bool groupForms) {
    Vocabulary v;
    v.words = d.metrics.words;
    if (!groupForms) {
        for (std::uint32_t w = 0; w < d.words.size(); ++w) {
            if (d.wordIsFunction[w] != 0) continue;
            Vocabulary::Entry& e = v.entries.emplace_back();
            e.key = ToUtf8(d.words.Word(w));
            d.AppendWritten(w, e.shown);
            e.count = d.words.Count(w);
        }
        return v;
    }
    std::vector<std::string> keys = GroupKeys(d);
    for (std::uint32_t g = 0; g < d.groups.size(); ++g) {
        const WordGroup& group = d.groups[g];
        if (group.functionWord || group.count == 0) continue;
        Vocabulary::Entry& e = v.entries.emplace_back();
        e.key = std::move(keys[g]);
        if (group.lemma != WordTable::NotFound)
            AppendUtf8(d.lemmas.Word(group.lemma), e.shown);
        else
            d.AppendWritten(d.groupWords[group.firstWord], e.shown);
        e.count = group.count;
    }
    return v;
}

// Phrases of two words as `phrases` finds them, keyed by their words' groups
// through the one lemma look-up.
Vocabulary Phrases(const TextAnalysis& analysis, bool groupForms) {
    const TextAnalysis::Data& d = analysis.data();
    Vocabulary v;
    v.words = d.metrics.words;
    CoreOptions options;
    options.groupForms = groupForms;
    options.minRepeats = 1;
    const std::vector<std::string> keys = groupForms ? GroupKeys(d) : std::vector<std::string>{};
    const auto keyOf = [&](std::string_view written) {
        const std::u16string word = NormaliseWord(FromUtf8(written));
        if (!groupForms) return ToUtf8(word);
        const std::uint32_t g = detail::GroupOf(d, word);
        return g == WordTable::NotFound ? ToUtf8(word) : keys[g];
    };
    for (PhraseRow& row : analysis.Phrases(2, options)) {
        const std::size_t space = row.phrase.find(' ');
        if (space == std::string::npos) continue;
        Vocabulary::Entry& e = v.entries.emplace_back();
        const std::string_view phrase = row.phrase;
        e.key = keyOf(phrase.substr(0, space)) + ' ' + keyOf(phrase.substr(space + 1));
        e.shown = std::move(row.phrase);
        e.count = row.count;
    }
    return v;
}

double Rate(std::int64_t count, double words) {
    return words <= 0 ? 0.0 : 1000.0 * static_cast<double>(count) / words;
}

}  // namespace

std::string_view StatusName(CompareStatus status) {
    switch (status) {
        case CompareStatus::Missing:
            return "missing";
        case CompareStatus::Under:
            return "under";
        case CompareStatus::Over:
            return "over";
        case CompareStatus::Ok:
            break;
    }
    return "ok";
}

Vocabulary VocabularyOf(const TextAnalysis& analysis, const CompareOptions& options) {
    if (options.words == 2) return Phrases(analysis, options.groupForms);
    return Lemmas(analysis.data(), options.groupForms);
}

double Quantile(std::span<const double> sorted, double q) {
    if (sorted.empty()) return 0;
    const double position = static_cast<double>(sorted.size() - 1) * q;
    const auto below = static_cast<std::size_t>(std::floor(position));
    if (below + 1 >= sorted.size()) return sorted.back();
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[below + 1] - sorted[below]) * fraction;
}

CompetitorPages::CompetitorPages(CompareOptions options) : options_(options) {}

void CompetitorPages::Add(const Vocabulary& page) {
    const double words = static_cast<double>(page.words);
    pageWords_.push_back(words);
    for (const Vocabulary::Entry& e : page.entries) {
        if (e.count <= 0) continue;
        const auto [at, added] =
            ids_.try_emplace(e.key, static_cast<std::uint32_t>(lemmas_.size()));
        if (added) lemmas_.emplace_back();
        Lemma& lemma = lemmas_[at->second];
        // The name of the page that uses it most, so that the order pages
        // arrive in does not matter.
        if (e.count > lemma.shownCount || (e.count == lemma.shownCount && e.shown < lemma.shown)) {
            lemma.shown = e.shown;
            lemma.shownCount = e.count;
        }
        lemma.rates.push_back(Rate(e.count, words));
    }
}

Comparison CompetitorPages::Compare(const Vocabulary& mine) const {
    if (pageWords_.empty()) throw Error("No competitor pages to compare with");
    const std::size_t n = pageWords_.size();
    const double myWords = static_cast<double>(mine.words);

    Comparison result;
    result.pages = static_cast<std::int64_t>(n);
    std::vector<double> sorted = pageWords_;
    std::sort(sorted.begin(), sorted.end());
    result.length = {Quantile(sorted, 0.5), Quantile(sorted, 0.25), Quantile(sorted, 0.75),
                     mine.words};

    std::unordered_map<std::string_view, const Vocabulary::Entry*> myEntries;
    for (const Vocabulary::Entry& e : mine.entries) {
        if (e.count > 0) myEntries.emplace(e.key, &e);
    }
    const auto makeRow = [&](std::string_view shown, std::span<const double> rates,
                             std::int64_t myCount) {
        CompareRow row;
        row.lemma = std::string(shown);
        row.pages = static_cast<std::int64_t>(rates.size());
        row.df = static_cast<double>(row.pages) * 100.0 / static_cast<double>(n);
        // All N rates, the pages without the lemma as zeros in front.
        sorted.assign(n - rates.size(), 0.0);
        sorted.insert(sorted.end(), rates.begin(), rates.end());
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(n - rates.size()), sorted.end());
        row.median = Quantile(sorted, 0.5);
        row.q1 = Quantile(sorted, 0.25);
        row.q3 = Quantile(sorted, 0.75);
        row.mine = myCount;
        row.minePer1000 = Rate(myCount, myWords);
        row.targetMin = std::llround(row.q1 * myWords / 1000.0);
        row.targetMax = std::llround(row.q3 * myWords / 1000.0);
        if (row.df >= 50 && myCount == 0)
            row.status = CompareStatus::Missing;
        else if (row.minePer1000 < row.q1)
            row.status = CompareStatus::Under;
        else if (row.minePer1000 > row.q3)
            row.status = CompareStatus::Over;
        else
            row.status = CompareStatus::Ok;
        return row;
    };

    for (const auto& [key, id] : ids_) {
        const Lemma& lemma = lemmas_[id];
        const auto found = myEntries.find(key);
        const std::int64_t myCount = found == myEntries.end() ? 0 : found->second->count;
        CompareRow row = makeRow(lemma.shown, lemma.rates, myCount);
        if (row.df >= options_.minDf || row.status == CompareStatus::Over)
            result.rows.push_back(std::move(row));
    }
    // The text's own lemmas that no page uses: over whenever the text has them.
    for (const Vocabulary::Entry& e : mine.entries) {
        if (e.count <= 0 || ids_.contains(e.key)) continue;
        CompareRow row = makeRow(e.shown, {}, e.count);
        if (row.df >= options_.minDf || row.status == CompareStatus::Over)
            result.rows.push_back(std::move(row));
    }

    // By df, then median, then the lemma in the locale's collation (and by its
    // bytes where the collation finds two equal, so the order never varies).
    const Collator& collator = CaseSensitiveCollator();
    std::vector<std::string> sortKeys;
    sortKeys.reserve(result.rows.size());
    for (const CompareRow& row : result.rows)
        sortKeys.push_back(collator.SortKey(Utf8ToCp1251(row.lemma)));
    std::vector<std::uint32_t> order(result.rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const CompareRow& x = result.rows[a];
        const CompareRow& y = result.rows[b];
        if (x.df != y.df) return x.df > y.df;
        if (x.median != y.median) return x.median > y.median;
        if (sortKeys[a] != sortKeys[b]) return sortKeys[a] < sortKeys[b];
        return x.lemma < y.lemma;
    });
    std::vector<CompareRow> rows;
    rows.reserve(order.size());
    for (const std::uint32_t i : order) rows.push_back(std::move(result.rows[i]));
    result.rows = std::move(rows);
    return result;
}

namespace {

std::string Reason(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error);
        fileError != nullptr && !fileError->reason().empty())
        return std::string(error.what()) + ": " + fileError->reason();
    return error.what();
}

}  // namespace

std::string PageFileIdentity(const std::string& file) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    return error ? file : canonical.string();
}

std::vector<PageOutcome> ReadPageFiles(std::span<const std::string> files, const PageReader& read,
                                       const Lexicon& lexicon, const CompareOptions& options,
                                       const PageSink& sink, std::stop_token stop,
                                       const std::function<void(int, int)>& progress) {
    std::vector<PageOutcome> outcomes;
    std::unordered_set<std::string> seen;
    for (const std::string& file : files) {
        if (seen.insert(PageFileIdentity(file)).second) outcomes.emplace_back().fileName = file;
    }
    const int total = static_cast<int>(outcomes.size());
    std::atomic<int> next = 0;
    std::atomic<int> done = 0;
    std::mutex handing;
    const auto work = [&] {
        for (int i = next++; i < total && !stop.stop_requested(); i = next++) {
            const auto index = static_cast<std::size_t>(i);
            PageOutcome& outcome = outcomes[index];
            try {
                TextAnalyser analyser(lexicon);
                outcome.encoding = read(outcome.fileName, [&](std::string_view part) {
                    if (stop.stop_requested()) throw AnalysisCancelled{};
                    analyser.Feed(part);
                });
                Vocabulary vocabulary = VocabularyOf(analyser.Finish(), options);
                outcome.words = vocabulary.words;
                const std::lock_guard lock(handing);
                sink(index, std::move(vocabulary));
            } catch (const AnalysisCancelled&) {
                throw;
            } catch (const std::bad_alloc&) {
                outcome.error = "Out of memory";
            } catch (const std::exception& error) {
                outcome.error = Reason(error);
            }
            if (progress) progress(++done, total);
        }
    };
    RunOnThreads(UsefulThreads(2), work);
    if (stop.stop_requested()) throw AnalysisCancelled{};
    return outcomes;
}

std::vector<PageOutcome> AddPageFiles(CompetitorPages& pages, std::span<const std::string> files,
                                      const PageReader& read, const Lexicon& lexicon,
                                      std::stop_token stop,
                                      const std::function<void(int, int)>& progress) {
    return ReadPageFiles(
        files, read, lexicon, pages.Options(),
        [&pages](std::size_t, Vocabulary&& vocabulary) { pages.Add(vocabulary); }, stop, progress);
}

std::vector<std::string> PageFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) throw FileError("Cannot open folder " + folder, error.message());
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) throw FileError("Cannot open folder " + folder, error.message());
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".txt" || extension == ".htm" || extension == ".html")
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace quillmark::semantics
