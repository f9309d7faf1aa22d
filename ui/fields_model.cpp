/*
 * Builds the table of a page's SEO fields. FieldRows turns the page's title, description, keywords
 * and headings into rows with their shown lengths, and SetRows resets the model with them.
 * SetKeywordsFound later fills in, by row order, which keywords of the list each row holds, so it
 * only affects rows already set. data and headerData read rows_ and keywords_ to give each cell
 * its text and tooltip. They also colour red a missing field, or a field holding no keyword, and
 * right-align the two number columns.
 */
#include "ui/fields_model.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>

#include "ui/analysis_texts.h"
#include "ui/text_box.h"

namespace quillmark::ui {
namespace {

const QColor kMissingColor(0xC0, 0x00, 0x00);

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

FieldRow MakeRow(QString name, const std::optional<Text>& text) {
    // The keyword flags start empty, which data reads as "not yet known".
    FieldRow row{std::move(name), text, 0, {}};
    // Only a present field is measured; a missing one keeps length 0 and shows an empty length
    // cell.
    if (text) row.length = static_cast<int>(ShownLength(*text));
    return row;
}

}  // namespace

std::vector<FieldRow> FieldRows(const PageFields& fields) {
    std::vector<FieldRow> rows;
    rows.push_back(MakeRow(QStringLiteral("Title"), fields.title));
    rows.push_back(MakeRow(QStringLiteral("Description"), fields.description));
    rows.push_back(MakeRow(QStringLiteral("Keywords"), fields.keywords));
    for (const PageHeading& heading : fields.headings) {
        // Heading rows are named by level, for example level 2 gives "H2", in the order the page
        // fields list them.
        rows.push_back(MakeRow(QStringLiteral("H%1").arg(heading.level), heading.text));
    }
    return rows;
}

void FieldsModel::SetRows(std::vector<FieldRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void FieldsModel::SetKeywordsFound(std::vector<std::string> keywords,
                                   const std::vector<std::vector<bool>>& found) {
    keywords_ = std::move(keywords);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        // A row past the end of `found` gets an empty flag list and so shows no count rather than
        // zero; extra entries of `found` are ignored.
        rows_[row].keywordFound = row < found.size() ? found[row] : std::vector<bool>();
    }
    // The row count is unchanged, so every cell is reported as changed instead of resetting the
    // model. With no rows the last index would be -1, so nothing is emitted.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, kColumnCount - 1));
    }
}

QString FieldsModel::KeywordsTip(const FieldRow& row) const {
    if (keywords_.empty()) return QStringLiteral("В списке ключевых слов пусто");
    QStringList found;
    QStringList missing;
    for (std::size_t k = 0; k < keywords_.size(); ++k) {
        // A keyword without a flag for this row is listed as missing.
        const bool isFound = k < row.keywordFound.size() && row.keywordFound[k];
        (isFound ? found : missing).append(FromUtf8(keywords_[k]));
    }
    QString tip;
    if (!found.isEmpty()) tip += QStringLiteral("Есть: ") + found.join(QStringLiteral(", "));
    if (!missing.isEmpty()) {
        if (!tip.isEmpty()) tip += QLatin1Char('\n');
        tip += QStringLiteral("Нет: ") + missing.join(QStringLiteral(", "));
    }
    return tip;
}

QVariant FieldsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const FieldRow& row = rows_[static_cast<std::size_t>(index.row())];
    // A count is shown only when the row has one flag per keyword. For example, 3 flags against 4
    // keywords gives a blank cell and no red mark.
    const bool known = row.keywordFound.size() == keywords_.size() && !keywords_.empty();
    const auto foundCount = std::count(row.keywordFound.begin(), row.keywordFound.end(), true);
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case kFieldColumn:
                    return row.name;
                case kLengthColumn:
                    return row.text ? ShownCount(row.length) : QString();
                case kKeywordsColumn:
                    if (!row.text || !known) return QString();
                    // For example, two of five keywords found reads "2 из 5".
                    return QStringLiteral("%1 из %2").arg(foundCount).arg(keywords_.size());
                default:
                    // The text column, and any column past the known ones, shows the field's text
                    // or "нет" for a missing field.
                    return row.text ? ToQString(*row.text) : QStringLiteral("нет");
            }
        case Qt::ToolTipRole:
            // A missing field gives the same tooltip in every column.
            if (!row.text) return QStringLiteral("На странице нет поля %1").arg(row.name);
            if (index.column() == kKeywordsColumn) return known ? KeywordsTip(row) : QString();
            return ToQString(*row.text);
        case Qt::ForegroundRole:
            // A missing field is red in every column. The keywords cell is red only when the flags
            // are known and none of the keywords was found.
            if (!row.text || (index.column() == kKeywordsColumn && known && foundCount == 0)) {
                return QBrush(kMissingColor);
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() != kLengthColumn && index.column() != kKeywordsColumn) return {};
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant FieldsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only column headers in range have data; vertical headers fall back to empty.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
            case kFieldColumn:
                return QStringLiteral("Поле");
            case kLengthColumn:
                return QStringLiteral("Симв.");
            case kKeywordsColumn:
                return QStringLiteral("Ключи");
            default:
                return QStringLiteral("Текст");
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case kFieldColumn:
                return QStringLiteral(
                    "Заголовок окна, описание, ключевые слова и заголовки H1–H6 "
                    "открытой HTML-страницы");
            case kLengthColumn:
                return QStringLiteral(
                    "Длина в символах (поисковики показывают около 60 символов "
                    "заголовка и 160 — описания)");
            case kKeywordsColumn:
                return QStringLiteral("Сколько ключевых слов из списка есть в поле в любой форме");
            default:
                return QStringLiteral("Текст поля");
        }
    }
    // Header alignment matches the right-aligned number cells below it.
    if (role == Qt::TextAlignmentRole && (section == kLengthColumn || section == kKeywordsColumn)) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

}  // namespace quillmark::ui
