#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "semantics/metric_norms.h"
#include "semantics/semantic_analysis.h"

class QPalette;

namespace quillmark::ui {

// A figure as the third page shows it: Russian decimal comma, two decimals, no grouping.
QString ShownDecimal(double value);
QString ShownCount(std::int64_t value);

// One line of the metrics list: its name, its value, the formula behind it (with its norm and
// the norm's source, where it has one) and where the value stands against the norm.
struct MetricLine {
    QString name;
    QString value;
    QString formula;
    std::optional<semantics::NormBand> band = std::nullopt;  // none: the figure has no norm
};
std::vector<MetricLine> MetricLines(const semantics::TextMetrics& metrics);
// Whether the metrics hold the checks' counts: they are counted after the rest, and spelling
// is not when no Russian spelling dictionary is installed.
enum class CheckCounts { Counting, Counted, WithoutSpelling };
// The readability lines of the metrics box, each formula in full.
std::vector<MetricLine> ReadabilityLines(const semantics::TextMetrics& metrics, CheckCounts counts);

// The norm of a figure in words, with where it comes from: "Норма: до 15 % — …".
QString NormText(const semantics::Norm& norm, const QString& unit);

// A band in words, for those who do not tell the colours apart: "естественно", "высоко" or
// "слишком высоко".
QString BandWord(semantics::NormBand band);

// A band's colour for text on the palette's base: darker tones on a light base, lighter on a
// dark one, so that each reads on either.
QColor BandColor(semantics::NormBand band, const QPalette& palette);

}  // namespace quillmark::ui
