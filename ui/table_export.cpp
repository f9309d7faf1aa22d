/*
 * Turns the analysis table model into export text. TabSeparatedRows builds a clipboard string from
 * the given rows. CsvTable passes the header and each row, in model order, through a CsvWriter
 * that appends to one UTF-8 string.
 */
#include "ui/table_export.h"

namespace quillmark::ui {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString TabSeparatedRows(const CoreModel& model, std::span<const int> rows) {
    QString text;
    for (const int row : rows) {
        for (int column = 0; column < CoreModel::kColumnCount; ++column) {
            if (column != 0) text += QLatin1Char('\t');
            text += model.index(row, column).data().toString();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

std::string CsvTable(const CoreModel& model, CsvStyle style) {
    bool functionWords = false;
    // Stops at the first function-word row: the extra column is added only if some row has the
    // flag, so the header and every data line have the same number of fields.
    for (int position = 0; position < model.rowCount() && !functionWords; ++position) {
        functionWords = model.Row(position).functionWord;
    }
    std::string out;
    CsvWriter csv(out, style);
    csv.Field("Всего");
    csv.Field("Процент");
    csv.Field(Utf8(model.headerData(CoreModel::kTextColumn, Qt::Horizontal).toString()));
    csv.Field("Формы");
    if (functionWords) csv.Field("Служебное");
    csv.EndLine();
    for (int position = 0; position < model.rowCount(); ++position) {
        const CoreTableRow& row = model.Row(position);
        csv.Integer(row.count);
        csv.Decimal(row.percent, 2);
        csv.Field(Utf8(row.text));
        csv.Field(Utf8(FormsLine(row)));
        // Rows that are not function words get an empty field, which keeps the columns aligned.
        if (functionWords) csv.Field(row.functionWord ? semantics::FunctionWordMark : "");
        csv.EndLine();
    }
    return out;
}

}  // namespace quillmark::ui
