#pragma once

#include <QString>
#include <vector>

#include "semantics/semantic_analysis.h"

namespace quillmark::ui {

// A figure as the third page shows it: Russian decimal comma, two decimals, no grouping.
QString ShownDecimal(double value);
QString ShownCount(std::int64_t value);

// One line of the metrics list: its name, its value and the formula behind it.
struct MetricLine {
    QString name;
    QString value;
    QString formula;
};
std::vector<MetricLine> MetricLines(const semantics::TextMetrics& metrics);

}  // namespace quillmark::ui
