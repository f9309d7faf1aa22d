#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "semantics/lexicon.h"

// The semantic analysis of a text: words by ICU's word breaks, word forms
// grouped by lemma, function words set apart, metrics, phrases and keyword
// density. It stands beside the first page's word search and shares nothing
// with it but the text model. Every string it returns is UTF-8.
//
// Words: runs of letters and digits found by ICU's word-break rules; any
// other character ends a word, so quotes, dashes and ellipses never stick to
// one and initials split (А.Круглов: а, круглов). A hyphen between two
// letters keeps a compound whole (из-за, что-то, Санкт-Петербург); an
// apostrophe between letters stays (д'Артаньян). A run without a letter is a
// number, not a word, and takes a hyphenated ending with it (5-го, 1990-х).
// Words are grouped in normalised form: ICU's lower case, ё as е, stress
// marks and soft hyphens dropped. Each distinct word is looked up in the
// dictionaries once. Of several lemmas the one more frequent in the text is
// taken: the one with the most tokens whose words have it as their only
// lemma, then the one with the most tokens whose words have it among theirs,
// then the dictionaries' first. A word is a function word when it is listed
// or the lemma taken for it is; a listed word takes only listed lemmas, or
// stands as its own lemma.
namespace quillmark::semantics {

// Keyword density above this per cent is reported as too dense.
inline constexpr double DensityWarningPercent = 3.0;

// What marks a function word's row of the core in tables written for
// spreadsheets and scripts (the window and the command line alike).
inline constexpr std::string_view FunctionWordMark = "*";

// A word as it stands in the text, in lower case (its forms are told apart
// with ё as е, and each is shown in the spelling the text uses most, ё on a
// tie), or a phrase's wording, with how often it occurs.
struct FormCount {
    std::string form;
    std::int64_t count = 0;
    bool operator==(const FormCount&) const = default;
};

// The figures of a whole text. The formulas are stated beside each field;
// "significant" means not a function word, and a lemma is a group of word
// forms (the forms of one dictionary word, or of one stem when no dictionary
// knows them). Every per cent is 0 for a text without words.
struct TextMetrics {
    // Characters are counted after HTML character references are read (&nbsp;
    // is one character). Line breaks are not characters here (a CR LF, a CR and
    // an LF count 0), so a file and the same text in the text box give the
    // same figures.
    std::int64_t characters = 0;               // every character, spaces and tabs included
    std::int64_t charactersWithoutSpaces = 0;  // every character that is not white space
    std::int64_t words = 0;                    // word tokens (numbers are not words)
    std::int64_t distinctWords = 0;            // distinct normalised words
    std::int64_t distinctLemmas = 0;           // distinct groups (lemmas)
    std::int64_t functionWords = 0;            // tokens that are function words
    double waterPercent = 0;                   // functionWords / words * 100
    // sqrt(count of the most frequent significant lemma)
    double classicNausea = 0;
    // The share of all words taken by repeated significant lemmas: the sum of
    // the counts of the significant lemmas that occur at least twice,
    // / words * 100. A text that keeps coming back to the same words scores
    // high; one made of function words and words used once scores 0.
    double academicNausea = 0;

    // Readability; semantics/readability.h states the formulas. Sentences are
    // split as for the phrases (ICU's rules and every line break).
    std::int64_t sentences = 0;     // sentences that hold a word
    std::int64_t syllables = 0;     // vowel letters of the words: а е ё и о у ы э ю я
    std::int64_t letters = 0;       // letters of the words
    std::int64_t complexWords = 0;  // words of 5 syllables or more
    double fleschReadingEase = 0;
    double readabilityGrade = 0;  // the mean of the five grades below, in school years
    double gradeFk = 0;
    double gradeCl = 0;
    double gradeSmog = 0;
    double gradeDc = 0;
    double gradeAri = 0;

