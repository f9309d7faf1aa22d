#pragma once

#include <QString>
#include <vector>

#include "semantics/compare.h"
#include "ui/table_model.h"

namespace quillmark::ui {

// Which rows of the comparison are shown: all, or those of one status.
enum class StatusFilter { All, Missing, Under, Over, Ok };

// A status in the window's words: "нет в тексте", "мало", "много", "норма".
QString StatusWord(semantics::CompareStatus status);
// The choices of the status filter, in the order of StatusFilter.
QStringList StatusFilterWords();
bool PassesFilter(const semantics::CompareRow& row, StatusFilter filter);

// The comparison with the competitors' pages: the command line's columns under Russian
// captions, the status coloured for the view's palette, the rows of the chosen status.
class CompareModel : public TableModel {
    Q_OBJECT

public:
    enum Column {
        kLemmaColumn,
        kPagesColumn,
        kDfColumn,
        kMedianColumn,
        kQ1Column,
        kQ3Column,
        kMineColumn,
        kMinePer1000Column,
        kTargetMinColumn,
        kTargetMaxColumn,
        kStatusColumn,
        kColumnCount
    };

    explicit CompareModel(QObject* parent = nullptr);

    void SetRows(std::vector<semantics::CompareRow> rows);
    void SetFilter(StatusFilter filter);
    StatusFilter Filter() const { return filter_; }
    // Rows of a text that has changed since are shown grey.
    void SetOutdated(bool outdated);
    bool IsOutdated() const { return outdated_; }

    // A row shown, by its place in the view.
    const semantics::CompareRow& Row(int row) const;
    // The rows shown, in order.
    std::vector<semantics::CompareRow> ShownRows() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    int RowTotal() const override { return static_cast<int>(shown_.size()); }

private:
    void Refilter();

    std::vector<semantics::CompareRow> rows_;
    std::vector<int> shown_;  // the rows of rows_ the filter passes
    StatusFilter filter_ = StatusFilter::All;
    bool outdated_ = false;
};

}  // namespace quillmark::ui
