/*
 * Presents the findings of one check category as a two-column table model over a vector owned
 * elsewhere. SetFindings stores the pointer and collects the indices of the matching findings into
 * rows_, in the vector's order. data and FindingAt map each row through rows_ back into that
 * vector. RowAtOrAfter searches those indices by start position, so it relies on the vector being
 * sorted by place.
 */
#include "ui/findings_model.h"

#include <algorithm>

namespace quillmark::ui {

QString CategoryCaption(semantics::CheckCategory category) {
    using semantics::CheckCategory;
    switch (category) {
        case CheckCategory::Spelling:
            return QStringLiteral("Орфография");
        case CheckCategory::MixedAlphabet:
            return QStringLiteral("Смешение алфавитов");
        case CheckCategory::Repeat:
            return QStringLiteral("Повторы");
        case CheckCategory::LongSentence:
            return QStringLiteral("Длинные предложения");
        case CheckCategory::Style:
            return QStringLiteral("Стоп-слова");
    }
    return {};
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    // A row whose stored index no longer fits the vector gives an empty value instead of reading
    // past its end.
    if (!index.isValid() || index.row() >= rowCount() || all_ == nullptr ||
        FindingAt(index.row()) >= all_->size())
        return {};
    const EditorFinding& finding = (*all_)[FindingAt(index.row())];
    if (role == Qt::DisplayRole) {
        // A long sentence is one line here: its start tells which one it is.
        if (index.column() == kFragmentColumn) {
            // A 100-character fragment shows its first 80 characters and an ellipsis; one of 80 or
            // fewer is shown whole.
            QString shown = finding.fragment.left(80);
            if (shown.size() < finding.fragment.size()) shown += QChar(0x2026);
            return shown;
        }
        return finding.hint;
    }
    if (role == Qt::ToolTipRole) return finding.hint;
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == kFragmentColumn ? QStringLiteral("Фрагмент") : QStringLiteral("Подсказка");
}

void FindingsModel::SetFindings(const std::vector<EditorFinding>* all,
                                semantics::CheckCategory category) {
    // The reset brackets the swap, so views drop their rows before all_ and rows_ change.
    beginResetModel();
    all_ = all;
    rows_.clear();
    if (all_ != nullptr) {
        for (std::size_t i = 0; i < all_->size(); ++i)
            if ((*all_)[i].category == category) rows_.push_back(i);
    }
    endResetModel();
}

int FindingsModel::RowAtOrAfter(int position) const {
    // partition_point needs the rows split by start < position, which a vector sorted by place
    // gives. With starts 3, 10 and 25, position 10 gives row 1 and position 30 gives 3, the row
    // count.
    const auto found = std::partition_point(
        rows_.begin(), rows_.end(), [&](std::size_t i) { return (*all_)[i].start < position; });
    return static_cast<int>(found - rows_.begin());
}

}  // namespace quillmark::ui
