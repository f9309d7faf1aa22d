#pragma once

#include <span>
#include <string_view>

#include "semantics/semantic_analysis.h"

// Where a text's figures stand against the norms Russian SEO practice states for them. The
// services that popularised the figures publish no formulas; ours are stated in full beside
// TextMetrics, and the norms below are the bands stated publicly for the figures of the same
// names.
namespace quillmark::semantics {

// Natural, high, too high.
enum class NormBand { Green, Yellow, Red };

// Up to `yellowAbove` a figure is natural, up to `redAbove` high, above it too high.
struct Norm {
    double yellowAbove = 0;
    double redAbove = 0;

    constexpr NormBand BandOf(double value) const {
        if (value > redAbove) return NormBand::Red;
        if (value > yellowAbove) return NormBand::Yellow;
        return NormBand::Green;
    }
};

// "green", "yellow" or "red", as scripts read a band.
std::string_view BandName(NormBand band);

// "Водность": up to 15 % natural, 15-30 % high, above 30 % too high.
inline constexpr Norm WaterNorm{15, 30};
// Classic "тошнота": up to 5 natural, 5-7 high, above 7 too high.
inline constexpr Norm ClassicNauseaNorm{5, 7};
// Academic "тошнота": up to 9 % natural, 9-12 % high, above 12 % too high.
inline constexpr Norm AcademicNauseaNorm{9, 12};
// Keyword density: up to 2 % natural, 2-3 % high, above 3 % too dense.
inline constexpr Norm DensityNorm{2, DensityWarningPercent};

// A metric of TextMetrics that has a norm, by the name the command line gives it.
struct MetricNorm {
    std::string_view name;
    double TextMetrics::*value;
    Norm norm;
};

// Every metric with a norm, in the order the metrics are listed.
std::span<const MetricNorm> MetricNorms();

}  // namespace quillmark::semantics
