/*
 * Fuzzes the semantic analysis from three sides. The tokeniser's fast path must tokenise like its
 * ICU-only path, and the counts of every analysis view must agree with the word totals. Feeding
 * the text to a TextAnalyser in small pieces must also summarise the same as analysing it whole.
 * The first input byte chooses whether the rest is mapped onto the fast path's characters, and how
 * large the pieces are.
 */
#include <map>
#include <numeric>

#include "checks.h"
#include "fuzz_lexicon.h"
#include "semantics/normaliser.h"
#include "semantics/semantic_analysis.h"
#include "semantics/tokeniser.h"
#include "text/codepage.h"

namespace quillmark::fuzz {
namespace {

using namespace quillmark::semantics;

// Characters the tokeniser's fast path handles, in windows-1251.
const Text& PlainAlphabet() {
    // Function-local static, so the conversion runs once and every call returns the same string.
    static const Text alphabet =
        Utf8ToCp1251("аБвгЁёяЯZz09 .,!?-\"«»():;…—–\t\r\nА.бкиьQ") + "\xA0";
    return alphabet;
}

std::string Show(const semantics::detail::Tokens& tokens) {
    std::string out;
    for (const auto& word : tokens.words) {
        // Sentence-start words are marked with a slash, so a difference in sentence breaks shows
        // up as well as one in words.
        out += (word.sentenceStart ? " / " : " ") + ToUtf8(tokens.Word(word));
    }
    return out + " (" + std::to_string(tokens.characters) + ", " +
           std::to_string(tokens.nonSpaceCharacters) + ")";
}

// Both paths of the tokeniser, with the text cut at its line breaks for the
// fast one and whole for ICU.
std::string CompareTokenisers(std::string_view text) {
    using semantics::detail::Tokeniser;
    semantics::detail::Tokens fast;
    semantics::detail::Tokens icu;
    Tokeniser fastTokeniser;
    // One fast tokeniser takes every piece in turn, each piece ending just after a CR or LF:
    // "a\r\nb" is fed as "a\r", "\n" and "b".
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            fastTokeniser.Tokenise(text.substr(start, i + 1 - start), fast);
            start = i + 1;
        }
    }
    fastTokeniser.Tokenise(text.substr(start), fast);
    Tokeniser(Tokeniser::Path::IcuOnly).Tokenise(text, icu);
    if (fast != icu)
        return "tokenisers differ on " + Quoted(text) + ":" + Show(fast) + " /// " + Show(icu);
    return {};
}

std::string Summary(const TextAnalysis& analysis) {
    const TextMetrics m = analysis.Metrics();
    std::string out = std::to_string(m.characters) + " " +
                      std::to_string(m.charactersWithoutSpaces) + " " + std::to_string(m.words) +
                      " " + std::to_string(m.distinctWords) + " " +
                      std::to_string(m.distinctLemmas) + " " + std::to_string(m.functionWords);
    // All filters are off so every group and every phrase appears; the string is only compared,
    // between the piecewise and the whole analysis.
    for (const CoreRow& row :
         analysis.Core({.keepFunctionWords = true, .minLength = 0, .minRepeats = 0})) {
        out += " " + row.headword + ":" + std::to_string(row.count);
    }
    for (const PhraseRow& row : analysis.Phrases(2, {.minRepeats = 0})) {
        out += " [" + row.phrase + "]:" + std::to_string(row.count);
    }
    return out;
}

// The counts of every view add up to the word total.
std::string CheckTotals(const TextAnalysis& analysis) {
    const TextMetrics m = analysis.Metrics();
    const CoreOptions all{.keepFunctionWords = true, .minLength = 0, .minRepeats = 0};
    const std::vector<CoreRow> groups = analysis.Core(all);
    std::int64_t total = 0;
    std::int64_t function = 0;
    for (const CoreRow& row : groups) {
        std::int64_t forms = 0;
        for (const FormCount& form : row.forms) forms += form.count;
        if (forms != row.count) return "forms of " + row.headword + " do not add up to its count";
        total += row.count;
        if (row.functionWord) function += row.count;
    }
    if (total != m.words)
        return "group counts add up to " + std::to_string(total) + ", not the words";
    if (function != m.functionWords) return "function rows do not add up to functionWords";
    // Grouped rows come one per lemma, and the ungrouped rows below one per distinct word.
    if (static_cast<std::int64_t>(groups.size()) != m.distinctLemmas)
        return "group rows != distinctLemmas";
    CoreOptions ungrouped = all;
    ungrouped.groupForms = false;
    const std::vector<CoreRow> words = analysis.Core(ungrouped);
    total = 0;
    for (const CoreRow& row : words) total += row.count;
    if (total != m.words || static_cast<std::int64_t>(words.size()) != m.distinctWords) {
        return "word rows do not add up";
    }
    for (const int size : {2, 3}) {
        std::int64_t phrases = 0;
        for (const PhraseRow& row : analysis.Phrases(size, {.minRepeats = 0})) phrases += row.count;
        // The summed counts for two- and three-word phrases may not exceed the word total.
        if (phrases > m.words) return "more phrases than words";
    }
    if (!groups.empty()) {
        // Two keywords taken from the rows: the first headword alone and a phrase of the first and
        // last headwords, which may be the same word twice.
        const std::vector<std::string> keywords = {
            groups.front().headword, groups.front().headword + " " + groups.back().headword};
        for (const DensityRow& row : analysis.Density(keywords)) {
            // The 1e-9 margin lets a density of exactly 100 percent pass despite floating-point
            // rounding.
            if (row.occurrences * row.keywordWords > m.words || row.density > 100.0 + 1e-9) {
                return "density of " + row.keyword + " beyond the words";
            }
        }
    }
    return {};
}

}  // namespace

std::string CheckSemantics(std::string_view bytes) {
    if (bytes.empty()) return {};
    // The first byte: odd maps the rest onto the fast path's characters.
    Text text(bytes.substr(1));
    if (static_cast<unsigned char>(bytes[0]) & 1) {
        // Each byte is replaced by the alphabet entry at its value modulo the alphabet size, so
        // any input turns into characters the fast path handles.
        for (char& c : text)
            c = PlainAlphabet()[static_cast<unsigned char>(c) % PlainAlphabet().size()];
    }
    std::string difference = CompareTokenisers(text);
    if (!difference.empty()) return difference;

    const TextAnalysis whole = AnalyseText(text, FuzzLexicon());
    difference = CheckTotals(whole);
    if (!difference.empty()) return difference + " in " + Quoted(text);

    // Parts cut where the first byte says give the same analysis.
    TextAnalyser analyser(FuzzLexicon());
    // The step is 1 to 7 bytes: a first byte of 10 gives 4 and, being even, leaves the text
    // unmapped.
    const std::size_t step = 1 + static_cast<unsigned char>(bytes[0]) % 7;
    for (std::size_t at = 0; at < text.size(); at += step) {
        analyser.Feed(std::string_view(text).substr(at, step));
    }
    if (Summary(analyser.Finish()) != Summary(whole)) {
        return "parts of " + std::to_string(step) + " bytes differ from the whole " + Quoted(text);
    }
    return {};
}

}  // namespace quillmark::fuzz
