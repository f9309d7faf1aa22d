#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "semantics/analysis_data.h"
#include "semantics/checks.h"
#include "semantics/word_table.h"

// The inside of the text checks: what a Checker holds, what one run learns of
// words, and the check of whole lines.
namespace quillmark::semantics::detail {

// The lemmas style entries match a word by: every lemma it may take
// (ForEachUsableLemma), else its Snowball stem (marked, so that it never
// equals a lemma).
struct CheckLemma {
    std::vector<std::u16string> lemmas;  // never empty
};
CheckLemma LemmaForChecks(const Lexicon& lexicon, std::u16string_view normalisedWord);

// A style entry with each word's lemma worked out: the word itself when it is
// one of its own lemmas (определённый, not определить), else its first. A word
// of a text matches when that lemma is one of its own.
struct CompiledStyleEntry {
    StyleKind kind = StyleKind::None;
    std::string hint;
    std::vector<StyleWord> words;         // forms: the lemma, or the exact forms when `exact`
    std::vector<std::uint32_t> lemmaIds;  // each word's lemma in StyleIndex::LemmaId; exact: none
};

// The style entries by their first word, so that each word of a text is one
// look-up away from the entries that may start at it.
class StyleIndex {
public:
    StyleIndex(const StyleList& list, const Lexicon& lexicon);
    using Entries = std::vector<const CompiledStyleEntry*>;  // the longest first
    // The number of a lemma some entry's word matches by, or WordTable::NotFound:
    // a word of a text needs to keep only those of its lemmas that have one.
    std::uint32_t LemmaId(std::u16string_view lemma) const { return lemmaIds_.Find(lemma); }
    // Entries whose first word may match by lemma (its LemmaId) / by exact form; null when none.
    const Entries* ByLemma(std::uint32_t lemmaId) const {
        return byLemma_[lemmaId].empty() ? nullptr : &byLemma_[lemmaId];
    }
    const Entries* ByForm(std::u16string_view form) const { return Find(byForm_, form); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    using Map = std::unordered_map<std::u16string, Entries, Hash, std::equal_to<>>;
    static const Entries* Find(const Map& map, std::u16string_view key) {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }
    std::vector<CompiledStyleEntry> entries_;
    WordTable lemmaIds_;
    std::vector<Entries> byLemma_;  // by lemma id
    Map byForm_;
};

// A map shared by the threads of a run: each key is worked out once (two
// threads that meet a new key at the same moment may both work it out). Its
// shards keep their keys in word tables, which hold many short words in
// little room and without an allocation each.
template <typename Value>
class SharedCache {
public:
    template <typename Compute>
    Value Get(std::u16string_view key, const Compute& compute) {
        const std::uint64_t hash = WordTable::Hash(key);
        Shard& shard = shards_[(hash >> 40) % shards_.size()];
        {
            const std::lock_guard lock(shard.guard);
            const std::uint32_t id = shard.keys.Find(key);
            if (id != WordTable::NotFound) return shard.values[id];
        }
        Value value = compute();
        const std::lock_guard lock(shard.guard);
        const std::uint32_t id = shard.keys.Intern(key, hash);
        if (id == shard.values.size()) shard.values.push_back(value);
        return shard.values[id];
    }

private:
    struct Shard {
        std::mutex guard;
        WordTable keys;
        std::vector<Value> values;  // by key id
    };
    std::array<Shard, 64> shards_;
};

// What one run learns of words, for all its threads.
struct RunCache {
    SharedCache<CheckLemma> lemmas;         // by normalised word
    SharedCache<SpellingVerdict> spelling;  // by the word as written
};

// The findings of some lines. Their fragments, and the hints made for them,
// are kept in one text that grows as they come: Finish turns the places in
// it into views. Each misspelled word comes with its place among the findings
// and its number among the words its LineChecker has met, so that its
// suggestions are looked for in text order.
struct LineFindings {
    std::vector<FindingView> findings;
    std::string texts;
    struct Places {
        std::size_t fragment = 0;
        std::size_t fragmentSize = 0;
        std::size_t hint = kNotInTexts;  // a hint that is not in `texts` is set already
        std::size_t hintSize = 0;
    };
    static constexpr std::size_t kNotInTexts = static_cast<std::size_t>(-1);
    std::vector<Places> places;
    std::vector<std::pair<std::size_t, std::uint32_t>> misspelled;
    FindingCounts counts;  // of every finding, also those a counting run does not make

    void Finish();
    void Clear();
};

inline constexpr std::uint32_t kNoSuggestions = 0xFFFFFFFF;

// Checks whole lines for one thread of a run, and keeps what it learns of each
// distinct word for the rest of the run.
class LineChecker {
public:
    LineChecker(const Checker::Impl& checker, const TextAnalysis::Data& analysis, RunCache& cache,
                const CheckOptions& options);
    ~LineChecker();
    LineChecker(const LineChecker&) = delete;
    LineChecker& operator=(const LineChecker&) = delete;

    // `text` starts a line; its first line is number `firstLine`, at `offset`
    // in the whole text.
    void CheckLines(std::string_view text, std::int64_t firstLine, std::size_t offset,
                    std::stop_token stop, LineFindings& out);

    // A misspelled word as written, by its number in LineFindings::misspelled,
    // and a place to keep what was found for it.
    std::u16string_view Misspelled(std::uint32_t id) const;
    std::uint32_t& SuggestionsOf(std::uint32_t id);  // kNoSuggestions until set

    // Forgets the words met when they are many, so that a text of many
    // distinct words takes no more room than a few of them: what is known of
    // a word is worked out again when it comes again. Invalidates the
    // numbers of misspelled words handed out so far.
    void ForgetWordsIfMany();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillmark::semantics::detail

namespace quillmark::semantics {

struct Checker::Impl {
    std::shared_ptr<const Lexicon> lexicon;
    std::shared_ptr<const Speller> speller;
    StyleList styles;
    UserDictionary userDictionary;
    // Made when a check first needs it: it waits for the dictionaries.
    const detail::StyleIndex& Styles() const;

private:
    mutable std::once_flag stylesMade_;
    mutable std::unique_ptr<detail::StyleIndex> styleIndex_;
};

}  // namespace quillmark::semantics
