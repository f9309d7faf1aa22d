// The analysis page's models on their own, checked by Qt's model tester while they change,
// and the table as the clipboard and a CSV file receive it.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

#include "ui/core_model.h"
#include "ui/density_model.h"
#include "ui/table_export.h"

namespace quillmark::ui {
namespace {

struct FormSpec {
    const char* text;  // UTF-8
    qint64 count;
};

// Builds a CoreTableRow from UTF-8 literals in the order text, count, percent, forms,
// function-word flag. The percent is stored as given and not derived from the count, so a test can
// pass an already rounded value such as 13.33 or an unrounded one such as 6.666.
CoreTableRow Row(const char* text, qint64 count, double percent, std::vector<FormSpec> forms,
                 bool functionWord = false) {
    std::vector<CoreTableRow::Form> tableForms;
    for (const FormSpec& form : forms)
        tableForms.push_back({QString::fromUtf8(form.text), form.count});
    return {QString::fromUtf8(text), count, percent, std::move(tableForms), functionWord};
}

// The engine's order: most frequent first, with ties.
std::vector<CoreTableRow> SampleRows() {
    // Three rows tie at count 4 and 13.33 %, so the sorts below show how ties fall. The forms
    // counts are наука 3, ель 2, жук 2, ёж 1 and и 1, with ель and жук tying as well. "и" is the
    // only function word.
    return {
        Row("наука", 9, 30.0, {{"наука", 5}, {"науки", 3}, {"науке", 1}}),
        Row("ёж", 4, 13.33, {{"еж", 4}}),
        Row("и", 4, 13.33, {{"и", 4}}, true),
        Row("ель", 4, 13.33, {{"ель", 2}, {"ели", 2}}),
        Row("жук", 2, 6.67, {{"жук", 1}, {"жуки", 1}}),
    };
}

// Reads the text column in the model's current row order, which is what every ordering check
// compares.
std::vector<std::string> Texts(const CoreModel& model) {
    std::vector<std::string> texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.push_back(model.index(row, CoreModel::kTextColumn).data().toString().toStdString());
    }
    return texts;
}

TEST(CoreModel, SortsByEveryColumnKeepingTheEngineOrderForTies) {
    CoreModel model;
    // The tester stays attached for the whole test, so each SetRows and sort below is checked as
    // the model changes. Fatal mode stops at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows(SampleRows(), CoreModel::Kind::Words);
    // Before any sort is chosen, rows keep exactly the order they were given in.
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"наука", "ёж", "и", "ель", "жук"}));

    // Each tie keeps the engine order in both directions. With count ascending, ёж, и, ель still
    // follow one another as given and are not reversed. With forms descending, ель stays ahead of
    // жук. The text order puts ёж before ель, so ё is compared alongside е and not after я.
    const struct {
        int column;
        Qt::SortOrder order;
        std::vector<std::string> texts;
    } cases[] = {
        {CoreModel::kTextColumn, Qt::AscendingOrder, {"ёж", "ель", "жук", "и", "наука"}},
        {CoreModel::kTextColumn, Qt::DescendingOrder, {"наука", "и", "жук", "ель", "ёж"}},
        {CoreModel::kCountColumn, Qt::AscendingOrder, {"жук", "ёж", "и", "ель", "наука"}},
        {CoreModel::kCountColumn, Qt::DescendingOrder, {"наука", "ёж", "и", "ель", "жук"}},
        {CoreModel::kPercentColumn, Qt::AscendingOrder, {"жук", "ёж", "и", "ель", "наука"}},
        {CoreModel::kFormsColumn, Qt::DescendingOrder, {"наука", "ель", "жук", "ёж", "и"}},
        {CoreModel::kFormsColumn, Qt::AscendingOrder, {"ёж", "и", "ель", "жук", "наука"}},
    };
    for (const auto& expected : cases) {
        // Only the column is traced, so when a case fails, the order has to be read from the two
        // cases that share a column.
        SCOPED_TRACE(expected.column);
        model.sort(expected.column, expected.order);
        EXPECT_EQ(Texts(model), expected.texts);
    }

    // New rows come in the order chosen last.
    model.sort(CoreModel::kTextColumn, Qt::AscendingOrder);
    // The rows arrive as яма then арка but come out sorted by the text sort chosen just above.
    model.SetRows({Row("яма", 1, 1, {}), Row("арка", 1, 1, {})}, CoreModel::Kind::Words);
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"арка", "яма"}));
}

TEST(CoreModel, SelectionFollowsItsRowsThroughASort) {
    CoreModel model;
    model.SetRows(SampleRows(), CoreModel::Kind::Words);
    QItemSelectionModel selection(&model);
    // Row 4 in engine order is жук. After the ascending text sort it moves to row 2, and the
    // selection has to follow it there.
    selection.select(model.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Held as a persistent index because наука moves from first place to last in the sort.
    const QPersistentModelIndex current = model.index(0, 0);
    model.sort(CoreModel::kTextColumn, Qt::AscendingOrder);
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString().toStdString(), "жук");
    EXPECT_EQ(current.data().toString().toStdString(), "наука");
}

