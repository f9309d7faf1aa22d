#pragma once

#include <QString>
#include <vector>

#include "semantics/semantic_analysis.h"
#include "ui/table_model.h"

namespace quillmark::ui {

// One row of the analysis table: a word of the semantic core or a phrase.
struct CoreTableRow {
    struct Form {
        QString text;
        qint64 count = 0;
    };
    QString text;  // the headword or the phrase
    qint64 count = 0;
    double percent = 0;
    std::vector<Form> forms;  // most frequent first
    bool functionWord = false;
};

std::vector<CoreTableRow> TableRows(const std::vector<semantics::CoreRow>& rows);
std::vector<CoreTableRow> TableRows(const std::vector<semantics::PhraseRow>& rows);

// The forms of a row as one line: "наука 22, науки 18".
QString FormsLine(const CoreTableRow& row);

// The semantic core or the phrases of a text: text, total, per cent and number of forms. The
// rows come in the engine's order (most frequent first); a header click sorts them by any
// column (a count most frequent first), and new rows keep the sort chosen last.
class CoreModel : public TableModel {
    Q_OBJECT

public:
    enum Column { kTextColumn = 0, kCountColumn, kPercentColumn, kFormsColumn, kColumnCount };
    enum class Kind { Words, Phrases };

    explicit CoreModel(QObject* parent = nullptr) : TableModel(kColumnCount, parent) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void SetRows(std::vector<CoreTableRow> rows, Kind kind);
    // Rows of a text that has changed since are shown greyed until new rows come.
    void SetOutdated(bool outdated);
    bool IsOutdated() const { return outdated_; }
    const CoreTableRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    Kind kind() const { return kind_; }

private:
    int RowTotal() const override { return static_cast<int>(rows_.size()); }
    // The positions of rows_ in the order of the chosen column; ties keep the engine's order.
    std::vector<int> SortedOrder() const;

    std::vector<CoreTableRow> rows_;  // as shown
    std::vector<int> ranks_;          // each shown row's position in the engine's order
    Kind kind_ = Kind::Words;
    bool outdated_ = false;
    int sortColumn_ = kCountColumn;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
};

}  // namespace quillmark::ui
