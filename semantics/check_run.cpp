// The check of whole lines: each line is tokenised as the analysis tokenises
// it, with the place of every word; what the checks need to know of a word is
// worked out once per distinct word in a piece of text (and once per run for
// what asks the dictionaries).
#include "semantics/check_run.h"

#include <algorithm>
#include <unordered_set>

#include "semantics/check_text.h"
#include "semantics/lemma_lookup.h"
#include "semantics/normaliser.h"
#include "semantics/references.h"
#include "semantics/spelling_words.h"
#include "semantics/tokeniser.h"
#include "semantics/word_table.h"

namespace quillmark::semantics {
namespace detail {

// Collects a word's distinct usable lemmas in the order ForEachUsableLemma gives them. When there
// are none, it returns one entry: the marked stem, or the word itself when the lemmatiser gives no
// stem. The result therefore never has an empty list, and StyleIndex relies on that when it takes
// front().
CheckLemma LemmaForChecks(const Lexicon& lexicon, std::u16string_view word) {
    const LemmaCandidates found = lexicon.lemmatiser().Lookup(word);
    CheckLemma out;
    std::u16string scratch;
    ForEachUsableLemma(lexicon, word, found, scratch, [&](std::u16string_view lemma) {
        // A lemma given twice is kept once, at its first place.
        if (std::find(out.lemmas.begin(), out.lemmas.end(), lemma) != out.lemmas.end()) return;
        out.lemmas.emplace_back(lemma);
    });
    if (!out.lemmas.empty()) return out;
    // A stem is no lemma: marked, it never meets one.
    std::u16string stem = u"\x01";
    // The lemmatiser's stem is normalised here, while the word itself is used exactly as the
    // caller passed it.
    stem += found.stem.empty() ? std::u16string(word) : NormaliseWord(found.stem);
    return {{std::move(stem)}};
}

// Deduplicates the entries by their words and reduces each non-exact word to a lemma. It then
// files each entry under its first word's lemma id, or under each form when that first word is
// exact, and orders every bucket with the longest entry first.
StyleIndex::StyleIndex(const StyleList& list, const Lexicon& lexicon) {
    const std::span<const StyleEntry> given = list.entries();
    entries_.reserve(given.size());
    // A later entry with the same words replaces an earlier one.
    std::unordered_set<std::u16string> seen;
    // Walking backwards means that the later of two entries with equal keys is met first and kept,
    // so entries_ ends up in the reverse of the list's order.
    for (auto it = given.rbegin(); it != given.rend(); ++it) {
        CompiledStyleEntry entry{it->kind, it->hint, it->words, {}};
        std::u16string key;
        for (StyleWord& word : entry.words) {
            // A non-exact word matches by lemma. Its first form is replaced by its first lemma
            // unless it is already one of its lemmas: a form whose lemmas are {A, B} stays as it
            // is if it is A or B, and becomes A otherwise.
            if (!word.exact) {
                const std::vector<std::u16string> lemmas =
                    LemmaForChecks(lexicon, word.forms[0]).lemmas;
                if (std::find(lemmas.begin(), lemmas.end(), word.forms[0]) == lemmas.end())
                    word.forms[0] = lemmas.front();
            }
            // Exact words are marked with '=' and others with a space, and each form ends with
            // '/'. This way, forms {a, b} give "a/b/" and a single form ab gives "ab/", and the
            // two keys differ.
            key += word.exact ? u'=' : u' ';
            for (const std::u16string& form : word.forms) key += form + u'/';
        }
        if (seen.insert(std::move(key)).second) entries_.push_back(std::move(entry));
    }
    // Lemma ids are interned only after entries_ is complete, so equal lemmas share one id that
    // LemmaId finds later; exact words get NotFound.
    for (CompiledStyleEntry& entry : entries_) {
        for (const StyleWord& word : entry.words)
            entry.lemmaIds.push_back(word.exact ? WordTable::NotFound
                                                : lemmaIds_.Intern(word.forms[0]));
    }
    // byLemma_ is sized after all interning so that every lemma id has a bucket. The buckets hold
    // pointers into entries_, which must not change after this point.
    byLemma_.resize(lemmaIds_.size());
    for (const CompiledStyleEntry& entry : entries_) {
        // Only the first word chooses the bucket; Matches checks the remaining words at the place
        // where the entry may start.
        const StyleWord& first = entry.words.front();
        if (first.exact) {
            for (const std::u16string& form : first.forms) byForm_[form].push_back(&entry);
        } else {
            byLemma_[entry.lemmaIds.front()].push_back(&entry);
        }
    }
    // Sorting longest first lets FindStyle stop scanning a bucket early. stable_sort keeps entries
    // of equal length in their entries_ order.
    const auto longestFirst = [](Entries& entries) {
        std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
            return a->words.size() > b->words.size();
        });
    };
    for (Entries& entries : byLemma_) longestFirst(entries);
    for (auto& [key, entries] : byForm_) longestFirst(entries);
}

