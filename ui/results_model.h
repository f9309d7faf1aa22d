#pragma once

#include <span>
#include <vector>

#include "analysis/word_analysis.h"
#include "ui/table_model.h"

namespace quillmark::ui {

// Negative when row a is to stand before row b after a header click: the rows go into
// descending order of their words under the locale case-sensitive comparison.
int CompareResultRows(const ResultRow& a, const ResultRow& b);

// The rows of the results list: the word in the first column, editable in place, and its
// count in the second. Rows keep the order in which they were appended until SortRows.
class ResultsModel : public TableModel {
    Q_OBJECT

public:
    enum Column { kWordColumn = 0, kCountColumn = 1, kColumnCount = 2 };

    explicit ResultsModel(QObject* parent = nullptr)
        : TableModel(kColumnCount, parent, kWordColumn) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void Clear();
    void Append(std::span<const ResultRow> rows);
    const ResultRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    // Reorders the rows by CompareResultRows; selections and other persistent indexes follow
    // their rows.
    void SortRows();

private:
    int RowTotal() const override { return static_cast<int>(rows_.size()); }

    std::vector<ResultRow> rows_;
};

}  // namespace quillmark::ui
