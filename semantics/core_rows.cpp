// The analysis object and its semantic core.

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "semantics/analysis_data.h"
#include "semantics/normaliser.h"
#include "semantics/row_order.h"

namespace quillmark::semantics {
namespace {

// The letters (and digits) of a headword; hyphens and apostrophes are not counted.
int Letters(std::u16string_view word) {
    int letters = 0;
    for (std::size_t i = 0; i < word.size();) {
        UChar32 cp = 0;
        U16_NEXT(word.data(), i, word.size(), cp);
        if (u_isUAlphabetic(cp) || u_isdigit(cp)) ++letters;
    }
    return letters;
}

double Percent(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole) * 100;
}

}  // namespace

TextAnalysis::TextAnalysis() : data_(std::make_shared<Data>()) {}
TextAnalysis::TextAnalysis(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

TextMetrics TextAnalysis::Metrics() const { return data_->metrics; }

namespace {

// The rows the options let through: each one's source (a group, or a word when
// forms are not grouped), count and headword, and the order of the core.
struct CoreCandidates {
    std::vector<std::uint32_t> sources;
    std::vector<std::int64_t> counts;
    std::vector<std::u16string_view> headwords;
    std::vector<std::uint32_t> order;  // positions in the arrays above
};

CoreCandidates OrderedCandidates(const TextAnalysis::Data& d, const CoreOptions& options) {
    CoreCandidates c;
    const auto consider = [&](std::u16string_view headword, std::int64_t count, bool functionWord,
                              std::uint32_t source) {
        if (functionWord && !options.keepFunctionWords) return;
        if (count < options.minRepeats || Letters(headword) < options.minLength) return;
        c.sources.push_back(source);
        c.counts.push_back(count);
        c.headwords.push_back(headword);
    };
    if (options.groupForms) {
        for (std::uint32_t g = 0; g < d.groups.size(); ++g) {
            const WordGroup& group = d.groups[g];
            consider(d.Headword(group), group.count, group.functionWord, g);
        }
    } else {
        for (std::uint32_t w = 0; w < d.words.size(); ++w) {
            consider(d.words.Word(w), d.words.Count(w), d.wordIsFunction[w] != 0, w);
        }
    }

    c.order.resize(c.sources.size());
    for (std::uint32_t i = 0; i < c.order.size(); ++i) c.order[i] = i;
    detail::RowOrder().Sort(c.order, c.counts, c.headwords);
    return c;
}

// Fills `row` with candidate i; the texts of a row used before keep their
// room, which spares an allocation per text when rows are handed over one by one.
void FillCoreRow(const TextAnalysis::Data& d, const CoreOptions& options, const CoreCandidates& c,
                 std::uint32_t i, CoreRow& row) {
    // A headword that is a word of the text (no grouping, or a group no
    // dictionary knows) is shown as the text writes it, as the forms are.
    row.headword.clear();
    std::uint32_t headWord = detail::WordTable::NotFound;
    if (!options.groupForms) {
        headWord = c.sources[i];
    } else if (const WordGroup& group = d.groups[c.sources[i]];
               group.lemma == detail::WordTable::NotFound) {
        headWord = d.groupWords[group.firstWord];
    }
    if (headWord != detail::WordTable::NotFound)
        d.AppendWritten(headWord, row.headword);
    else
        AppendUtf8(c.headwords[i], row.headword);
    row.count = c.counts[i];
    row.percent = Percent(c.counts[i], d.metrics.words);
    std::size_t forms = 0;
    const auto add = [&](std::uint32_t word) {
        if (forms == row.forms.size()) row.forms.emplace_back();
        FormCount& slot = row.forms[forms++];
        slot.form.clear();
        d.AppendWritten(word, slot.form);
        slot.count = d.words.Count(word);
    };
    if (options.groupForms) {
        const WordGroup& group = d.groups[c.sources[i]];
        row.functionWord = group.functionWord;
        row.forms.reserve(group.wordCount);
        for (const std::uint32_t w : d.WordsOf(group)) add(w);
    } else {
        row.functionWord = d.wordIsFunction[c.sources[i]] != 0;
        add(c.sources[i]);
    }
    row.forms.resize(forms);
}

// The rows are filled in the order of the core, from all over the analysis,
// and each read depends on the one before: ask the memory for the reads of the
// rows a little ahead, a step further the further ahead the row. Inlined by
// force: GCC takes a function that only prefetches for one without effects
// and drops the call.
[[gnu::always_inline]] inline void PrefetchCoreRows(const TextAnalysis::Data& d,
                                                    const CoreOptions& options,
                                                    const CoreCandidates& c, std::size_t k) {
    const std::size_t n = c.order.size();
    if (k + 16 < n) {
        const std::uint32_t i = c.order[k + 16];
        __builtin_prefetch(&c.sources[i]);
        __builtin_prefetch(&c.counts[i]);
        __builtin_prefetch(&c.headwords[i]);
    }
    if (k + 12 < n) {
        const std::uint32_t i = c.order[k + 12];
        __builtin_prefetch(c.headwords[i].data());
        if (options.groupForms) __builtin_prefetch(&d.groups[c.sources[i]]);
    }
    if (!options.groupForms) return;
    if (k + 8 < n) {
        const WordGroup& g = d.groups[c.sources[c.order[k + 8]]];
        __builtin_prefetch(&d.groupWords[g.firstWord]);
    }
    if (k + 4 < n) {
        const WordGroup& g = d.groups[c.sources[c.order[k + 4]]];
        for (const std::uint32_t w : d.WordsOf(g).first(std::min<std::size_t>(g.wordCount, 4)))
            d.words.PrefetchEntry(w);
    }
    if (k + 2 < n) {
        const WordGroup& g = d.groups[c.sources[c.order[k + 2]]];
        for (const std::uint32_t w : d.WordsOf(g).first(std::min<std::size_t>(g.wordCount, 4)))
            d.words.PrefetchText(w);
    }
}

}  // namespace

std::vector<CoreRow> TextAnalysis::Core(const CoreOptions& options) const {
    const CoreCandidates candidates = OrderedCandidates(*data_, options);
    std::vector<CoreRow> rows;
    rows.reserve(candidates.order.size());
    for (std::size_t k = 0; k < candidates.order.size(); ++k) {
        PrefetchCoreRows(*data_, options, candidates, k);
        FillCoreRow(*data_, options, candidates, candidates.order[k], rows.emplace_back());
    }
    return rows;
}

void TextAnalysis::ForEachCoreRow(const CoreOptions& options,
                                  const std::function<void(const CoreRow&)>& take) const {
    const CoreCandidates candidates = OrderedCandidates(*data_, options);
    CoreRow row;
    for (std::size_t k = 0; k < candidates.order.size(); ++k) {
        PrefetchCoreRows(*data_, options, candidates, k);
        FillCoreRow(*data_, options, candidates, candidates.order[k], row);
        take(row);
    }
}

}  // namespace quillmark::semantics
