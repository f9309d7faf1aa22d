#pragma once

class QTreeView;

namespace quillmark::ui {

class ResultsModel;

// Keeps the results list's two columns at their laid-out widths while every count fits in its
// column; a larger count widens the count column to show it whole and narrows the word column
// by as much, so that the two still fill the same width and no count is ever cut short.
// Long words are cut instead: a shortened word still reads as that word, a cut number does
// not. Follows the rows as they come and go.
void KeepCountsWhole(QTreeView& view, ResultsModel& model, int wordWidth, int countWidth);

}  // namespace quillmark::ui
