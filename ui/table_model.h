#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class QItemSelectionModel;

namespace quillmark::ui {

// The rows that have a selected cell, top to bottom.
std::vector<int> SelectedRowsInOrder(const QItemSelectionModel& selection);

// A flat table of a fixed number of columns, the base of the window's list models.
class TableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    int rowCount(const QModelIndex& parent = {}) const final;
    int columnCount(const QModelIndex& parent = {}) const final;
    // Cells can be selected, never dragged or dropped; only the editable column's are edited.
    Qt::ItemFlags flags(const QModelIndex& index) const final;

protected:
    // `editableColumn`: the one column edited in place, or none (-1).
    TableModel(int columns, QObject* parent, int editableColumn = -1);

    virtual int RowTotal() const = 0;

    // Puts the rows into a new order: order[i] is the row that comes to stand at i. `move`
    // rearranges the model's own rows so; selections and other persistent indexes follow
    // their rows.
    void ReorderRows(const std::vector<int>& order,
                     const std::function<void(const std::vector<int>&)>& move);

    // Rearranges `rows` as ReorderRows' `move` must.
    template <typename Row>
    static void Rearrange(std::vector<Row>& rows, const std::vector<int>& order) {
        std::vector<Row> arranged;
        arranged.reserve(rows.size());
        for (const int from : order)
            arranged.push_back(std::move(rows[static_cast<std::size_t>(from)]));
        rows = std::move(arranged);
    }

private:
    int columns_;
    int editableColumn_;
};

}  // namespace quillmark::ui
