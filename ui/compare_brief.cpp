/*
 * Builds the copywriter's brief from a CompareModel: an HTML page and a CSV text. Both read rows
 * through rowCount and Row, so they contain only the rows the model's status filter lets through,
 * in its order. The HTML has the length line, lists of words to add and to cut taken from each
 * row's status and targets, and a table of the model's displayed cell texts with header tooltips.
 * The CSV writes the raw row fields in the columns of kCompareColumns.
 */
#include "ui/compare_brief.h"

#include <QtGlobal>

#include "page/html5_page.h"
#include "ui/compare_model.h"

namespace quillmark::ui {
namespace {

// Word counts are rounded to the nearest whole number: 412.5 gives "413" and 412.4 gives "412".
QString Words(double value) { return QString::number(qRound64(value)); }

// Every piece of text goes through AppendEscaped, so words and captions cannot break the markup.
void AppendText(const QString& text, std::string& out) { AppendEscaped(text.toStdString(), out); }

// The tag is a literal and is written as given; only the text is escaped. Each element ends its
// own line.
void AppendElement(const char* tag, const QString& text, std::string& out) {
    out += '<';
    out += tag;
    out += '>';
    AppendText(text, out);
    out += "</";
    out += tag;
    out += ">\n";
}

// CSS class names that the page's style colours; Ok, and any value outside the enum, get "ok".
const char* StatusClass(semantics::CompareStatus status) {
    switch (status) {
        case semantics::CompareStatus::Missing:
            return "missing";
        case semantics::CompareStatus::Under:
            return "under";
        case semantics::CompareStatus::Over:
            return "over";
        case semantics::CompareStatus::Ok:
            break;
    }
    return "ok";
}

}  // namespace

// The first arg fills %1 with the page count, the three rounded figures fill %2 to %4, and mine
// fills %5. For example, 10 pages with median 812.4, q1 600.5, q3 950 and mine 700 reads "(10
// стр.) медиана 812 слов, от 601 до 950; у вас 700".
QString LengthLine(const semantics::LengthSummary& length, std::int64_t pages) {
    return QStringLiteral("Длина: у конкурентов (%1 стр.) медиана %2 слов, от %3 до %4; у вас %5.")
        .arg(pages)
        .arg(Words(length.median), Words(length.q1), Words(length.q3))
        .arg(length.mine);
}

std::string BriefHtml(const CompareModel& model, const semantics::LengthSummary& length,
                      std::int64_t pages) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Задание на текст</title>\n<style>\n"
        "body{font-family:sans-serif;margin:2em}"
        "table{border-collapse:collapse}td,th{border:1px solid #999;padding:2px 6px}"
        "td.n{text-align:right}.missing,.over{color:#c00000}.under{color:#9a5b00}"
        ".ok{color:#1e7b34}\n</style>\n</head>\n<body>\n";
    AppendElement("h1", QStringLiteral("Задание на текст"), out);
    AppendElement("p", LengthLine(length, pages), out);

    // The two lists are built apart from the page, so a heading and its list are written only when
    // at least one row belongs to them.
    std::string add;
    std::string cut;
    for (int row = 0; row < model.rowCount(); ++row) {
        const semantics::CompareRow& r = model.Row(row);
        const QString word = QString::fromStdString(r.lemma);
        if (r.status == semantics::CompareStatus::Missing ||
            r.status == semantics::CompareStatus::Under) {
            // Missing and Under rows both ask for the full target range with the current count; Ok
            // rows appear in neither list.
            AppendElement("li",
                          QStringLiteral("%1 — %2–%3 раз (сейчас %4)")
                              .arg(word)
                              .arg(r.targetMin)
                              .arg(r.targetMax)
                              .arg(r.mine),
                          add);
        } else if (r.status == semantics::CompareStatus::Over) {
            // An Over row needs only the upper target, since the count has to come down to it.
            AppendElement("li",
                          QStringLiteral("%1 — не больше %2 раз (сейчас %3)")
                              .arg(word)
                              .arg(r.targetMax)
                              .arg(r.mine),
                          cut);
        }
    }
    if (!add.empty()) {
        AppendElement("h2", QStringLiteral("Добавить"), out);
        out += "<ul>\n" + add + "</ul>\n";
    }
    if (!cut.empty()) {
        AppendElement("h2", QStringLiteral("Сократить"), out);
        out += "<ul>\n" + cut + "</ul>\n";
    }

    AppendElement("h2", QStringLiteral("Все слова"), out);
    out += "<table>\n<tr>";
    for (int column = 0; column < CompareModel::kColumnCount; ++column) {
        // The column's tooltip text becomes the header cell's title attribute, so the explanations
        // survive in the browser.
        out += "<th title=\"";
        AppendText(model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), out);
        out += "\">";
        AppendText(model.headerData(column, Qt::Horizontal).toString(), out);
        out += "</th>";
    }
    out += "</tr>\n";
    for (int row = 0; row < model.rowCount(); ++row) {
        out += "<tr>";
        for (int column = 0; column < CompareModel::kColumnCount; ++column) {
            // The status cell takes its row's status class for colour, the lemma cell stays plain,
            // and every other cell is a number and gets class "n" to align right.
            if (column == CompareModel::kStatusColumn) {
                out += "<td class=\"";
                out += StatusClass(model.Row(row).status);
                out += "\">";
            } else {
                out += column == CompareModel::kLemmaColumn ? "<td>" : "<td class=\"n\">";
            }
            // The cell holds the same display text the view shows, so decimals keep the Russian
            // comma.
            AppendText(model.data(model.index(row, column)).toString(), out);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

// Unlike the HTML table, numbers are written from the row's raw fields (decimals with two places)
// rather than as displayed text, and the status uses StatusName. The order of the fields must
// match kCompareColumns, which gives the header.
std::string BriefCsv(const CompareModel& model, CsvStyle style) {
    std::string out;
    CsvWriter csv(out, style);
    for (const std::string_view name : semantics::kCompareColumns) csv.Field(name);
    csv.EndLine();
    for (int row = 0; row < model.rowCount(); ++row) {
        const semantics::CompareRow& r = model.Row(row);
        csv.Field(r.lemma);
        csv.Integer(r.pages);
        csv.Decimal(r.df, 2);
        csv.Decimal(r.median, 2);
        csv.Decimal(r.q1, 2);
        csv.Decimal(r.q3, 2);
        csv.Integer(r.mine);
        csv.Decimal(r.minePer1000, 2);
        csv.Integer(r.targetMin);
        csv.Integer(r.targetMax);
        csv.Field(semantics::StatusName(r.status));
        csv.EndLine();
    }
    return out;
}

}  // namespace quillmark::ui
