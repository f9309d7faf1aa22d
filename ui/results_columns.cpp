/*
 * FitColumns finds the row with the largest count and asks the view for that cell's width hint.
 * The count column gets the larger of that hint and its laid-out width, and the word column takes
 * what is left of their sum. KeepCountsWhole runs this once, then again whenever rows are
 * inserted, removed or reset.
 */
#include "ui/results_columns.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

#include "ui/results_model.h"

namespace quillmark::ui {
namespace {

// The row with the largest count, whose text is the widest, or -1 when there are no rows.
int LargestCountRow(const ResultsModel& model) {
    int largest = -1;
    for (int row = 0; row < model.rowCount(); ++row) {
        // The comparison is strict, so among equal counts the earliest row is kept.
        if (largest < 0 || model.Row(row).count > model.Row(largest).count) largest = row;
    }
    return largest;
}

void FitColumns(QTreeView& view, const ResultsModel& model, int wordWidth, int countWidth) {
    int needed = countWidth;
    if (const int row = LargestCountRow(model); row >= 0) {
        needed = std::max(
            needed, view.sizeHintForIndex(model.index(row, ResultsModel::kCountColumn)).width());
    }
    QHeaderView& header = *view.header();
    // Example: laid-out widths of 150 and 40, with a count needing 55, give 135 and 55, still 190
    // in all. The word column never goes below 0.
    header.resizeSection(ResultsModel::kWordColumn, std::max(0, wordWidth + countWidth - needed));
    header.resizeSection(ResultsModel::kCountColumn, needed);
}

}  // namespace

void KeepCountsWhole(QTreeView& view, ResultsModel& model, int wordWidth, int countWidth) {
    const auto fit = [&view, &model, wordWidth, countWidth] {
        FitColumns(view, model, wordWidth, countWidth);
    };
    // dataChanged is not followed: setData edits only words, so counts change only when rows come
    // and go. The view is the connections' context.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &view, fit);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &view, fit);
    QObject::connect(&model, &QAbstractItemModel::modelReset, &view, fit);
    fit();
}

}  // namespace quillmark::ui
