/*
 * Turns the engine's word and phrase rows into CoreTableRow values with Qt strings. CoreModel
 * shows them in four columns (text, total, share and number of forms), with the forms and their
 * counts in a tooltip. Each row carries in ranks_ its place in the engine's order. Every sort
 * orders by the chosen column and breaks ties by that rank, so equal rows come in the engine's
 * order whatever the previous sort. SetRows resets the model and applies the current sort column
 * and order; sort reorders the existing rows through ReorderRows, moving rows_ and ranks_
 * together.
 */
#include "ui/core_model.h"

#include <QBrush>
#include <QCollator>
#include <QPalette>
#include <algorithm>
#include <numeric>

#include "ui/analysis_texts.h"

namespace quillmark::ui {
namespace {

// A tooltip lists at most this many forms: a long one would not fit on the screen.
constexpr std::size_t kMostTooltipForms = 30;

// The length comes from the std::string, so the bytes are taken whole rather than up to a first
// zero byte.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<CoreTableRow::Form> TableForms(const std::vector<semantics::FormCount>& forms) {
    std::vector<CoreTableRow::Form> shown;
    shown.reserve(forms.size());
    for (const semantics::FormCount& form : forms)
        shown.push_back({FromUtf8(form.form), form.count});
    return shown;
}

QString FormsTooltip(const CoreTableRow& row) {
    // The row's own text first: a long phrase does not fit its column.
    QStringList lines{row.text};
    // With 45 forms the tooltip lists 30 form lines, then "… и ещё 15".
    const std::size_t shown = std::min(row.forms.size(), kMostTooltipForms);
    for (std::size_t i = 0; i < shown; ++i) {
        lines.append(row.forms[i].text + QStringLiteral(" — ") + ShownCount(row.forms[i].count));
    }
    if (row.forms.size() > shown) {
        lines.append(QStringLiteral("… и ещё %1").arg(row.forms.size() - shown));
    }
    if (row.functionWord) lines.append(QStringLiteral("(служебное слово)"));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

std::vector<CoreTableRow> TableRows(const std::vector<semantics::CoreRow>& rows) {
    std::vector<CoreTableRow> shown;
    shown.reserve(rows.size());
    for (const semantics::CoreRow& row : rows) {
        shown.push_back({FromUtf8(row.headword), row.count, row.percent, TableForms(row.forms),
                         row.functionWord});
    }
    return shown;
}

std::vector<CoreTableRow> TableRows(const std::vector<semantics::PhraseRow>& rows) {
    std::vector<CoreTableRow> shown;
    shown.reserve(rows.size());
    for (const semantics::PhraseRow& row : rows) {
        // A phrase's wordings serve as its forms, and a phrase is never a function word, so it is
        // never greyed on that ground.
        shown.push_back(
            {FromUtf8(row.phrase), row.count, row.percent, TableForms(row.wordings), false});
    }
    return shown;
}

QString FormsLine(const CoreTableRow& row) {
    QStringList forms;
    forms.reserve(static_cast<qsizetype>(row.forms.size()));
    for (const CoreTableRow::Form& form : row.forms) {
        // Each form is followed by its count, and the pairs are joined by commas.
        forms.append(form.text + QLatin1Char(' ') + ShownCount(form.count));
    }
    return forms.join(QStringLiteral(", "));
}

QVariant CoreModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one from another model, gives no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const CoreTableRow& row = Row(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case kTextColumn:
                    return row.text;
                case kCountColumn:
                    return ShownCount(row.count);
                case kPercentColumn:
                    return ShownDecimal(row.percent);
                default:
                    // The last column, the forms column, shows how many forms the row has.
                    return ShownCount(static_cast<std::int64_t>(row.forms.size()));
            }
        case Qt::ToolTipRole:
            return FormsTooltip(row);
        case Qt::TextAlignmentRole:
            // The text keeps the default alignment; figures align right.
            if (index.column() == kTextColumn) return {};
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Function words are shown, when asked for, in the colour of disabled text, and so
            // is every row of a text that has changed since.
            if (!row.functionWord && !outdated_) return {};
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        default:
            return {};
    }
}