namespace {

// It has NotFound's value, so a WordTable miss and "no value" compare equal.
constexpr std::uint32_t kNone = WordTable::NotFound;

// What a thread of a run knows of one distinct word as written.
// Kept small: a thread keeps one for each of many thousand words.
struct WordInfo {
    // It is set by Read the first time a word is met; entries added by resize stay false until
    // then.
    bool looked = false;
    // Spelling and alphabets.
    SpellingVerdict verdict = SpellingVerdict::Unchecked;
    // The letters of the smaller alphabet of a mixed part, in
    // LineChecker::State::foreign_; kNone when no part mixes alphabets.
    std::uint32_t foreign = kNone;
    bool latinForeign = false;                   // they are Latin letters in a Cyrillic word
    std::uint32_t suggestions = kNoSuggestions;  // the run's place for its suggestions
    // Its group in the analysis of the text, for repeats (a word no group
    // takes has one of its own: past the analysis's groups), and whether it
    // is a function word.
    std::uint32_t group = kNone;
    bool functionWord = false;
    // Its lemmas that style entries know, for style: lemmaCount of them in
    // lemmaPool_ from firstLemma (their StyleIndex::LemmaId).
    std::uint32_t firstLemma = 0;
    std::uint32_t lemmaCount = 0;
    // The style entries that may start at it (in stylePool_).
    std::uint32_t firstStyles = 0;
    std::uint32_t styleCount = 0;
};

// A finding within one line, with byte offsets relative to that line. Emit turns it into a
// FindingView with display columns and offsets into the whole text.
struct LineFinding {
    ByteSpan bytes;
    CheckCategory category;
    StyleKind kind = StyleKind::None;
    std::string_view listedHint;  // a hint the Checker keeps (the style lists')
    std::string madeHint;         // or one made for this finding; spelling: none yet
    std::uint32_t word = 0;       // spelling: the word, in LineChecker::State::words_
};

// Closing punctuation that ends a sentence with it: . ! ? … " » ) ” '
bool ClosesSentence(char c) {
    // The byte is compared as unsigned because char may be signed, and then the bytes above 0x7F
    // would be negative.
    const auto b = static_cast<unsigned char>(c);
    return c == '.' || c == '!' || c == '?' || c == '"' || c == ')' || c == '\'' || b == 0x85 ||
           b == 0xBB || b == 0x94;
}

// Encodes the word as UTF-8 between the quotation marks the hints use.
std::string Quoted(std::u16string_view word) {
    std::string out = "«";
    AppendUtf8(word, out);
    out += "»";
    return out;
}

// Builds the hint in the singular for one letter and in the plural for more, quoting each letter
// and separating them with commas. latinForeign chooses which alphabet is named as foreign and
// which as the word's own.
std::string MixedHint(std::u16string_view foreignLetters, bool latinForeign) {
    std::string hint = latinForeign ? "Латинск" : "Русск";
    const bool several = foreignLetters.size() > 1;
    hint += several ? "ие буквы " : "ая буква ";
    for (std::size_t i = 0; i < foreignLetters.size(); ++i) {
        if (i > 0) hint += ", ";
        hint += Quoted(foreignLetters.substr(i, 1));
    }
    hint += latinForeign ? " в русском слове" : " в латинском слове";
    return hint;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Per-thread state of a line check. It keeps the tables of the words met across calls, so each
// distinct written word is read only once until ForgetWordsIfMany. It holds references to the
// checker, analysis, cache and options, which must outlive it.
struct LineChecker::State {
    // styles_ stays null unless the Style check is asked for, so the index is never built for runs
    // that do not need it.
    State(const Checker::Impl& checker, const TextAnalysis::Data& analysis, RunCache& cache,
          const CheckOptions& options)
        : checker_(checker),
          analysis_(analysis),
          cache_(cache),
          options_(options),
          styles_(options.categories.Has(CheckCategory::Style) ? &checker.Styles() : nullptr) {}

    // Tokenises the line and reads its words, which already yields the spelling and mixed-alphabet
    // findings. Then it looks for repeats, long sentences and style as asked, and emits all
    // findings in text order.
    void Check(std::string_view line, std::int64_t lineNumber, std::size_t lineOffset,
               std::stop_token stop, LineFindings& out) {
        found_.clear();
        counts_ = &out.counts;
        Tokenise(line, stop);
        const std::size_t n = tokens_.words.size();
        if (n > 0) {
            ReadWords(line);
            if (options_.categories.Has(CheckCategory::Repeat)) FindRepeats(line);
            if (options_.categories.Has(CheckCategory::LongSentence)) FindLongSentences(line);
            if (styles_ != nullptr) FindStyle();
        }
        // A line without words still reaches Emit, which returns at once because found_ is empty.
        Emit(line, lineNumber, lineOffset, out);
    }

    // Counts a finding of `category`; whether to make it (a counting run makes none).
    bool Counted(CheckCategory category) {
        // The count is added even when countOnly suppresses the finding, so a counting run gives
        // the same totals.
        counts_->Add(category);
        return !options_.countOnly;
    }

    // Read decodes a word's alphabets and asks about its spelling only when one of these two
    // checks is on.
    bool NeedsWritten() const {
        return options_.categories.Has(CheckCategory::Spelling) ||
               options_.categories.Has(CheckCategory::MixedAlphabet);
    }

    // The line's words and their places, a long line in segments as the analysis cuts it.
    void Tokenise(std::string_view line, const std::stop_token& stop) {
        // Each line starts a new sentence. RecordSpans is given the segment's start in the line
        // because spans are later read as offsets into the whole line.
        tokens_.Clear();
        tokeniser_.SetSentenceEnded(true);
        std::size_t at = 0;
        while (at < line.size()) {
            if (stop.stop_requested()) throw AnalysisCancelled{};
            bool lineBreak = false;
            // Only a rest longer than two segments is cut, at FindCut's place. Otherwise, or when
            // FindCut finds no place, the whole rest is one segment, so a rest of exactly 2 *
            // kSegmentBytes is tokenised whole.
            std::size_t cut = line.size() - at > 2 * kSegmentBytes
                                  ? FindCut(line, at, kSegmentBytes, lineBreak)
                                  : std::string_view::npos;
            if (cut == std::string_view::npos) cut = line.size();
            tokeniser_.RecordSpans(true, static_cast<std::uint32_t>(at));
            tokeniser_.Tokenise(line.substr(at, cut - at), tokens_);
            at = cut;
        }
    }

    // Decodes word i as written into scratch_. The view is only valid until the next call, which
    // is why FindRepeats copies it.
    std::u16string_view WrittenAt(std::string_view line, std::size_t i) {
        const SourceSpan span = tokens_.spans[i];
        scratch_.clear();
        DecodeWithReferences(line.substr(span.begin, span.end - span.begin), scratch_);
        return scratch_;
    }

    // Every word of the line as written, looked up in the words met so far.
    void ReadWords(std::string_view line) {
        // Works in two loops. The first decodes and hashes every word, so the second can prefetch
        // table slots ahead of the lookups.
        const std::size_t n = tokens_.words.size();
        written_.clear();
        writtenEnds_.resize(n);
        hashes_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const SourceSpan span = tokens_.spans[i];
            const std::size_t start = written_.size();
            // Words are decoded back to back, so word i spans written_ from writtenEnds_[i - 1]
            // (or 0) to writtenEnds_[i].
            DecodeWithReferences(line.substr(span.begin, span.end - span.begin), written_);
            writtenEnds_[i] = written_.size();
            hashes_[i] = WordTable::Hash(std::u16string_view(written_).substr(start));
        }
        // Most words of a long text are rare: ask the memory for the slots of
        // the words a little ahead while looking up this one.
        constexpr std::size_t kAhead = 8;
        // The first kAhead slots are requested here, and the loop below then keeps requesting
        // kAhead words ahead: at i = 4 it asks for word 12.
        for (std::size_t i = 0; i < std::min(n, kAhead); ++i) words_.Prefetch(hashes_[i]);
        // The single index a that walks these addresses in the loop below relies on the addresses
        // coming in line order.
        const std::vector<ByteSpan> addresses = FindAddresses(line);
        inAddress_.assign(n, 0);
        wordIds_.resize(n);
        std::size_t a = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) words_.Prefetch(hashes_[i + kAhead]);
            const std::size_t start = i == 0 ? 0 : writtenEnds_[i - 1];
            const std::u16string_view written =
                std::u16string_view(written_).substr(start, writtenEnds_[i] - start);
            // The precomputed hash is reused. The id stays fixed until ForgetWordsIfMany resets
            // words_.
            const std::uint32_t id = words_.Intern(written, hashes_[i]);
            // New entries start with looked false, so Read runs exactly once per distinct written
            // word.
            if (id >= wordInfo_.size()) wordInfo_.resize(id + 1);
            WordInfo& info = wordInfo_[id];
            if (!info.looked) Read(written, tokens_.Word(tokens_.words[i]), info);
            wordIds_[i] = id;

            const SourceSpan span = tokens_.spans[i];
            while (a < addresses.size() && addresses[a].end <= span.begin) ++a;
            // Addresses that end at or before the word's start are passed. The word counts as
            // inside the next address if that address begins before the word ends: an address [10,
            // 30) and a word [25, 28) give 30 > 25, so a stays, and 10 < 28, so the word is
            // marked.
            inAddress_[i] = a < addresses.size() && addresses[a].begin < span.end;
            // Words inside an address get no spelling or mixed-alphabet finding, and Significant
            // and Matches skip them as well.
            if (inAddress_[i]) continue;
            const ByteSpan bytes{span.begin, span.end};
            // A word with mixed alphabets is not also reported as misspelled, because Read returns
            // before the spelling check and leaves its verdict Unchecked.
            if (info.foreign != kNone) {
                if (options_.categories.Has(CheckCategory::MixedAlphabet) &&
                    Counted(CheckCategory::MixedAlphabet))
                    found_.push_back({bytes,
                                      CheckCategory::MixedAlphabet,
                                      StyleKind::None,
                                      {},
                                      MixedHint(foreign_[info.foreign], info.latinForeign),
                                      0});
            } else if (info.verdict == SpellingVerdict::Misspelled &&
                       Counted(CheckCategory::Spelling)) {
                // The Spelling category needs no test here, since Read leaves the verdict
                // Unchecked when Spelling is off. The word id lets callers fetch the word later
                // through Misspelled and SuggestionsOf.
                found_.push_back({bytes, CheckCategory::Spelling, StyleKind::None, {}, {}, id});
            }
        }
    }

    // What the checks asked for need to know of a word met for the first time.
    void Read(std::u16string_view written, std::u16string_view normalised, WordInfo& info) {
        info.looked = true;
        if (options_.categories.Has(CheckCategory::Repeat)) {
            // Repeats compare groups. A word that is not in the analysis gets an id past all of
            // the analysis's groups, from ungrouped_, so it only repeats with its own normalised
            // form: with 500 groups, the third ungrouped word gets 502.
            const std::uint32_t group = GroupOf(analysis_, normalised);
            if (group != kNone) {
                info.group = group;
                info.functionWord = analysis_.groups[group].functionWord;
            } else {
                info.group = static_cast<std::uint32_t>(analysis_.groups.size()) +
                             ungrouped_.Intern(normalised);
                // For such a word the function-word flag comes from the lexicon, because the
                // analysis has no group for it.
                info.functionWord = checker_.lexicon->IsFunctionWord(normalised);
            }
        }
        // The word's pooled lemmas and style buckets sit contiguously from firstLemma and
        // firstStyles. This holds because one word's Read finishes before another word's begins.
        if (styles_ != nullptr) {
            info.firstLemma = static_cast<std::uint32_t>(lemmaPool_.size());
            info.firstStyles = static_cast<std::uint32_t>(stylePool_.size());
            const auto addLemma = [&](std::u16string_view one) {
                const std::uint32_t id = styles_->LemmaId(one);
                // A lemma that no style entry uses can never match, so it is not pooled.
                if (id == kNone) return;
                lemmaPool_.push_back(id);
                if (const StyleIndex::Entries* entries = styles_->ByLemma(id))
                    stylePool_.push_back(entries);
            };
            // The analysis's lemmas are used when they are available. Otherwise the run's cache
            // asks the dictionaries once per normalised word.
            if (!AddAnalysedLemmas(normalised, addLemma)) {
                const CheckLemma lemma = cache_.lemmas.Get(
                    normalised, [&] { return LemmaForChecks(*checker_.lexicon, normalised); });
                for (const std::u16string& one : lemma.lemmas) addLemma(one);
            }
            info.lemmaCount = static_cast<std::uint32_t>(lemmaPool_.size()) - info.firstLemma;
            // The bucket of entries whose exact first word is this form comes after the lemma
            // buckets.
            if (const StyleIndex::Entries* entries = styles_->ByForm(normalised))
                stylePool_.push_back(entries);
            info.styleCount = static_cast<std::uint32_t>(stylePool_.size()) - info.firstStyles;
        }
        if (!NeedsWritten()) return;
        const WrittenWord word = ReadWrittenWord(written);
        // In each hyphen part that mixes alphabets, the smaller alphabet is foreign, and a tie
        // makes Latin foreign. Distinct foreign letters are kept in the order they first appear: a
        // part with four Cyrillic letters and one Latin letter gives latinForeign true and that
        // one letter.
        if (word.mixed) {
            std::u16string letters;
            for (const std::u16string_view part : HyphenParts(word.clean)) {
                const WrittenWord p = ReadWrittenWord(part);
                if (!p.mixed) continue;
                info.latinForeign = p.cyrillic >= p.latin;
                for (const char16_t unit : part) {
                    const bool foreign =
                        info.latinForeign ? IsLatinLetter(unit) : IsCyrillicLetter(unit);
                    if (foreign && letters.find(unit) == std::u16string::npos) letters += unit;
                }
            }
            // A mixed word whose parts each use one alphabet collects no letters, so it is not
            // reported as mixed and goes on to the spelling check.
            if (!letters.empty()) {
                info.foreign = static_cast<std::uint32_t>(foreign_.size());
                foreign_.push_back(std::move(letters));
            }
        }
        if (info.foreign != kNone || !options_.categories.Has(CheckCategory::Spelling)) return;
        // The user dictionary is asked with the normalised form. The speller is asked with the
        // written form, and its verdict is cached for the run under that form.
        if (checker_.userDictionary.Contains(normalised)) {
            info.verdict = SpellingVerdict::Correct;
            return;
        }
        info.verdict =
            cache_.spelling.Get(written, [&] { return checker_.speller->Check(written); });
    }

    // A word of the analysed text has its lemmas in the analysis, found there
    // as LemmaForChecks would find them, when the analysis asked the same
    // lexicon: no second look-up in the dictionaries.
    template <typename Add>
    bool AddAnalysedLemmas(std::u16string_view normalised, const Add& add) {
        // The analysis's candidates equal what LemmaForChecks gives only when it used this very
        // lexicon object. Otherwise, and for a word the analysis lacks, the caller falls back to
        // the dictionaries.
        if (analysis_.lexicon != checker_.lexicon.get()) return false;
        const std::uint32_t id = analysis_.words.Find(normalised);
        // candidateStart holds one entry more than there are words, so a shorter table cannot hold
        // this word's range.
        if (id == kNone || analysis_.candidateStart.size() <= id + 1) return false;
        const std::span<const std::uint32_t> lemmas = analysis_.CandidatesOf(id);
        for (const std::uint32_t lemma : lemmas) add(analysis_.lemmas.Word(lemma));
        if (!lemmas.empty()) return true;
        // A stem is no lemma: marked, it never meets one.
        const std::uint32_t stem = analysis_.wordStem[id];
        const std::u16string_view text = analysis_.StemText(analysis_.stems[stem]);
        stemScratch_.resize(text.size() + 1);
        stemScratch_[0] = u'\x01';
        std::copy(text.begin(), text.end(), stemScratch_.begin() + 1);
        add(std::u16string_view(stemScratch_));
        return true;
    }

    // Words in addresses and function words are skipped entirely, so they are neither reported nor
    // remembered as an earlier occurrence.
    bool Significant(std::size_t i) const {
        return !inAddress_[i] && !wordInfo_[wordIds_[i]].functionWord;
    }

    // Reports a word whose group appeared at most repeatWindow words earlier on the same line. The
    // distance counts every word, including skipped ones: with a window of 3, words 2 and 5 of one
    // group are reported, while words 2 and 6 are not.
    void FindRepeats(std::string_view line) {
        const std::size_t n = tokens_.words.size();
        const auto window = static_cast<std::size_t>(std::max(options_.repeatWindow, 0));
        // lastSeen_ is indexed by group, ungrouped ids included, so it grows as ungrouped_ grows.
        const std::size_t groups = analysis_.groups.size() + ungrouped_.size();
        if (lastSeen_.size() < groups) lastSeen_.resize(groups);
        // Serials start at 1 for the first line, while entries default to 0. This makes every
        // entry from an earlier line stale without clearing the array.
        ++lineSerial_;
        for (std::size_t i = 0; i < n; ++i) {
            if (!Significant(i)) continue;
            Seen& seen = lastSeen_[wordInfo_[wordIds_[i]].group];
            // Only the nearest earlier occurrence is kept, so each repeat is measured from the one
            // just before it.
            if (seen.line == lineSerial_ && i - seen.word <= window &&
                Counted(CheckCategory::Repeat)) {
                // The finding covers the later word and quotes the earlier one, which is copied
                // because WrittenAt's buffer is reused.
                const std::u16string before(WrittenAt(line, seen.word));
                const SourceSpan span = tokens_.spans[i];
                found_.push_back({{span.begin, span.end},
                                  CheckCategory::Repeat,
                                  StyleKind::None,
                                  {},
                                  "Повтор: " + Quoted(before) + " — " +
                                      CountOfWords(static_cast<std::int64_t>(i - seen.word)) +
                                      " назад",
                                  0});
            }
            seen = {lineSerial_, i};
        }
    }

    // i runs one past the last word so the final sentence is measured too. Each sentence runs from
    // first up to the next word that starts a sentence, and the line's first word always starts
    // one.
    void FindLongSentences(std::string_view line) {
        const std::size_t n = tokens_.words.size();
        // A negative limit counts as 0, so then every sentence is reported. With a limit of 25, a
        // sentence of 26 words is reported and one of 25 is not.
        const auto most = static_cast<std::size_t>(std::max(options_.longSentenceWords, 0));
        std::size_t first = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            if (i < n && !tokens_.words[i].sentenceStart) continue;
            const std::size_t words = i - first;
            if (words > most && Counted(CheckCategory::LongSentence)) {
                // Closing punctuation after the last word is included, so the sentence's full stop
                // and a closing quote fall inside the finding.
                std::size_t end = tokens_.spans[i - 1].end;
                while (end < line.size() && ClosesSentence(line[end])) ++end;
                found_.push_back(
                    {{tokens_.spans[first].begin, end},
                     CheckCategory::LongSentence,
                     StyleKind::None,
                     {},
                     "Длинное предложение: " + CountOfWords(static_cast<std::int64_t>(words)) +
                         " (больше " + std::to_string(most) + "); разбейте его",
                     0});
            }
            first = i;
        }
    }

    // Searches only this word's slice of lemmaPool_.
    bool HasLemma(const WordInfo& info, std::uint32_t lemmaId) const {
        const auto first = lemmaPool_.begin() + info.firstLemma;
        return std::find(first, first + info.lemmaCount, lemmaId) != first + info.lemmaCount;
    }

    // Whether the entry's words stand at i, i + 1, ... in one sentence.
    bool Matches(const CompiledStyleEntry& entry, std::size_t i) const {
        // Since i < n, n - i cannot wrap. An entry must fit in the rest of the line, must not
        // cross into a new sentence after its first word, and must not touch an address.
        const std::size_t n = tokens_.words.size();
        if (n - i < entry.words.size()) return false;
        for (std::size_t k = 0; k < entry.words.size(); ++k) {
            const std::size_t at = i + k;
            if (inAddress_[at] || (k > 0 && tokens_.words[at].sentenceStart)) return false;
            const StyleWord& word = entry.words[k];
            // Exact words are compared with the token's normalised form; other words are compared
            // through the lemmas pooled for that word.
            if (word.exact) {
                const std::u16string_view form = tokens_.Word(tokens_.words[at]);
                if (std::find(word.forms.begin(), word.forms.end(), form) == word.forms.end())
                    return false;
            } else if (!HasLemma(wordInfo_[wordIds_[at]], entry.lemmaIds[k])) {
                return false;
            }
        }
        return true;
    }

    // Works greedily from left to right. At each word the longest matching entry from its buckets
    // wins and its words are skipped, so style findings never overlap.
    void FindStyle() {
        const std::size_t n = tokens_.words.size();
        for (std::size_t i = 0; i < n;) {
            const WordInfo& info = wordInfo_[wordIds_[i]];
            const CompiledStyleEntry* best = nullptr;
            for (std::uint32_t e = info.firstStyles; e < info.firstStyles + info.styleCount; ++e) {
                for (const CompiledStyleEntry* entry : *stylePool_[e]) {
                    // Buckets are sorted longest first, so the rest of this bucket cannot beat
                    // best. A later bucket may still hold a longer match.
                    if (best != nullptr && entry->words.size() <= best->words.size()) break;
                    if (Matches(*entry, i)) best = entry;
                }
            }
            if (best == nullptr) {
                ++i;
                continue;
            }
            const std::size_t last = i + best->words.size() - 1;
            if (Counted(CheckCategory::Style))
                found_.push_back({{tokens_.spans[i].begin, tokens_.spans[last].end},
                                  CheckCategory::Style,
                                  best->kind,
                                  best->hint,
                                  {},
                                  0});
            i = last + 1;
        }
    }

    // Sorts findings by start, with the longer one first at the same start and then by category.
    // Byte offsets become display columns in one call for all distinct offsets. Fragments and made
    // hints are appended to out.texts and located by position in places, because texts may still
    // grow; Finish turns those positions into views.
    void Emit(std::string_view line, std::int64_t lineNumber, std::size_t lineOffset,
              LineFindings& out) {
        if (found_.empty()) return;
        const auto textOrder = [](const LineFinding& a, const LineFinding& b) {
            if (a.bytes.begin != b.bytes.begin) return a.bytes.begin < b.bytes.begin;
            if (a.bytes.end != b.bytes.end) return a.bytes.end > b.bytes.end;
            return a.category < b.category;
        };
        // Most lines have only their misspelled words, found in order.
        if (!std::is_sorted(found_.begin(), found_.end(), textOrder))
            std::sort(found_.begin(), found_.end(), textOrder);
        offsets_.clear();
        for (const LineFinding& f : found_) {
            offsets_.push_back(f.bytes.begin);
            offsets_.push_back(f.bytes.end);
        }
        if (!std::is_sorted(offsets_.begin(), offsets_.end()))
            std::sort(offsets_.begin(), offsets_.end());
        // offsets_ must be sorted and unique, because columns is indexed in the same order and
        // columnOf finds each offset by binary search.
        offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
        const std::vector<std::int64_t> columns = DisplayColumns(line, offsets_);
        const auto columnOf = [&](std::size_t offset) {
            return columns[static_cast<std::size_t>(
                std::lower_bound(offsets_.begin(), offsets_.end(), offset) - offsets_.begin())];
        };
        for (LineFinding& f : found_) {
            FindingView& finding = out.findings.emplace_back();
            finding.line = lineNumber;
            // The column is one-based, and length counts display columns, while offset and size
            // stay in bytes.
            finding.column = columnOf(f.bytes.begin) + 1;
            finding.length = columnOf(f.bytes.end) - columnOf(f.bytes.begin);
            finding.offset = lineOffset + f.bytes.begin;
            finding.size = f.bytes.end - f.bytes.begin;
            finding.category = f.category;
            finding.kind = f.kind;
            LineFindings::Places& places = out.places.emplace_back();
            places.fragment = out.texts.size();
            AppendDisplayTextUtf8(line.substr(f.bytes.begin, finding.size), out.texts);
            places.fragmentSize = out.texts.size() - places.fragment;
            // A listed hint is a view the Checker keeps; only a hint made here is copied into
            // texts.
            if (!f.madeHint.empty()) {
                places.hint = out.texts.size();
                places.hintSize = f.madeHint.size();
                out.texts += f.madeHint;
            }
            finding.hint = f.listedHint;
            // Each misspelled entry pairs the finding's index in out.findings with the word's id
            // in words_.
            if (f.category == CheckCategory::Spelling)
                out.misspelled.emplace_back(out.findings.size() - 1, f.word);
        }
    }

    // Once words_ holds 2^19 written words, all per-word tables are dropped together, because ids,
    // groups and pool positions refer to one another. Words met again are read afresh, and ids
    // given out earlier no longer name the same words.
    void ForgetWordsIfMany() {
        // Some tens of MB a thread; more than the written forms of a long real text.
        constexpr std::size_t kMostWords = std::size_t{1} << 19;
        if (words_.size() < kMostWords) return;
        words_ = WordTable();
        wordInfo_.clear();
        foreign_.clear();
        // Ungrouped group ids start again from the analysis's group count.
        ungrouped_ = WordTable();
        lemmaPool_.clear();
        stylePool_.clear();
        lastSeen_.clear();
    }

    // Whole lines, one after another.
    void CheckLines(std::string_view text, std::int64_t firstLine, std::size_t offset,
                    const std::stop_token& stop, LineFindings& out) {
        // Splits the text at CR, LF or CRLF, with CRLF counting as one break. The text "a\r\nb"
        // gives lines "a" and "b", numbered firstLine and firstLine + 1, and a final line break
        // adds no empty line.
        std::int64_t number = firstLine;
        std::size_t at = 0;
        while (at < text.size()) {
            if (stop.stop_requested()) throw AnalysisCancelled{};
            std::size_t end = at;
            while (end < text.size() && !IsLineBreak(text[end])) ++end;
            Check(text.substr(at, end - at), number, offset + at, stop, out);
            // Skipping the LF of a CRLF keeps it from ending a second, empty line.
            if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
            at = end + 1;
            ++number;
        }
    }

    const Checker::Impl& checker_;
    const TextAnalysis::Data& analysis_;
    RunCache& cache_;
    const CheckOptions& options_;
    const StyleIndex* styles_;

    Tokeniser tokeniser_;
    Tokens tokens_;
    std::u16string scratch_;
    std::u16string stemScratch_;
    WordTable words_;  // the words met, as written
    std::vector<WordInfo> wordInfo_;
    std::vector<std::u16string> foreign_;   // the foreign letters of mixed words
    WordTable ungrouped_;                   // normalised words that no group of the analysis takes
    std::vector<std::uint32_t> lemmaPool_;  // the lemmas of each word met that style entries know
    std::vector<const StyleIndex::Entries*> stylePool_;  // the entries that may start at it
    // The line's words: as written one after another (each ends at its
    // writtenEnds_), their hashes and ids in words_, whether inside an address.
    std::u16string written_;
    std::vector<std::size_t> writtenEnds_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> wordIds_;
    std::vector<std::uint8_t> inAddress_;
    // Where each lemma was last seen: lines are told apart by a serial number.
    struct Seen {
        std::uint64_t line = 0;
        std::size_t word = 0;
    };
    std::vector<Seen> lastSeen_;
    std::uint64_t lineSerial_ = 0;
    std::vector<LineFinding> found_;
    FindingCounts* counts_ = nullptr;  // the lines' at hand
    std::vector<std::size_t> offsets_;
};

