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

// A row of the core before it is written out: a group, or a word when forms
// are not grouped.
struct CoreCandidate {
    std::u16string_view headword;
    std::int64_t count;
    bool functionWord;
    std::uint32_t source;
};

// The rows the options let through, and the order they come in.
struct CoreCandidates {
    std::vector<CoreCandidate> rows;
    std::vector<std::uint32_t> order;  // positions in `rows`, in the order of the core
};

CoreCandidates OrderedCandidates(const TextAnalysis::Data& d, const CoreOptions& options) {
    CoreCandidates candidates;
    std::vector<CoreCandidate>& rows = candidates.rows;
    const auto consider = [&](std::u16string_view headword, std::int64_t count, bool functionWord,
                              std::uint32_t source) {
        if (functionWord && !options.keepFunctionWords) return;
        if (count < options.minRepeats || Letters(headword) < options.minLength) return;
        rows.push_back({headword, count, functionWord, source});
    };
    if (options.groupForms) {
        for (std::uint32_t g = 0; g < d.groups.size(); ++g) {
            const WordGroup& group = d.groups[g];
            consider(d.Headword(group), group.count, group.functionWord, g);
        }
    } else {
        for (std::uint32_t w = 0; w < d.words.size(); ++w) {
            consider(d.words.Word(w), d.words.Count(w), d.groups[d.wordGroup[w]].functionWord, w);
        }
    }

    std::vector<std::uint32_t>& order = candidates.order;
    order.resize(rows.size());
    std::vector<std::int64_t> counts(rows.size());
    std::vector<std::u16string_view> headwords(rows.size());
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        order[i] = i;
        counts[i] = rows[i].count;
        headwords[i] = rows[i].headword;
    }
    detail::RowOrder().Sort(order, counts, headwords);
    return candidates;
}

// Fills `row` for a candidate; the texts of a row used before keep their room,
// which spares an allocation per text when rows are handed over one by one.
void FillCoreRow(const TextAnalysis::Data& d, const CoreOptions& options, const CoreCandidate& c,
                 CoreRow& row) {
    row.headword.clear();
    AppendUtf8(c.headword, row.headword);
    row.count = c.count;
    row.percent = Percent(c.count, d.metrics.words);
    row.functionWord = c.functionWord;
    std::size_t forms = 0;
    const auto add = [&](std::u16string_view form, std::int64_t count) {
        if (forms == row.forms.size()) row.forms.emplace_back();
        FormCount& slot = row.forms[forms++];
        slot.form.clear();
        AppendUtf8(form, slot.form);
        slot.count = count;
    };
    if (options.groupForms) {
        for (const std::uint32_t w : d.WordsOf(d.groups[c.source])) {
            add(d.words.Word(w), d.words.Count(w));
        }
    } else {
        add(c.headword, c.count);
    }
    row.forms.resize(forms);
}

}  // namespace

std::vector<CoreRow> TextAnalysis::Core(const CoreOptions& options) const {
    const CoreCandidates candidates = OrderedCandidates(*data_, options);
    std::vector<CoreRow> rows;
    rows.reserve(candidates.order.size());
    for (const std::uint32_t i : candidates.order) {
        FillCoreRow(*data_, options, candidates.rows[i], rows.emplace_back());
    }
    return rows;
}

void TextAnalysis::ForEachCoreRow(const CoreOptions& options,
                                  const std::function<void(const CoreRow&)>& take) const {
    const CoreCandidates candidates = OrderedCandidates(*data_, options);
    CoreRow row;
    for (const std::uint32_t i : candidates.order) {
        FillCoreRow(*data_, options, candidates.rows[i], row);
        take(row);
    }
}

}  // namespace quillmark::semantics