QVariant CoreModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and unknown sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
            case kTextColumn:
                return kind_ == Kind::Words ? QStringLiteral("Слово") : QStringLiteral("Фраза");
            case kCountColumn:
                return QStringLiteral("Всего");
            case kPercentColumn:
                return QStringLiteral("%");
            default:
                return QStringLiteral("Форм");
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case kTextColumn:
                return kind_ == Kind::Words
                           ? QStringLiteral(
                                 "Лемма (начальная форма) или, для слова, которого "
                                 "нет в словарях, его самая частая форма")
                           : QStringLiteral("Самая частая формулировка фразы");
            case kCountColumn:
                return QStringLiteral("Сколько раз встречаются все формы вместе");
            case kPercentColumn:
                return kind_ == Kind::Words
                           ? QStringLiteral("Доля = всего / все слова × 100")
                           : QStringLiteral("Доля = всего × слов во фразе / все слова × 100");
            default:
                return QStringLiteral("Сколько разных форм встретилось");
        }
    }
    if (role == Qt::TextAlignmentRole && section != kTextColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    // A first click on a figure's caption puts the largest first.
    if (role == Qt::InitialSortOrderRole) {
        return static_cast<int>(section == kTextColumn ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    return {};
}

std::vector<int> CoreModel::SortedOrder() const {
    // order starts as 0…n-1: positions in rows_ as they stand now.
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // ranks_ holds each current row's place in the engine's order. It breaks ties in every sort,
    // ascending in either direction.
    const auto byRank = [this](int a, int b) {
        return ranks_[static_cast<std::size_t>(a)] < ranks_[static_cast<std::size_t>(b)];
    };
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    // Orders by one key, then by the engine's order.
    const auto sortBy = [&](auto key) {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto keyA = key(a);
            const auto keyB = key(b);
            // Descending counts 5, 9, 5 at ranks 0, 1, 2 give 9, then the 5 of rank 0, then the 5
            // of rank 1.
            if (keyA < keyB) return !descending;
            if (keyB < keyA) return descending;
            return byRank(a, b);
        });
    };
    const auto row = [this](int position) -> const CoreTableRow& {
        return rows_[static_cast<std::size_t>(position)];
    };
    switch (sortColumn_) {
        case kTextColumn: {
            // Russian order whatever the system's locale (its C locale would put ё after я);
            // compared through sort keys, as a sort makes many comparisons.
            QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
            // One key per row, indexed by position like order, so each row's key is built only
            // once.
            std::vector<QCollatorSortKey> keys;
            keys.reserve(rows_.size());
            for (const CoreTableRow& shown : rows_) keys.push_back(collator.sortKey(shown.text));
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                const int compared =
                    keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
                if (compared != 0) return descending ? compared > 0 : compared < 0;
                return byRank(a, b);
            });
            break;
        }
        case kCountColumn:
            sortBy([&](int a) { return row(a).count; });
            break;
        case kPercentColumn:
            sortBy([&](int a) { return row(a).percent; });
            break;
        default:
            // Ordered by the number of forms, as the last column shows.
            sortBy([&](int a) { return row(a).forms.size(); });
            break;
    }
    return order;
}

void CoreModel::sort(int column, Qt::SortOrder order) {
    // A column out of range keeps the current order.
    if (column < 0 || column >= kColumnCount) return;
    sortColumn_ = column;
    sortOrder_ = order;
    // rows_ and ranks_ move by the same order, so each rank stays with its row.
    ReorderRows(SortedOrder(), [this](const std::vector<int>& moved) {
        Rearrange(rows_, moved);
        Rearrange(ranks_, moved);
    });
}

void CoreModel::SetRows(std::vector<CoreTableRow> rows, Kind kind) {
    beginResetModel();
    rows_ = std::move(rows);
    ranks_.resize(rows_.size());
    // Fresh rows come in the engine's order, so their ranks are 0, 1, 2…
    std::iota(ranks_.begin(), ranks_.end(), 0);
    const bool kindChanged = kind_ != kind;
    kind_ = kind;
    // The new rows take the current sort column and order.
    const std::vector<int> sorted = SortedOrder();
    Rearrange(rows_, sorted);
    // With ranks 0…n-1 before the move, the ranks in the new order are the sorted positions
    // themselves: sorted 2, 0, 1 gives ranks 2, 0, 1.
    ranks_ = sorted;
    endResetModel();
    // Only the text caption depends on the kind, so only its section is announced.
    if (kindChanged) emit headerDataChanged(Qt::Horizontal, kTextColumn, kTextColumn);
}

void CoreModel::SetOutdated(bool outdated) {
    if (outdated_ == outdated) return;
    outdated_ = outdated;
    // Only the colour changes, in every cell; an empty model has no range to announce.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                         {Qt::ForegroundRole});
    }
}

}  // namespace quillmark::ui
