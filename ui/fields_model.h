#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "documents/html_page.h"
#include "ui/table_model.h"

namespace quillmark::ui {

// One SEO field of the page opened last: its name, its text (none when the page lacks it),
// its length in characters as a browser shows them, and for each keyword of the keyword list
// whether it occurs there in any form (empty until known).
struct FieldRow {
    QString name;
    std::optional<Text> text;
    int length = 0;
    std::vector<bool> keywordFound;
};

// The rows of a page's fields: title, description and keywords always (a missing one says so),
// then each heading.
std::vector<FieldRow> FieldRows(const PageFields& fields);

// The fields of the page opened last: name, length, how many keywords occur, text. The
// tooltips give the whole text and which keywords occur and which do not.
class FieldsModel : public TableModel {
    Q_OBJECT

public:
    enum Column { kFieldColumn = 0, kLengthColumn, kKeywordsColumn, kTextColumn, kColumnCount };

    explicit FieldsModel(QObject* parent = nullptr) : TableModel(kColumnCount, parent) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void SetRows(std::vector<FieldRow> rows);
    // Which keywords (UTF-8, the keyword list's) each row holds, in the rows' order.
    void SetKeywordsFound(std::vector<std::string> keywords,
                          const std::vector<std::vector<bool>>& found);
    const FieldRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

private:
    int RowTotal() const override { return static_cast<int>(rows_.size()); }
    QString KeywordsTip(const FieldRow& row) const;

    std::vector<FieldRow> rows_;
    std::vector<std::string> keywords_;
};

}  // namespace quillmark::ui
