#pragma once

#include <QString>
#include <span>
#include <string>

#include "text/csv.h"
#include "ui/core_model.h"

namespace quillmark::ui {

// The given rows of the analysis table as tab-separated lines, columns as shown; for the
// clipboard.
QString TabSeparatedRows(const CoreModel& model, std::span<const int> rows);

// The whole table in the order shown, as CSV in UTF-8 with a header line, in the columns
// quillmark-cli writes for the core and the phrases: the total, the per cent, the word or
// phrase, its forms in one field ("наука 22, науки 18"), and, when function words are among
// the rows, a column marking them.
std::string CsvTable(const CoreModel& model, CsvStyle style = CsvStyle::Rfc4180);

}  // namespace quillmark::ui
