#pragma once

#include <QString>
#include <span>
#include <string>

#include "ui/core_model.h"

namespace quillmark::ui {

// The given rows of the analysis table as tab-separated lines, columns as shown; for the
// clipboard.
QString TabSeparatedRows(const CoreModel& model, std::span<const int> rows);

// The whole table in the order shown, as CSV (RFC 4180: comma-separated, CR LF line ends,
// fields quoted where needed) in UTF-8, with a header line. Per cents use a decimal point;
// the forms are one field, "наука 22, науки 18".
std::string CsvTable(const CoreModel& model);

}  // namespace quillmark::ui
