// The results model on its own, checked by Qt's model tester while it changes.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include "text/codepage.h"
#include "ui/results_model.h"

namespace quillmark::ui {
namespace {

// Renders each row as its word converted back to UTF-8, a space and its count, so expectations
// read as plain strings; an empty word therefore shows as a leading space, e.g. " 1".
std::vector<std::string> Rows(const ResultsModel& model) {
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.push_back(Cp1251ToUtf8(model.Row(row).word) + " " +
                       std::to_string(model.Row(row).count));
    }
    return rows;
}

// The comparison looks at the word alone and in reverse: alpha against bravo is positive, so alpha
// sorts after bravo; a different count never breaks a tie (alpha 9 against alpha 1 is 0), and the
// empty word goes after every other word.
TEST(CompareResultRows, OrdersByWordDescendingWhateverTheCount) {
    const ResultRow alpha{"alpha", 9}, bravo{"bravo", 1}, upper{"Bravo", 1}, empty{"", 5};
    EXPECT_GT(CompareResultRows(alpha, bravo), 0);
    EXPECT_LT(CompareResultRows(bravo, alpha), 0);
    EXPECT_EQ(CompareResultRows(alpha, {"alpha", 1}), 0);
    EXPECT_NE(CompareResultRows(bravo, upper), 0);  // case counts
    EXPECT_LT(CompareResultRows(alpha, empty), 0);
}

// Sorting through the model must give the same order as the free comparator; checking every
// adjacent pair catches any disagreement over case, Cyrillic letters such as ё, or the empty word.
TEST(ResultsModel, HeaderSortAgreesWithCompareResultRows) {
    // Words in both scripts and cases, with repeats, in a scrambled order.
    const std::vector<std::string> words = {"ёж",    "Ёж",    "еж", "Яблоко", "яблоко",
                                            "apple", "Apple", "",   "zebra",  "Zebra",
                                            "ZEBRA", "ёж",    "а",  "А",      "b"};
    std::vector<ResultRow> rows;
    // Since 7 and 15 share no factor, (i * 7) % 15 visits every word exactly four times in 60 rows
    // in a scrambled order (i = 0, 1, 2 pick words 0, 7, 14), and each row gets a different count.
    for (std::size_t i = 0; i < 60; ++i) {
        rows.push_back({Utf8ToCp1251(words[(i * 7) % words.size()]), static_cast<int>(i)});
    }
    ResultsModel model;
    model.Append(rows);
    model.SortRows();
    for (int row = 0; row + 1 < model.rowCount(); ++row) {
        EXPECT_LE(CompareResultRows(model.Row(row), model.Row(row + 1)), 0) << row;
    }
}

// The tester in Fatal mode stops the test at the first broken model rule while rows are appended,
// sorted, edited and cleared; the selection model shows whether selections follow their rows
// through a sort.
TEST(ResultsModel, KeepsItsContractWhileRowsComeGoAndSort) {
    ResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QItemSelectionModel selection(&model);

    const std::vector<ResultRow> rows = {
        {"bravo", 2}, {"alpha", 2}, {Utf8ToCp1251("ёж"), 1}, {"", 1}, {"Charlie", 1}};
    model.Append(rows);
    // Appending an empty vector must change nothing: the row count stays five.
    model.Append({});
    ASSERT_EQ(model.rowCount(), 5);
    // Column 0 shows the word decoded from windows-1251 and column 1 shows the count as text,
    // centred; only the word cell is editable.
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("bravo"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("ёж"));
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Row 1 is alpha; after the sort the order is ёж, Charlie, bravo, alpha, empty word, so alpha
    // lands at row 3 and both the persistent index and the row selection must move there with it.
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPersistentModelIndex alpha = model.index(1, 1);
    model.SortRows();
    EXPECT_EQ(Rows(model),
              (std::vector<std::string>{"ёж 1", "Charlie 1", "bravo 2", "alpha 2", " 1"}));
    EXPECT_EQ(alpha.row(), 3);
    EXPECT_EQ(alpha.column(), 1);
    EXPECT_TRUE(selection.isRowSelected(3, {}));
    EXPECT_FALSE(selection.isRowSelected(1, {}));

    // Only the word can be edited; a character without a windows-1251 byte becomes a reference.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("ж\u4E2D")));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("7")));
    EXPECT_EQ(Rows(model)[0], "ж&#20013; 1");

    // Sorting an empty model must pass the tester too.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    model.SortRows();
}

}  // namespace
}  // namespace quillmark::ui
