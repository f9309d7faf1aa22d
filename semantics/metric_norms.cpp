/*
 * Names norm bands for scripts and lists the metrics that have a norm, each pairing a member
 * pointer into TextMetrics with the band limits that grade it.
 */
#include "semantics/metric_norms.h"

namespace quillmark::semantics {

std::string_view BandName(NormBand band) {
    switch (band) {
        case NormBand::Green:
            return "green";
        case NormBand::Yellow:
            return "yellow";
        case NormBand::Red:
            break;
    }
    return "red";
}

// The static array outlives every call, so the returned span stays valid.
std::span<const MetricNorm> MetricNorms() {
    static constexpr MetricNorm norms[] = {
        {"water_percent", &TextMetrics::waterPercent, WaterNorm},
        {"classic_nausea", &TextMetrics::classicNausea, ClassicNauseaNorm},
        {"academic_nausea", &TextMetrics::academicNausea, AcademicNauseaNorm},
    };
    return norms;
}

}  // namespace quillmark::semantics
