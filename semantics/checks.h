#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lexicon.h"
#include "semantics/semantic_analysis.h"
#include "semantics/spelling.h"
#include "semantics/style_list.h"

// The text checks: what in a text to mend, each finding at its exact place.
//
// Words and sentences are found as the semantic analysis finds them (see
// semantic_analysis.h); a sentence never runs over a line break, and neither
// does a repeat's window, so that each line (a paragraph of the text box) can
// be checked alone and gives the findings it gives inside the whole text.
//
// - spelling: a word the Russian dictionary (or, for a Latin word, the English
//   one when installed) does not accept. Never flagged: words with a digit,
//   words all in capitals (abbreviations), words inside e-mail and web
//   addresses, words of the user's dictionary, words that mix alphabets. ё and
//   е are one letter to it.
// - mixed-alphabet: a word with Cyrillic and Latin letters in one part (parts
//   are split at hyphens: PR-менеджер is fine); the hint names the letters of
//   the alphabet that has fewer of them in the word.
// - repeat: a significant word (not a function word) of a group that was used
//   at most `repeatWindow` words before, in the same line; the later one is
//   flagged. Words are counted function words and all. A word's group is the
//   one the analysis of the whole text puts it in (TextAnalysis::HeadwordOf),
//   so that a repeat is what the core counts as one row.
// - long-sentence: a sentence of more than `longSentenceWords` words.
// - style: a word or expression of the style lists (style_list.h), in any form
//   of its words' lemmas, inside one sentence; of overlapping ones the one
//   that starts first, then the longest, is flagged.
//
// Style entries match a word by any lemma the dictionaries offer for it (the
// usable lemmas of lemma_lookup.h), or by its Snowball stem when no dictionary
// knows it.
namespace quillmark::semantics {

enum class CheckCategory : std::uint8_t { Spelling, MixedAlphabet, Repeat, LongSentence, Style };
inline constexpr std::array<CheckCategory, 5> kCheckCategories = {
    CheckCategory::Spelling, CheckCategory::MixedAlphabet, CheckCategory::Repeat,
    CheckCategory::LongSentence, CheckCategory::Style};

// "spelling", "mixed-alphabet", "repeat", "long-sentence", "style".
std::string_view CategoryName(CheckCategory category);
std::optional<CheckCategory> CategoryNamed(std::string_view name);

// Some of the categories.
class CategorySet {
public:
    static constexpr CategorySet All() { return CategorySet(0x1F); }
    static constexpr CategorySet None() { return CategorySet(0); }
    constexpr bool Has(CheckCategory category) const { return (bits_ & Bit(category)) != 0; }
    constexpr CategorySet& Add(CheckCategory category) {
        bits_ |= Bit(category);
        return *this;
    }
    constexpr bool operator==(const CategorySet&) const = default;

private:
    constexpr explicit CategorySet(unsigned bits) : bits_(bits) {}
    static constexpr unsigned Bit(CheckCategory c) { return 1u << static_cast<unsigned>(c); }
    unsigned bits_;
};

// One thing to mend. Places are in the text that was checked.
struct Finding {
    std::int64_t line = 0;    // 1-based
    std::int64_t column = 0;  // 1-based, in characters of the line as it shows (DisplayText)
    std::int64_t length = 0;  // in characters as it shows
    std::size_t offset = 0;   // the first byte in the windows-1251 text checked
    std::size_t size = 0;     // its bytes
    CheckCategory category = CheckCategory::Spelling;
    StyleKind kind = StyleKind::None;      // style findings only
    std::string fragment;                  // UTF-8, as the line shows it
    std::string hint;                      // UTF-8, short, in Russian
    std::vector<std::string> suggestions;  // spelling: up to 5 corrections, the likeliest first
    bool operator==(const Finding&) const = default;
};

struct CheckOptions {
    CategorySet categories = CategorySet::All();
    int longSentenceWords = 25;  // a sentence of more words is long
    int repeatWindow = 10;       // a lemma again within this many words is a repeat
    // Suggestions are looked for the first this many distinct misspelled words
    // of a run, in text order (a word takes about a millisecond); the others
    // get none. 0: none at all (Checker::Suggest gives them when needed).
    std::size_t suggestedWords = 1000;
    // Only the counts are wanted (TextChecker::counts): no finding is made or
    // handed over, so that counting skips what only showing one needs.
    bool countOnly = false;
};

// A finding as a run over a long text hands it over: the same fields, its
// texts viewed where the run keeps them, valid during the call that hands it
// over (so that millions of findings cost no allocation each).
struct FindingView {
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::int64_t length = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
    CheckCategory category = CheckCategory::Spelling;
    StyleKind kind = StyleKind::None;
    std::string_view fragment;
    std::string_view hint;
    std::span<const std::string> suggestions;
};
Finding ToFinding(const FindingView& view);

// The findings of one run by category.
struct FindingCounts {
    std::array<std::int64_t, kCheckCategories.size()> byCategory{};
    std::int64_t operator[](CheckCategory c) const {
        return byCategory[static_cast<std::size_t>(c)];
    }
    void Add(CheckCategory c) { ++byCategory[static_cast<std::size_t>(c)]; }
    void Add(const FindingCounts& more) {
        for (std::size_t i = 0; i < byCategory.size(); ++i) byCategory[i] += more.byCategory[i];
    }
};
// Puts the counts into the metrics' spellingErrors, styleFindings,
// longSentences and repeats.
void AddFindingCounts(const FindingCounts& counts, TextMetrics& metrics);

// What the checks know: the lexicon (lemmas, function words), the spelling
// dictionaries, the style lists and the user's dictionary. It holds no state
// of a run: every check has its own, so one Checker serves any number of
// threads at once.
class Checker {
public:
    struct Sources {
        std::shared_ptr<const Lexicon> lexicon;
        std::shared_ptr<const Speller> speller;
        StyleList styles = StyleList::BuiltIn();
        UserDictionary userDictionary;
    };
    explicit Checker(Sources sources);
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Whether the Russian spelling dictionary is installed (waits for it to load).
    bool SpellingAvailable() const;

