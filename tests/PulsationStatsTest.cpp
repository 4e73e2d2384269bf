// The statistics of a recorded pulsation point beyond its mean and rms: the error of the mean and
// the integral time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/SampleStatistics.h"
#include "roomflow/engine/RoomPulsation.h"

TEST(PulsationStats, ErrorOfTheMeanAndIntegralTimeScale) {
    // u: 0.2 m/s with a 0.5 s oscillation of 1e-6 m/s, sampled every 0.005 s for 20 periods;
    // v: steady.
    PulsationRecord record;
    record.T0 = 0.5;
    record.Dt = 0.005;
    record.Points = {{1, 1}};
    record.Samples = 2000;
    record.U.assign(1, TRealArray(2000));
    record.V.assign(1, TRealArray(2000, -0.1));  // as read from a file: doubles
    for (int m = 0; m < 2000; ++m)
        record.U[0][m] = 0.2 + 1e-6 * std::cos(2 * std::numbers::pi * m * 0.005 / 0.5);
    PulsationStats s = ComputePulsationStats(record, 0);
    AddPulsationSpread(record, 0, s);
    EXPECT_NEAR(s.MeanU, 0.2, 1e-12);
    EXPECT_NEAR(s.RmsU, 1e-6 / std::sqrt(2.0), 1e-9);
    // A quarter period of the cosine's autocorrelation: period / (2 pi).
    EXPECT_NEAR(s.TimeScaleU, 0.5 / (2 * std::numbers::pi), 0.005);
    // Each batch holds whole periods: the batch means agree to rounding.
    EXPECT_LT(s.ErrorU, 1e-12);
    const std::vector<double> u(record.U[0].begin(), record.U[0].end());
    EXPECT_EQ(s.ErrorU, WindowMeanError(u, 20));
    EXPECT_EQ(s.ErrorV, 0);
    EXPECT_TRUE(std::isnan(s.TimeScaleV));
}
