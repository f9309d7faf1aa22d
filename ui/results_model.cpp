/*
 * Holds the results list's rows in a vector and presents them to Qt views: the word and count as
 * text, the count centred, and only the word editable. Clear and Append wrap their changes in the
 * model's reset and insert notifications, so views and persistent indexes stay in step. SortRows
 * builds a new row order from collation sort keys and passes it to ReorderRows, with a callback
 * that rearranges the vector.
 */
#include "ui/results_model.h"

#include <algorithm>
#include <numeric>

#include "text/collation.h"
#include "ui/text_box.h"

namespace quillmark::ui {

int CompareResultRows(const ResultRow& a, const ResultRow& b) {
    // The result is negated so that a word collating later stands first. Equal words give 0.
    return -CaseSensitiveCollator().Compare(a.word, b.word);
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // Invalid indexes give an empty QVariant for every role.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const ResultRow& row = Row(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == kWordColumn) return ToQString(row.word);
        // Any column other than the word column shows the count.
        return QString::number(row.count);
    }
    if (role == Qt::TextAlignmentRole && index.column() == kCountColumn) {
        return QVariant::fromValue(Qt::AlignCenter);
    }
    return {};
}

bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only edits to the word column are accepted, so a count always stays as it was appended.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole ||
        index.column() != kWordColumn) {
        return false;
    }
    rows_[static_cast<std::size_t>(index.row())].word = ToText(value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
        if (section == kWordColumn) return QStringLiteral("              Слово");
        if (section == kCountColumn) return QStringLiteral("№");
    }
    if (role == Qt::TextAlignmentRole) {
        if (section == kCountColumn) return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

void ResultsModel::Clear() {
    // An empty model sends no reset, so clearing it again leaves the views untouched.
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ResultsModel::Append(std::span<const ResultRow> rows) {
    // Empty input inserts nothing, since the last row would fall below the first. Example:
    // appending 3 rows to 5 announces rows 5 to 7.
    if (rows.empty()) return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    endInsertRows();
}

void ResultsModel::SortRows() {
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // Compare through sort keys: a sort makes many comparisons.
    const Collator& collator = CaseSensitiveCollator();
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (const ResultRow& row : rows_) keys.push_back(collator.SortKey(row.word));
    // stable_sort with > on the keys gives descending order, like CompareResultRows. Rows with
    // equal words keep their current relative order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)];
    });

    // order[i] is the old index of the row that moves to place i. The Rearrange callback moves
    // rows_ itself.
    ReorderRows(order, [this](const std::vector<int>& moved) { Rearrange(rows_, moved); });
}

}  // namespace quillmark::ui
