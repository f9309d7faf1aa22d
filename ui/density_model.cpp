/*
 * Shows per-keyword density rows as a three-column table, with the text's total word count that
 * SetRows receives alongside them. data reads one stored DensityRow for each row. It gives display
 * text, a tooltip that spells out the density formula with the row's own numbers, colours taken
 * from the density norm's bands, and right alignment for the numeric columns. headerData gives
 * captions and explanatory tooltips, and TooDenseCount counts the rows the engine flagged. SetRows
 * swaps everything inside one model reset, so no view ever sees a row set that is only half
 * replaced.
 */
#include "ui/density_model.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>

#include "ui/analysis_texts.h"

namespace quillmark::ui {
namespace {

// The keyword's bytes are read as UTF-8 with their explicit length, so no terminating zero is
// needed.
QString Keyword(const semantics::DensityRow& row) {
    return QString::fromUtf8(row.keyword.data(), static_cast<qsizetype>(row.keyword.size()));
}

}  // namespace

QVariant DensityModel::data(const QModelIndex& index, int role) const {
    // Only an index of this model, inside its row and column range, gets past this check, so the
    // rows_ lookup below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const semantics::DensityRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case kKeywordColumn:
                    return Keyword(row);
                case kOccurrencesColumn:
                    return ShownCount(row.occurrences);
                // Every column other than the first two is the density column.
                default:
                    return ShownDecimal(row.density);
            }
        // With 5 occurrences of a two-word keyword in a 1000-word text, the line reads 5 × 2 /
        // 1000 × 100 = 1; the denominator is words_ from SetRows, not anything counted here.
        case Qt::ToolTipRole: {
            // The keyword first: a long one does not fit its column.
            QString tip =
                Keyword(row) + QStringLiteral("\nПлотность = %1 × %2 / %3 × 100 = %4 %")
                                   .arg(ShownCount(row.occurrences), ShownCount(row.keywordWords),
                                        ShownCount(words_), ShownDecimal(row.density));
            // The engine decides tooDense; this only names the limit it was judged against.
            if (row.tooDense) {
                tip += QStringLiteral("\nВыше %1 %: ключевое слово повторяется слишком часто")
                           .arg(semantics::DensityWarningPercent);
            }
            return tip;
        }
        case Qt::ForegroundRole:
            // The density itself in its band's colour; the whole row red when too dense.
            if (index.column() == kDensityColumn) {
                // A default QPalette is the application's palette, not the view's, so the band
                // colour does not depend on the widget asking.
                return QBrush(BandColor(semantics::DensityNorm.BandOf(row.density), QPalette()));
            }
            // Other columns keep the view's own colour unless the engine marked the whole row as
            // too dense.
            if (!row.tooDense) return {};
            return QBrush(BandColor(semantics::NormBand::Red, QPalette()));
        // Numbers line up on the right, and the keyword keeps the view's default alignment.
        case Qt::TextAlignmentRole:
            if (index.column() == kKeywordColumn) return {};
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant DensityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections get nothing, so row numbers come from the base
    // view, if it shows any.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
            case kKeywordColumn:
                return QStringLiteral("Ключевое слово");
            case kOccurrencesColumn:
                return QStringLiteral("Раз");
            default:
                return QStringLiteral("%");
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case kKeywordColumn:
                return QStringLiteral("Ключевые слова из списка на первой странице");
            case kOccurrencesColumn:
                return QStringLiteral(
                    "Сколько раз ключевое слово встречается в тексте в любых "
                    "формах");
            // The density tooltip ends with the norm's bands, so the colours in the column can be
            // read against it.
            default:
                return QStringLiteral(
                           "Плотность = вхождения × слов в ключевом слове / все "
                           "слова × 100\n") +
                       NormText(semantics::DensityNorm, QStringLiteral(" %"));
        }
    }
    // The numeric headers align like their cells.
    if (role == Qt::TextAlignmentRole && section != kKeywordColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

// The word total is stored together with the rows, because each tooltip divides by it.
void DensityModel::SetRows(std::vector<semantics::DensityRow> rows, std::int64_t words) {
    beginResetModel();
    rows_ = std::move(rows);
    words_ = words;
    endResetModel();
}

// The count covers every row, including rows the view scrolls past.
int DensityModel::TooDenseCount() const {
    return static_cast<int>(std::count_if(
        rows_.begin(), rows_.end(), [](const semantics::DensityRow& row) { return row.tooDense; }));
}

}  // namespace quillmark::ui