TEST(CoreModel, ShowsFiguresFormsAndFunctionWords) {
    CoreModel model;
    model.SetRows(SampleRows(), CoreModel::Kind::Words);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString().toStdString(), "Слово");
    EXPECT_EQ(model.index(0, CoreModel::kCountColumn).data().toString().toStdString(), "9");
    // Percent is shown with a comma and two decimals, so 13.33 becomes "13,33".
    EXPECT_EQ(model.index(1, CoreModel::kPercentColumn).data().toString().toStdString(), "13,33");
    // The forms column holds how many forms a row has, not their occurrences: наука has 3 forms,
    // shown as "3", though its total is 9.
    EXPECT_EQ(model.index(0, CoreModel::kFormsColumn).data().toString().toStdString(), "3");
    // The tooltip has one line per form, written as form, em dash, count, in the given order.
    // FormsLine below puts the same pairs on one line separated by commas.
    EXPECT_EQ(model.index(0, 0).data(Qt::ToolTipRole).toString().toStdString(),
              "наука — 5\nнауки — 3\nнауке — 1");
    EXPECT_EQ(FormsLine(model.Row(0)).toStdString(), "наука 5, науки 3, науке 1");
    // A function word, shown when asked for, stands apart in colour and says what it is.
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
    // Row 2 is "и", the only row built with the function-word flag, so only it carries a colour
    // and the word "служебное" in its tooltip.
    EXPECT_TRUE(model.index(2, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_NE(
        model.index(2, 0).data(Qt::ToolTipRole).toString().indexOf(QStringLiteral("служебное")),
        -1);

    // The same model reused with Kind::Phrases switches its first header from Слово to Фраза.
    model.SetRows({Row("белый сад", 3, 12.5, {{"белый сад", 2}, {"белого сада", 1}})},
                  CoreModel::Kind::Phrases);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString().toStdString(), "Фраза");
}

TEST(TableExport, ClipboardTakesTheShownColumnsAndCsvQuotesWhereNeeded) {
    CoreModel model;
    std::vector<CoreTableRow> rows = SampleRows();
    // A text with double quotes exercises CSV quoting. Its percent 6.666 also shows rounding to
    // two decimals (6,67 and 6.67).
    rows.push_back(Row("\"кавычки\"", 2, 6.666, {{"\"кавычки\"", 2}}));
    model.SetRows(rows, CoreModel::Kind::Words);

    // Rows 0 and 5 are наука and the added quoted row. The clipboard text has no header, separates
    // cells with tabs, ends each row with a newline and leaves quotes as they are.
    const int chosen[] = {0, 5};
    EXPECT_EQ(TabSeparatedRows(model, chosen).toStdString(),
              "наука\t9\t30,00\t3\n\"кавычки\"\t2\t6,67\t1\n");

    // The CSV follows this shown order. Ties at count 2 and at count 4 keep the engine order. The
    // Служебное column holds "*" for "и". Cells containing a comma or a quote are wrapped in
    // quotes, with inner quotes doubled. The percent uses a dot.
    model.sort(CoreModel::kCountColumn, Qt::AscendingOrder);
    // In the order shown, in the columns the command line writes; function words marked.
    EXPECT_EQ(CsvTable(model),
              "Всего,Процент,Слово,Формы,Служебное\r\n"
              "2,6.67,жук,\"жук 1, жуки 1\",\r\n"
              "2,6.67,\"\"\"кавычки\"\"\",\"\"\"кавычки\"\" 2\",\r\n"
              "4,13.33,ёж,еж 4,\r\n"
              "4,13.33,и,и 4,*\r\n"
              "4,13.33,ель,\"ель 2, ели 2\",\r\n"
              "9,30.00,наука,\"наука 5, науки 3, науке 1\",\r\n");
    // For spreadsheets in a Russian locale.
    model.SetRows({Row("наука", 9, 30.0, {{"наука", 5}, {"науки", 4}})}, CoreModel::Kind::Words);
    // The file begins with three fixed bytes, separates cells with semicolons and writes the
    // percent with a comma. "наука 5, науки 4" needs no quotes because a comma is not the
    // separator here. With no function word among the rows, the header stops at Формы.
    EXPECT_EQ(CsvTable(model, CsvStyle::ExcelRussian),
              "\xEF\xBB\xBF"
              "Всего;Процент;Слово;Формы\r\n"
              "9;30,00;наука;наука 5, науки 4\r\n");

    CoreModel empty;
    // An empty model still writes its header line.
    EXPECT_EQ(CsvTable(empty), "Всего,Процент,Слово,Формы\r\n");
}

TEST(DensityModel, KeepsItsContractAndMarksTooDenseKeywords) {
    DensityModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Only the second row is counted as too dense and coloured. Its tooltip traces the figure as 2
    // × 2 over the total 100 passed here, times 100, giving 4,00 %, which is above the 3 % it
    // names.
    model.SetRows({{"сад", 1, 3, 3.0, false}, {"белый сад", 2, 2, 4.0, true}}, 100);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.TooDenseCount(), 1);
    EXPECT_EQ(model.index(1, 0).data().toString().toStdString(), "белый сад");
    EXPECT_EQ(model.index(1, DensityModel::kOccurrencesColumn).data().toString().toStdString(),
              "2");
    EXPECT_EQ(model.index(1, DensityModel::kDensityColumn).data().toString().toStdString(), "4,00");
    EXPECT_EQ(model.index(1, 0).data(Qt::ToolTipRole).toString().toStdString(),
              "Плотность = 2 × 2 / 100 × 100 = 4,00 %\n"
              "Выше 3 %: ключевое слово повторяется слишком часто");
    EXPECT_TRUE(model.index(1, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
    // Clearing with no rows and a zero total resets the count. The tester also watches this reset.
    model.SetRows({}, 0);
    EXPECT_EQ(model.TooDenseCount(), 0);
}

}  // namespace
}  // namespace quillmark::ui
