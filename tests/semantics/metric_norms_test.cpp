// The norms of the metrics: each band's edges, and every normed metric reaching its own field.
#include <gtest/gtest.h>

#include <string>

#include "semantics/metric_norms.h"

namespace quillmark::semantics {
namespace {

TEST(MetricNorms, EdgesBelongToTheLowerBand) {
    const struct {
        Norm norm;
        double value;
        std::string band;
    } cases[] = {
        {WaterNorm, 0, "green"},
        {WaterNorm, 15, "green"},
        {WaterNorm, 15.01, "yellow"},
        {WaterNorm, 30, "yellow"},
        {WaterNorm, 30.01, "red"},
        {ClassicNauseaNorm, 5, "green"},
        {ClassicNauseaNorm, 5.1, "yellow"},
        {ClassicNauseaNorm, 7, "yellow"},
        {ClassicNauseaNorm, 7.07, "red"},
        {AcademicNauseaNorm, 9, "green"},
        {AcademicNauseaNorm, 12, "yellow"},
        {AcademicNauseaNorm, 64.71, "red"},
        {DensityNorm, 2, "green"},
        {DensityNorm, 3, "yellow"},
        {DensityNorm, 3.01, "red"},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(BandName(expected.norm.BandOf(expected.value)), expected.band) << expected.value;
    }
    // The density's red band is the one the warning names.
    EXPECT_EQ(DensityNorm.redAbove, DensityWarningPercent);
}

TEST(MetricNorms, EachNormedMetricReadsItsOwnField) {
    TextMetrics metrics;
    metrics.waterPercent = 31;   // red
    metrics.classicNausea = 6;   // yellow
    metrics.academicNausea = 1;  // green
    std::string bands;
    for (const MetricNorm& norm : MetricNorms()) {
        bands += std::string(norm.name) + "=" +
                 std::string(BandName(norm.norm.BandOf(metrics.*norm.value))) + " ";
    }
    EXPECT_EQ(bands, "water_percent=red classic_nausea=yellow academic_nausea=green ");
}

}  // namespace
}  // namespace quillmark::semantics
