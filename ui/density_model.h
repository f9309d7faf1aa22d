#pragma once

#include <vector>

#include "semantics/semantic_analysis.h"
#include "ui/table_model.h"

namespace quillmark::ui {

// The density of each keyword of the keyword list, in the list's order: keyword, occurrences
// and density in per cent; a keyword denser than the warning limit is shown in red.
class DensityModel : public TableModel {
    Q_OBJECT

public:
    enum Column { kKeywordColumn = 0, kOccurrencesColumn, kDensityColumn, kColumnCount };

    explicit DensityModel(QObject* parent = nullptr) : TableModel(kColumnCount, parent) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void SetRows(std::vector<semantics::DensityRow> rows, std::int64_t words);
    int TooDenseCount() const;

private:
    int RowTotal() const override { return static_cast<int>(rows_.size()); }

    std::vector<semantics::DensityRow> rows_;
    std::int64_t words_ = 0;
};

}  // namespace quillmark::ui
