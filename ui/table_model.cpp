/*
 * Gives the window's list models a shared flat-table base. It reports rows and columns only for
 * the root, and its flags allow selection, with editing for one optional column. ReorderRows keeps
 * persistent indexes on their rows. A subclass supplies RowTotal and passes ReorderRows a move
 * that rearranges its own storage, as Rearrange does.
 */
#include "ui/table_model.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace quillmark::ui {

std::vector<int> SelectedRowsInOrder(const QItemSelectionModel& selection) {
    std::vector<int> rows;
    for (const QModelIndex& index : selection.selectedRows()) rows.push_back(index.row());
    // selectedRows lists rows in selection order, not table order; sorting puts them top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

TableModel::TableModel(int columns, QObject* parent, int editableColumn)
    : QAbstractTableModel(parent), columns_(columns), editableColumn_(editableColumn) {}

int TableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a cell's child, and a flat table has none.
    return parent.isValid() ? 0 : RowTotal();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == editableColumn_) flags |= Qt::ItemIsEditable;
    return flags;
}

void TableModel::ReorderRows(const std::vector<int>& order,
                             const std::function<void(const std::vector<int>&)>& move) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Inverts `order`: for order {2,0,1}, row 2 goes to 0, row 0 to 1 and row 1 to 2, so newRowOf
    // is {1,2,0}.
    std::vector<int> newRowOf(order.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        newRowOf[static_cast<std::size_t>(order[position])] = static_cast<int>(position);
    }
    move(order);
    // After `move`, persistent indexes still carry old row numbers; each is mapped through
    // newRowOf before layoutChanged is emitted.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.append(this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace quillmark::ui