    // The findings of a windows-1251 text (one line, a few, or a whole text;
    // lines break at CR LF, CR and LF), in text order: by place, an enclosing
    // finding before those inside it. `firstLine` is the number of its first
    // line. `analysis` is that of the whole text the lines are part of (made
    // with this checker's lexicon); its groups tell repeats. A triggered stop
    // token ends the check soon with AnalysisCancelled.
    std::vector<Finding> Check(std::string_view cp1251Text, const TextAnalysis& analysis,
                               const CheckOptions& options, std::stop_token stop = {},
                               std::int64_t firstLine = 1) const;
    // The same for a text that is whole: it is analysed first.
    std::vector<Finding> Check(std::string_view cp1251Text, const CheckOptions& options,
                               std::stop_token stop = {}) const;

    // Corrections of one word (UTF-8 as written), as a spelling finding has them.
    std::vector<std::string> Suggest(std::string_view utf8Word) const;
    // A spelling finding's hint for its suggestions: "Нет в словаре. Возможно: …".
    static std::string SpellingHint(const std::vector<std::string>& suggestions);

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Checks a text that arrives in parts (a large file read piece by piece):
// the parts may split it anywhere. The findings are handed to `take` in text
// order, a batch at a time, so that those of a long text are never held
// together; lines are checked on several threads. `analysis` is that of the
// whole text (see Checker::Check).
class TextChecker {
public:
    using Take = std::function<void(std::span<const FindingView>)>;
    TextChecker(const Checker& checker, TextAnalysis analysis, CheckOptions options, Take take,
                std::stop_token stop = {});
    ~TextChecker();
    TextChecker(const TextChecker&) = delete;
    TextChecker& operator=(const TextChecker&) = delete;

    void Feed(std::string_view cp1251Part);
    // Checks the rest and hands over the last findings.
    void Finish();
    const FindingCounts& counts() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// A line of the engine's text as a text box that shows Unicode shows it: its
// windows-1251 characters, each numeric character reference (&#8364;) as the
// one character it stands for. Other references (&nbsp;) show as written.
std::string DisplayTextUtf8(std::string_view cp1251);
void AppendDisplayTextUtf8(std::string_view cp1251, std::string& out);

}  // namespace quillmark::semantics
