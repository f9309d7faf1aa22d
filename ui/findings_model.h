#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

#include "semantics/checks.h"

namespace quillmark::ui {

// A finding of the checks as the editor keeps it: its place in the editor's document.
struct EditorFinding {
    int start = 0;  // the document position of its first character
    int length = 0;
    semantics::CheckCategory category = semantics::CheckCategory::Spelling;
    QString fragment;
    QString hint;
    QStringList suggestions;
};

// The category's name as the editor shows it: "Орфография", "Смешение алфавитов", ...
QString CategoryCaption(semantics::CheckCategory category);

// The findings of one category, in text order: the fragment, its hint.
class FindingsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kFragmentColumn = 0, kHintColumn, kColumnCount };

    explicit FindingsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The findings shown: those of `category` among `all` (sorted by place), which the model
    // reads until the next call.
    void SetFindings(const std::vector<EditorFinding>* all, semantics::CheckCategory category);
    // The position in `all` of a row's finding.
    std::size_t FindingAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // The row of the first finding that starts at or after `position`; rowCount() when none.
    int RowAtOrAfter(int position) const;

private:
    const std::vector<EditorFinding>* all_ = nullptr;
    std::vector<std::size_t> rows_;
};

}  // namespace quillmark::ui
