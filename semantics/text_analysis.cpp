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
    row.headword.clear();
    AppendUtf8(c.headwords[i], row.headword);
    row.count = c.counts[i];
    row.percent = Percent(c.counts[i], d.metrics.words);
    std::size_t forms = 0;
    const auto add = [&](std::u16string_view form, std::int64_t count) {
        if (forms == row.forms.size()) row.forms.emplace_back();
        FormCount& slot = row.forms[forms++];
        slot.form.clear();
        AppendUtf8(form, slot.form);
        slot.count = count;
    };
    if (options.groupForms) {
        const WordGroup& group = d.groups[c.sources[i]];
        row.functionWord = group.functionWord;
        row.forms.reserve(group.wordCount);
        for (const std::uint32_t w : d.WordsOf(group)) add(d.words.Word(w), d.words.Count(w));
    } else {
        row.functionWord = d.wordIsFunction[c.sources[i]] != 0;
        add(c.headwords[i], c.counts[i]);
    }
    row.forms.resize(forms);
}

}  // namespace

std::vector<CoreRow> TextAnalysis::Core(const CoreOptions& options) const {
    const CoreCandidates candidates = OrderedCandidates(*data_, options);
    std::vector<CoreRow> rows;
    rows.reserve(candidates.order.size());
    for (const std::uint32_t i : candidates.order) {
        FillCoreRow(*data_, options, candidates, i, rows.emplace_back());
    }
    return rows;
}

void TextAnalysis::ForEachCoreRow(const CoreOptions& options,
                                  const std::function<void(const CoreRow&)>& take) const {
    const CoreCandidates candidates = OrderedCandidates(*data_, options);
    CoreRow row;
    for (const std::uint32_t i : candidates.order) {
        FillCoreRow(*data_, options, candidates, i, row);
        take(row);
    }
}

}  // namespace quillmark::semantics
