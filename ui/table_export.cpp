#include "ui/table_export.h"

namespace quillmark::ui {
namespace {

void AppendCsvField(std::string& out, const QString& field) {
    const QByteArray bytes = field.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') &&
        !bytes.contains('\n')) {
        out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return;
    }
    out += '"';
    for (const char byte : bytes) {
        if (byte == '"') out += '"';
        out += byte;
    }
    out += '"';
}

void AppendCsvLine(std::string& out, std::initializer_list<QString> fields) {
    bool first = true;
    for (const QString& field : fields) {
        if (!first) out += ',';
        first = false;
        AppendCsvField(out, field);
    }
    out += "\r\n";
}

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

std::string CsvTable(const CoreModel& model) {
    std::string out;
    AppendCsvLine(out, {model.headerData(CoreModel::kTextColumn, Qt::Horizontal).toString(),
                        QStringLiteral("Всего"), QStringLiteral("Процент"), QStringLiteral("Форм"),
                        QStringLiteral("Формы")});
    for (int position = 0; position < model.rowCount(); ++position) {
        const CoreTableRow& row = model.Row(position);
        AppendCsvLine(out,
                      {row.text, QString::number(row.count), QString::number(row.percent, 'f', 2),
                       QString::number(row.forms.size()), FormsLine(row)});
    }
    return out;
}

}  // namespace quillmark::ui
