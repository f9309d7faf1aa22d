// The comparison of a text with competitors' pages (see compare.h).
#include "semantics/compare.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_set>

#include "semantics/analysis_data.h"
#include "semantics/lemma_lookup.h"
#include "semantics/normaliser.h"
#include "text/codepage.h"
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
    // Keys are made in two passes. The first gives each group without a key the text of the first
    // stem that maps to it, marked with kStemMark; later stems of the same group are skipped
    // because its key is no longer empty. The second pass puts the lemma over any stem key. A
    // group with neither a lemma nor a stem falls back to the marked text of its first word.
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

// Without groupForms, each distinct non-function word of the word table becomes its own entry. Its
// key is the word as the table holds it, and it is shown as written.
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
    // Each group's key is read once below, so it is moved out rather than copied.
    std::vector<std::string> keys = GroupKeys(d);
    for (std::uint32_t g = 0; g < d.groups.size(); ++g) {
        const WordGroup& group = d.groups[g];
        // Function-word groups and groups left with no count give no entry.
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
    // minRepeats 1 keeps phrases seen only once, so a page's vocabulary holds every phrase it has.
    options.minRepeats = 1;
    // These keys are copied per word, not moved, because one group can appear in many phrases.
    const std::vector<std::string> keys = groupForms ? GroupKeys(d) : std::vector<std::string>{};
    // Each word of a phrase is normalised again and looked up for its group. A word with no group
    // is keyed by its normalised form without the stem mark. So "красивые дома" gets the key of
    // "красивые", a space, then the key of "дома".
    const auto keyOf = [&](std::string_view written) {
        const std::u16string word = NormaliseWord(FromUtf8(written));
        if (!groupForms) return ToUtf8(word);
        const std::uint32_t g = detail::GroupOf(d, word);
        return g == WordTable::NotFound ? ToUtf8(word) : keys[g];
    };
    for (PhraseRow& row : analysis.Phrases(2, options)) {
        const std::size_t space = row.phrase.find(' ');
        // A row with no space is not a two-word phrase and is dropped.
        if (space == std::string::npos) continue;
        Vocabulary::Entry& e = v.entries.emplace_back();
        const std::string_view phrase = row.phrase;
        e.key = keyOf(phrase.substr(0, space)) + ' ' + keyOf(phrase.substr(space + 1));
        e.shown = std::move(row.phrase);
        e.count = row.count;
    }
    return v;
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
            // Ok falls out of the switch to the final return, as would a value outside the enum.
            break;
    }
    return "ok";
}

Vocabulary VocabularyOf(const TextAnalysis& analysis, const CompareOptions& options) {
    // Only words == 2 picks phrases; any other value gives lemmas.
    if (options.words == 2) return Phrases(analysis, options.groupForms);
    return Lemmas(analysis.data(), options.groupForms);
}

namespace {

std::string Reason(const std::exception& error) {
    // A FileError with a reason gets that reason appended after its message; other errors give
    // their message alone.
    if (const auto* fileError = dynamic_cast<const FileError*>(&error);
        fileError != nullptr && !fileError->reason().empty())
        return std::string(error.what()) + ": " + fileError->reason();
    return error.what();
}

}  // namespace

std::string PageFileIdentity(const std::string& file) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    // If canonicalising fails, the path as given is the identity. Two spellings of one such file
    // are then told apart only by their text.
    return error ? file : canonical.string();
}

