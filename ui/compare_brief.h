#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "semantics/compare.h"
#include "text/csv.h"

namespace quillmark::ui {

class CompareModel;

// The length summary in the window's words: the competitors' median words and quartiles
// against the text's.
QString LengthLine(const semantics::LengthSummary& length, std::int64_t pages);

// The brief for a copywriter as a page any browser opens (UTF-8): the length summary, the
// words to add and to cut with the counts that fit the text's length, and the rows the model
// shows, as it shows them. Every text is escaped.
std::string BriefHtml(const CompareModel& model, const semantics::LengthSummary& length,
                      std::int64_t pages);

// The rows the model shows as CSV in UTF-8, in the columns quillmark-cli compare writes.
std::string BriefCsv(const CompareModel& model, CsvStyle style);

}  // namespace quillmark::ui