    // The findings of the text checks (semantics/checks.h) by category. The
    // analysis leaves them 0; CountFindings fills them in.
    std::int64_t spellingErrors = 0;
    std::int64_t styleFindings = 0;
    std::int64_t longSentences = 0;
    std::int64_t repeats = 0;
};

// Which rows the semantic core lists.
struct CoreOptions {
    bool groupForms = true;          // false: one row per normalised word form
    bool keepFunctionWords = false;  // false: function words are left out of the rows
    int minLength = 3;               // a row's headword has at least this many letters (and digits)
    int minRepeats = 2;              // a row's total count is at least this
};

// One row of the semantic core. Rows come with the higher count first, then
// in Russian alphabetical order of their headwords.
struct CoreRow {
    std::string headword;    // the lemma, or for a group no dictionary knows its most frequent form
    std::int64_t count = 0;  // all forms together
    double percent = 0;      // count / words * 100
    std::vector<FormCount> forms;  // the forms with their counts, most frequent first
    bool functionWord = false;
};

// One phrase: two or three consecutive words inside one sentence, grouped by
// their lemma sequence, neither starting nor ending with a function word (one
// in the middle is kept: "вопрос о жизни"). Sentences end where ICU's
// sentence rules say and at every line break.
struct PhraseRow {
    std::string phrase;  // its most frequent wording
    std::int64_t count = 0;
    double percent = 0;               // count * words in the phrase / words * 100
    std::vector<FormCount> wordings;  // every wording with its count, most frequent first
};

// The density of one keyword of a keyword list. An occurrence is a run of
// consecutive words inside one sentence whose lemmas are the keyword's, in
// its order; occurrences do not overlap. A form of a keyword that the text
// lacks is looked up in the dictionaries.
struct DensityRow {
    std::string keyword;            // as given, trimmed
    std::int64_t keywordWords = 0;  // words in the keyword
    std::int64_t occurrences = 0;   // occurrences as a lemma sequence in the text
    double density = 0;             // occurrences * keywordWords / words * 100
    bool tooDense = false;          // density > DensityWarningPercent
};

// The keywords of a keywords line: split at commas (and line breaks), trimmed,
// empty ones dropped.
std::vector<std::string> SplitKeywords(std::string_view utf8Line);

// Whether the density of these keywords needs the text's words in their order
// (WordOrder below): only a keyword of several words does; one word's
// occurrences are its group's count.
bool DensityNeedsWordOrder(std::span<const std::string> keywords);

// An analysed text. The views below can be asked again with other options
// without analysing the text again; a TextAnalysis can be copied cheaply and
// read from any thread.
class TextAnalysis {
public:
    TextAnalysis();  // the analysis of an empty text

    TextMetrics Metrics() const;
    std::vector<CoreRow> Core(const CoreOptions& options) const;
    // The same rows handed over one at a time, in the same order, so that the
    // core of a long text is never held whole (the command line tool).
    void ForEachCoreRow(const CoreOptions& options,
                        const std::function<void(const CoreRow&)>& take) const;
    // wordCount is 2 or 3. Rows with a count below options.minRepeats are left
    // out; options.groupForms false groups by the exact wording instead.
    std::vector<PhraseRow> Phrases(int wordCount, const CoreOptions& options) const;
    // The same rows handed over one at a time, in the same order (the command
    // line tool: a long text has millions of phrases).
    void ForEachPhraseRow(int wordCount, const CoreOptions& options,
                          const std::function<void(const PhraseRow&)>& take) const;
    // Keywords as UTF-8 texts, one or more words each (see SplitKeywords).
    // options.groupForms false counts each keyword word's own form only, as
    // the core lists forms then; the other options do not apply. A triggered
    // stop token ends it soon with AnalysisCancelled.
    std::vector<DensityRow> Density(std::span<const std::string> keywords,
                                    const CoreOptions& options = {},
                                    std::stop_token stop = {}) const;

    // The headword of the group a word stands in, in this text: the headword
    // of the core row its form counts in, or, for a form the text lacks, of
    // the row it would count in (looked up as the text's own words are).
    // Empty when the text has none of the word's forms. The core, the density
    // and anything that marks or counts a word's lemma share this look-up
    // (semantics/lemma_lookup.h). `utf8Word` is one word, in any case, ё or е.
    std::string HeadwordOf(std::string_view utf8Word) const;

    struct Data;
    explicit TextAnalysis(std::shared_ptr<const Data> data);
    // What the views are made from, for the engine's other readers (the checks).
    const Data& data() const { return *data_; }

private:
    std::shared_ptr<const Data> data_;
};

// Thrown by AnalyseText and Density when their stop token is triggered.
struct AnalysisCancelled {};

// Receives the progress of an analysis, 0..100.
using AnalysisProgress = std::function<void(int)>;

// Analyses a windows-1251 text of the engine. HTML character references in it
// (&nbsp; &raquo; &#8212; &#128512;) are read as the characters they stand for.
// The lexicon must outlive the analysis (Density looks words up in it).
// Progress runs from 0 to 100; a triggered stop token ends the analysis soon
// with AnalysisCancelled.
TextAnalysis AnalyseText(std::string_view cp1251Text, const Lexicon& lexicon,
                         std::stop_token stop = {}, const AnalysisProgress& progress = {});

// The same for a text that arrives in parts (a large file read piece by
// piece): the parts may split a line, a word or a character reference anywhere.
// Whether an analysis keeps the text's words in their order (a byte or two a
// word), which Phrases and Density read. An analysis made without them gives
// the same Metrics, Core and HeadwordOf, and Phrases and Density of an empty
// text: for a caller that asks for neither.
enum class WordOrder { Kept, Dropped };

class TextAnalyser {
public:
    explicit TextAnalyser(const Lexicon& lexicon, WordOrder wordOrder = WordOrder::Kept);
    ~TextAnalyser();
    TextAnalyser(const TextAnalyser&) = delete;
    TextAnalyser& operator=(const TextAnalyser&) = delete;

    void Feed(std::string_view cp1251Part);
    TextAnalysis Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillmark::semantics
