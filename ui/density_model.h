#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "semantics/semantic_analysis.h"

namespace quillmark::ui {

// The density of each keyword of the keyword list, in the list's order: keyword, occurrences
// and density in per cent; a keyword denser than the warning limit is shown in red.
class DensityModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kKeywordColumn = 0, kOccurrencesColumn, kDensityColumn, kColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void SetRows(std::vector<semantics::DensityRow> rows, std::int64_t words);
    int TooDenseCount() const;

private:
    std::vector<semantics::DensityRow> rows_;
    std::int64_t words_ = 0;
};

}  // namespace quillmark::ui