namespace {

// ReadPageFiles, with `sink` called one page at a time when oneAtATime, else
// from each thread as its page is read.
std::vector<PageOutcome> ReadPages(std::span<const std::string> files, const PageReader& read,
                                   const Lexicon& lexicon, const CompareOptions& options,
                                   const PageSink& sink, bool oneAtATime, std::stop_token stop,
                                   const std::function<void(int, int)>& progress) {
    std::vector<PageOutcome> outcomes;
    std::unordered_set<std::string> seen;
    // Duplicates are dropped before any thread starts, keeping the first name in the given order.
    // outcomes is never resized after this, so the references the threads take stay valid.
    for (const std::string& file : files) {
        if (seen.insert(PageFileIdentity(file)).second) outcomes.emplace_back().fileName = file;
    }
    const int total = static_cast<int>(outcomes.size());
    std::atomic<int> next = 0;
    std::atomic<int> done = 0;
    std::mutex handing;
    const auto work = [&] {
        // The atomic counter gives each index to exactly one thread. A thread stops taking pages
        // once every index is taken or a stop is requested.
        for (int i = next++; i < total && !stop.stop_requested(); i = next++) {
            const auto index = static_cast<std::size_t>(i);
            PageOutcome& outcome = outcomes[index];
            try {
                // Only phrases need the words in their order.
                TextAnalyser analyser(lexicon,
                                      options.words == 2 ? WordOrder::Kept : WordOrder::Dropped);
                outcome.encoding = read(outcome.fileName, [&](std::string_view part) {
                    // This throw ends a page mid-read; the handler below rethrows it instead of
                    // storing it as the page's error.
                    if (stop.stop_requested()) throw AnalysisCancelled{};
                    analyser.Feed(part);
                });
                Vocabulary vocabulary = VocabularyOf(analyser.Finish(), options);
                outcome.words = vocabulary.words;
                // The lock is taken only when oneAtATime. Otherwise sink runs concurrently from
                // the reading threads and must bear that itself.
                std::unique_lock lock(handing, std::defer_lock);
                if (oneAtATime) lock.lock();
                sink(index, std::move(vocabulary));
            } catch (const AnalysisCancelled&) {
                throw;
            } catch (const std::bad_alloc&) {
                outcome.error = "Out of memory";
            } catch (const std::exception& error) {
                outcome.error = Reason(error);
            }
            // Failed pages count as done too, so progress reaches total even when some pages could
            // not be read.
            if (progress) progress(++done, total);
        }
    };
    RunOnThreads(UsefulThreads(2), work);
    // This throws whenever a stop was requested by the time the threads return, even if every page
    // had been handed over.
    if (stop.stop_requested()) throw AnalysisCancelled{};
    return outcomes;
}

}  // namespace

std::vector<PageOutcome> ReadPageFiles(std::span<const std::string> files, const PageReader& read,
                                       const Lexicon& lexicon, const CompareOptions& options,
                                       const PageSink& sink, std::stop_token stop,
                                       const std::function<void(int, int)>& progress) {
    // oneAtATime is true here, so the caller's sink never runs on two threads at once.
    return ReadPages(files, read, lexicon, options, sink, true, std::move(stop), progress);
}

std::vector<PageOutcome> AddPageFiles(CompetitorPages& pages, std::span<const std::string> files,
                                      const PageReader& read, const Lexicon& lexicon,
                                      std::stop_token stop,
                                      const std::function<void(int, int)>& progress) {
    // The pages take their lemmas on the reading threads at once.
    return ReadPages(
        files, read, lexicon, pages.Options(),
        [&pages](std::size_t, Vocabulary&& vocabulary) { pages.Add(vocabulary); }, false,
        std::move(stop), progress);
}

std::vector<std::string> PageFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A folder that cannot be opened throws; an error while stepping to the next entry throws the
    // same way.
    if (error) throw FileError("Cannot open folder " + folder, error.message());
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) throw FileError("Cannot open folder " + folder, error.message());
        std::error_code typeError;
        // An entry whose type cannot be read is skipped rather than failing the whole listing.
        if (!it->is_regular_file(typeError)) continue;
        std::string extension = it->path().extension().string();
        // The extension is lowered byte by byte, so ".HTML" and ".Txt" match.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".txt" || extension == ".htm" || extension == ".html")
            files.push_back(it->path().string());
    }
    // Files are sorted by their full path strings.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace quillmark::semantics