// Turns the positions in places into views of texts. It must run after the last append to texts,
// because growing the string may move its characters.
void LineFindings::Finish() {
    const std::string_view all = texts;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        findings[i].fragment = all.substr(places[i].fragment, places[i].fragmentSize);
        // Findings without a made hint keep the listed hint that Emit set.
        if (places[i].hint != kNotInTexts)
            findings[i].hint = all.substr(places[i].hint, places[i].hintSize);
    }
}

// Empties every part, including the counts, so the object can be reused for the next batch of
// lines.
void LineFindings::Clear() {
    findings.clear();
    texts.clear();
    places.clear();
    misspelled.clear();
    counts = {};
}

LineChecker::LineChecker(const Checker::Impl& checker, const TextAnalysis::Data& analysis,
                         RunCache& cache, const CheckOptions& options)
    : state_(std::make_unique<State>(checker, analysis, cache, options)) {}

LineChecker::~LineChecker() = default;

void LineChecker::CheckLines(std::string_view text, std::int64_t firstLine, std::size_t offset,
                             std::stop_token stop, LineFindings& out) {
    state_->CheckLines(text, firstLine, offset, stop, out);
}

// Takes an id from LineFindings::misspelled; the id is valid until ForgetWordsIfMany resets
// words_.
std::u16string_view LineChecker::Misspelled(std::uint32_t id) const {
    return state_->words_.Word(id);
}

// The returned reference is only valid until wordInfo_ is resized or cleared by later checks.
std::uint32_t& LineChecker::SuggestionsOf(std::uint32_t id) {
    return state_->wordInfo_[id].suggestions;
}

void LineChecker::ForgetWordsIfMany() { state_->ForgetWordsIfMany(); }

}  // namespace detail

// call_once builds the index on the first call, even when several threads ask at once. Every later
// call returns that same index.
const detail::StyleIndex& Checker::Impl::Styles() const {
    std::call_once(stylesMade_, [this] {
        styleIndex_ = std::make_unique<detail::StyleIndex>(styles, *lexicon);
    });
    return *styleIndex_;
}

}  // namespace quillmark::semantics
