/*
 * Table model of the competitor comparison. rows_ holds every row and shown_ the indices of those
 * passing the status filter, so every row number the model hands out goes through shown_. SetRows
 * and SetFilter rebuild shown_ inside a model reset. SetOutdated only repaints the text colour.
 * data formats each column with ShownCount or ShownDecimal and colours the status and "mine"
 * columns by a band derived from the status, or greys every cell while outdated.
 */
#include "ui/compare_model.h"

#include <QApplication>
#include <QPalette>

#include "semantics/metric_norms.h"
#include "ui/analysis_texts.h"

namespace quillmark::ui {
namespace {

struct ColumnCaption {
    const char16_t* caption;
    const char16_t* tip;
};

// One caption and tooltip per column, in column order; the static_assert below keeps their count
// equal to kColumnCount, and headerData indexes the table by section.
constexpr ColumnCaption kCaptions[] = {
    {u"Слово", u"Начальная форма слова или фраза"},
    {u"Страниц", u"Сколько страниц конкурентов содержат слово"},
    {u"Доля, %", u"Доля страниц конкурентов со словом"},
    {u"Медиана", u"Медиана частоты на 1000 слов по всем страницам, нули тоже"},
    {u"Q1", u"Нижний квартиль частоты на 1000 слов"},
    {u"Q3", u"Верхний квартиль частоты на 1000 слов"},
    {u"У вас", u"Сколько раз слово встречается в вашем тексте"},
    {u"На 1000", u"Частота в вашем тексте на 1000 слов"},
    {u"Нужно от", u"Сколько раз слово нужно для длины вашего текста: от Q1"},
    {u"до", u"Сколько раз слово нужно для длины вашего текста: до Q3"},
    {u"Статус", u"Нет в тексте, мало (ниже Q1), много (выше Q3) или норма"},
};
static_assert(std::size(kCaptions) == CompareModel::kColumnCount);

// Ok maps to green, Under to yellow, and Missing and Over (or any value outside the enum) to red,
// for use with BandColor.
semantics::NormBand StatusBand(semantics::CompareStatus status) {
    switch (status) {
        case semantics::CompareStatus::Ok:
            return semantics::NormBand::Green;
        case semantics::CompareStatus::Under:
            return semantics::NormBand::Yellow;
        case semantics::CompareStatus::Missing:
        case semantics::CompareStatus::Over:
            break;
    }
    return semantics::NormBand::Red;
}

}  // namespace

QString StatusWord(semantics::CompareStatus status) {
    switch (status) {
        case semantics::CompareStatus::Missing:
            return QStringLiteral("нет в тексте");
        case semantics::CompareStatus::Under:
            return QStringLiteral("мало");
        case semantics::CompareStatus::Over:
            return QStringLiteral("много");
        case semantics::CompareStatus::Ok:
            break;
    }
    return QStringLiteral("норма");
}

// Five words: "All" first, then one for each status that PassesFilter can select.
QStringList StatusFilterWords() {
    return {QStringLiteral("Все"), QStringLiteral("Нет в тексте"), QStringLiteral("Мало"),
            QStringLiteral("Много"), QStringLiteral("Норма")};
}

// StatusFilter::Ok, and any value outside the enum, keeps only rows whose status is Ok.
bool PassesFilter(const semantics::CompareRow& row, StatusFilter filter) {
    switch (filter) {
        case StatusFilter::All:
            return true;
        case StatusFilter::Missing:
            return row.status == semantics::CompareStatus::Missing;
        case StatusFilter::Under:
            return row.status == semantics::CompareStatus::Under;
        case StatusFilter::Over:
            return row.status == semantics::CompareStatus::Over;
        case StatusFilter::Ok:
            break;
    }
    return row.status == semantics::CompareStatus::Ok;
}

CompareModel::CompareModel(QObject* parent) : TableModel(kColumnCount, parent) {}

// Fresh rows are never outdated. Refiltering happens between begin and end of the reset, so views
// never see shown_ out of step with rows_.
void CompareModel::SetRows(std::vector<semantics::CompareRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    outdated_ = false;
    Refilter();
    endResetModel();
}

void CompareModel::SetFilter(StatusFilter filter) {
    // An unchanged filter skips the reset, so the views keep their selection.
    if (filter == filter_) return;
    beginResetModel();
    filter_ = filter;
    Refilter();
    endResetModel();
}

void CompareModel::SetOutdated(bool outdated) {
    if (outdated == outdated_) return;
    outdated_ = outdated;
    // The guard is needed because with no shown rows the bottom-right index would point at row -1.
    if (!shown_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                         {Qt::ForegroundRole});
}

// shown_ keeps the order of rows_ and holds int indices, which is the type the model's row numbers
// use.
void CompareModel::Refilter() {
    shown_.clear();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (PassesFilter(rows_[row], filter_)) shown_.push_back(static_cast<int>(row));
    }
}

// The row is a number among the shown rows, not an index into rows_; it is not range-checked, so
// the caller must pass a row between 0 and the number of shown rows minus one.
const semantics::CompareRow& CompareModel::Row(int row) const {
    return rows_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

// Returns copies of the shown rows in the order they are shown.
std::vector<semantics::CompareRow> CompareModel::ShownRows() const {
    std::vector<semantics::CompareRow> rows;
    rows.reserve(shown_.size());
    for (const int row : shown_) rows.push_back(rows_[static_cast<std::size_t>(row)]);
    return rows;
}

QVariant CompareModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one that checkIndex rejects, gets an empty variant.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const semantics::CompareRow& row = Row(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
            case kLemmaColumn:
                return QString::fromStdString(row.lemma);
            case kPagesColumn:
                return ShownCount(row.pages);
            case kDfColumn:
                return ShownDecimal(row.df);
            case kMedianColumn:
                return ShownDecimal(row.median);
            case kQ1Column:
                return ShownDecimal(row.q1);
            case kQ3Column:
                return ShownDecimal(row.q3);
            case kMineColumn:
                return ShownCount(row.mine);
            case kMinePer1000Column:
                return ShownDecimal(row.minePer1000);
            case kTargetMinColumn:
                return ShownCount(row.targetMin);
            case kTargetMaxColumn:
                return ShownCount(row.targetMax);
            // Only the status column reaches the default case.
            default:
                return StatusWord(row.status);
        }
    }
    // Numeric columns align right; the lemma and status columns keep the default alignment.
    if (role == Qt::TextAlignmentRole && column != kLemmaColumn && column != kStatusColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole) {
        const QPalette palette = QApplication::palette();
        // An outdated table greys every cell, and this takes precedence over the band colours.
        if (outdated_) return palette.color(QPalette::Disabled, QPalette::Text);
        if (column == kStatusColumn || column == kMineColumn)
            return BandColor(StatusBand(row.status), palette);
    }
    return {};
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections outside the columns get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    const ColumnCaption& caption = kCaptions[section];
    if (role == Qt::DisplayRole) return QString::fromUtf16(caption.caption);
    if (role == Qt::ToolTipRole) return QString::fromUtf16(caption.tip);
    return {};
}

}  // namespace quillmark::ui
