// Time averages of a sampled field and the statistics behind their error bars.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/SampleStatistics.h"
#include "core/TimeAverage.h"

namespace {

/// An AR(1) series x_k = phi x_{k-1} + e_k with unit normal innovations: its variance is
/// 1 / (1 - phi^2) and its mean's variance over n samples about (1 + phi) / (1 - phi) / (1 -
/// phi^2) / n, far above the 1 / ((1 - phi^2) n) of independent samples.
std::vector<double> Ar1(double phi, size_t n, std::mt19937_64& generator) {
    std::normal_distribution<double> innovation;
    std::vector<double> x(n);
    double previous = innovation(generator) / std::sqrt(1 - phi * phi);
    for (double& value : x)
        previous = value = phi * previous + innovation(generator);
    return x;
}

/// A 3 x 2 grid whose node 4 lies in a wall.
GridSpec SmallGrid() {
    return GridByCounts(0, 0, 2, 1, 3, 2);
}

VelocityGridField Field(const GridSpec& grid, double u, double v) {
    VelocityGridField field{grid, std::vector<GridVelocity>(size_t(grid.NodeCount()))};
    for (size_t k = 0; k < field.Nodes.size(); ++k)
        field.Nodes[k] = {u * (k + 1), v, k != 4};
    return field;
}

}  // namespace

TEST(SampleStatistics, StudentQuantilesAsTabulated) {
    const struct {
        double p;
        int dof;
        double t;
    } cases[] = {{0.975, 1, 12.7062047},   {0.975, 4, 2.7764451}, {0.975, 19, 2.0930241},
                 {0.975, 1000, 1.9623391}, {0.95, 10, 1.8124611}, {0.5, 7, 0},
                 {0.025, 19, -2.0930241},  {0.995, 2, 9.9248432}};
    for (const auto& c : cases)
        EXPECT_NEAR(StudentTQuantile(c.p, c.dof), c.t, 2e-7) << c.p << " " << c.dof;
    EXPECT_THROW(StudentTQuantile(1, 3), std::invalid_argument);
    EXPECT_THROW(StudentTQuantile(0.9, 0), std::invalid_argument);
}

TEST(SampleStatistics, SummaryOfReplicas) {
    const std::vector<double> four{1, 2, 3, 4};
    const SampleSummary s = Summarise(four);
    EXPECT_EQ(s.Count, 4);
    EXPECT_DOUBLE_EQ(s.Mean, 2.5);
    EXPECT_NEAR(s.StdDev, std::sqrt(5.0 / 3), 1e-15);
    EXPECT_NEAR(s.HalfWidth95, 3.1824463 * std::sqrt(5.0 / 3) / 2, 1e-6);
    const std::vector<double> one{7};
    EXPECT_DOUBLE_EQ(Summarise(one).Mean, 7);
    EXPECT_TRUE(std::isnan(Summarise(one).HalfWidth95));
    EXPECT_TRUE(std::isnan(Summarise({}).Mean));
}

TEST(SampleStatistics, BatchMeansErrorMatchesTheSpreadOfCorrelatedMeans) {
    // 300 independent correlated series: the spread of their means is the true standard error;
    // the batch-means estimate from each series alone must agree with it on average, where the
    // independent-sample formula is about four times too small.
    std::mt19937_64 generator(20261216);
    const double phi = 0.9;
    const size_t n = 4000;
    std::vector<double> means, estimates, naive;
    for (int r = 0; r < 300; ++r) {
        const std::vector<double> x = Ar1(phi, n, generator);
        const SampleSummary s = Summarise(x);
        means.push_back(s.Mean);
        estimates.push_back(BatchMeansError(x, 20));
        naive.push_back(s.StdDev / std::sqrt(double(n)));
    }
    const double truth = Summarise(means).StdDev;
    const double estimated = Summarise(estimates).Mean;
    EXPECT_NEAR(estimated / truth, 1, 0.12) << estimated << " against " << truth;
    EXPECT_LT(Summarise(naive).Mean / truth, 0.35);
    // The theoretical value of the mean's standard error.
    EXPECT_NEAR(truth, std::sqrt((1 + phi) / (1 - phi) / (1 - phi * phi) / n), 0.12 * truth);

    EXPECT_TRUE(std::isnan(BatchMeansError(std::vector<double>{1}, 20)));
    EXPECT_DOUBLE_EQ(BatchMeansError(std::vector<double>(100, 3.5), 20), 0);
}

TEST(SampleStatistics, WindowMeanErrorSeesSwingsLongerThanABatch) {
    // Series whose correlation time is a twentieth and a tenth of the window: batches of a
    // twentieth hold means that lie together, and their spread alone understates the error;
    // grouping the batches finds it. Uncorrelated samples are overstated a little, no more.
    const struct {
        double phi;
        double plainAtMost, windowLow, windowHigh;
    } cases[] = {{0.0, 1.15, 1.0, 1.45}, {0.99, 0.75, 0.8, 1.3}, {0.995, 0.55, 0.7, 1.2}};
    std::mt19937_64 generator(20261216);
    const size_t n = 2000;
    for (const auto& c : cases) {
        std::vector<double> means, plain, window;
        for (int r = 0; r < 300; ++r) {
            const std::vector<double> x = Ar1(c.phi, n, generator);
            means.push_back(Summarise(x).Mean);
            plain.push_back(BatchMeansError(x, 20));
            window.push_back(WindowMeanError(x, 20));
        }
        const double truth = Summarise(means).StdDev;
        const double p = Summarise(plain).Mean / truth, w = Summarise(window).Mean / truth;
        EXPECT_LT(p, c.plainAtMost) << c.phi;
        EXPECT_GT(w, c.windowLow) << c.phi;
        EXPECT_LT(w, c.windowHigh) << c.phi;
    }

    // A window whose mean shifts half-way, steady within each half: twenty batches see a spread
    // of sqrt(0.25 / 19), the two halves the shift itself (means 0 and 1: error 0.5).
    std::vector<double> shift(400, 0.0);
    std::fill(shift.begin() + 200, shift.end(), 1.0);
    EXPECT_NEAR(BatchMeansError(shift, 20), std::sqrt(0.25 / 19), 1e-12);
    EXPECT_NEAR(WindowMeanError(shift, 20), 0.5, 1e-12);
    EXPECT_TRUE(std::isnan(WindowMeanError(std::vector<double>{1}, 20)));
    EXPECT_EQ(WindowMeanError(std::vector<double>(100, 3.5), 20), 0);
    // Two batches are their own halves.
    const std::vector<double> two{1, 3};
    EXPECT_DOUBLE_EQ(WindowMeanError(two, 20), BatchMeansError(two, 2));
}

TEST(SampleStatistics, IntegralTimeScaleOfKnownSignals) {
    // A cosine's autocorrelation is the cosine: its integral up to the first zero, a quarter
    // period, is period / (2 pi).
    std::vector<double> wave(20000);
    for (size_t k = 0; k < wave.size(); ++k)
        wave[k] = std::cos(2 * std::numbers::pi * double(k) * 0.001);
    EXPECT_NEAR(IntegralTimeScale(wave, 0.001), 1 / (2 * std::numbers::pi), 0.002);
    // An exponentially correlated signal with time scale 0.05 s.
    std::mt19937_64 generator(7);
    const double dt = 0.001, scale = 0.05;
    const std::vector<double> x = Ar1(std::exp(-dt / scale), 400000, generator);
    EXPECT_NEAR(IntegralTimeScale(x, dt), scale, 0.2 * scale);
    EXPECT_TRUE(std::isnan(IntegralTimeScale(std::vector<double>(10, 0.0), dt)));
}

TEST(FieldAverage, SteadyFieldComesBackWithoutFluctuation) {
    const GridSpec grid = SmallGrid();
    FieldAverager averager(grid, 37);
    const VelocityGridField field = Field(grid, 0.3, -0.1);
    for (int k = 0; k < 37; ++k)
        averager.Add(field, 0.005 * k);
    const AveragedField a = averager.Result();
    EXPECT_EQ(a.Samples, 37);
    EXPECT_EQ(a.Batches, 20);
    EXPECT_DOUBLE_EQ(a.To, 0.005 * 36);
    for (size_t k = 0; k < a.Nodes.size(); ++k) {
        const AveragedNode& n = a.Nodes[k];
        ASSERT_EQ(n.Inside, k != 4);
        if (!n.Inside) continue;
        EXPECT_EQ(n.MeanU, field.Nodes[k].U);
        EXPECT_EQ(n.MeanV, -0.1);
        EXPECT_EQ(n.RmsU, 0);
        EXPECT_EQ(n.RmsV, 0);
        EXPECT_EQ(n.Intensity, 0);
        EXPECT_EQ(n.ErrorU, 0);
        EXPECT_EQ(n.ErrorV, 0);
    }
}

TEST(FieldAverage, FluctuationsIntensityAndErrorsPerNode) {
    const GridSpec grid = SmallGrid();
    std::mt19937_64 generator(3);
    const std::vector<double> series = Ar1(0.8, 3000, generator);
    FieldAverager averager(grid, static_cast<int64_t>(series.size()));
    for (size_t m = 0; m < series.size(); ++m) {
        VelocityGridField f = Field(grid, 0, 0);
        // Node 0: u alternates 1 +- 0.5 and v = 0; node 1: the correlated series; node 2 still
        // air with zero mean; node 3 enters a wall half-way (kept as outside).
        f.Nodes[0] = {m % 2 ? 1.5L : 0.5L, 0, true};
        f.Nodes[1] = {series[m], 2, true};
        f.Nodes[2] = {0, 0, true};
        f.Nodes[3].Inside = m < series.size() / 2;
        averager.Add(f, double(m));
    }
    const AveragedField a = averager.Result();
    EXPECT_DOUBLE_EQ(a.Nodes[0].MeanU, 1);
    EXPECT_DOUBLE_EQ(a.Nodes[0].RmsU, 0.5);
    EXPECT_DOUBLE_EQ(a.Nodes[0].Intensity, std::sqrt(0.25 / 2));
    // Twenty batches of 150 alternating samples have the same mean: no spread at all.
    EXPECT_NEAR(a.Nodes[0].ErrorU, 0, 1e-15);
    EXPECT_NEAR(a.Nodes[1].MeanU, Summarise(series).Mean, 1e-13);
    EXPECT_NEAR(a.Nodes[1].RmsU, Summarise(series).StdDev * std::sqrt(2999.0 / 3000), 1e-12);
    EXPECT_NEAR(a.Nodes[1].ErrorU, WindowMeanError(series, 20), 1e-13);
    EXPECT_TRUE(std::isnan(a.Nodes[2].Intensity));
    EXPECT_FALSE(a.Nodes[3].Inside);

    // In the CSV: empty cells for what does not exist, a row per node.
    const std::string csv = AveragedFieldCsv(a);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "x,y,mean_u,mean_v,mean_speed,rms_u,rms_v,intensity,error_u,error_v,inside");
    EXPECT_NE(csv.find("\n2,0,0,0,0,0,0,,0,0,1\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n0,1,,,,,,,,,0\n"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);
    const std::string vtk = AveragedFieldVtk(a, "t");
    for (const char* part : {"DIMENSIONS 3 2 1", "VECTORS mean_velocity double",
                             "VECTORS error_velocity double", "SCALARS intensity double 1"})
        EXPECT_NE(vtk.find(part), std::string::npos) << part;
}

TEST(FieldAverage, FewSamplesGiveNoErrorBar) {
    const GridSpec grid = SmallGrid();
    FieldAverager averager(grid, 1000);
    averager.Add(Field(grid, 1, 0), 0);
    averager.Add(Field(grid, 2, 0), 1);
    const AveragedField a = averager.Result();
    EXPECT_EQ(a.Batches, 1);
    EXPECT_DOUBLE_EQ(a.Nodes[0].MeanU, 1.5);
    EXPECT_TRUE(std::isnan(a.Nodes[0].ErrorU));
    EXPECT_THROW(averager.Add(VelocityGridField{}, 2), std::invalid_argument);
}

TEST(FieldAverage, RunSamplesFromTheWindowsStart) {
    // A flow whose speed is the time: sampled after the steps that end at 0.5 ... 1.0 s (the
    // step ending at 0.4 s is before the window, the one at 0.4999999 within half a step).
    double now = 0;
    FlowProbe probe;
    probe.InFlow = [](TRealPoint p) { return p.X < 1.5L; };
    probe.VelocityAt = [&now](TRealPoint, Extended& U, Extended& V) {
        U = now;
        V = -now;
    };
    RunFieldAverage run(SmallGrid(), probe, 0.5, 1.0, 0.1, 1, 2);
    for (const double t : {0.1, 0.2, 0.3, 0.4, 0.4999999, 0.6, 0.7, 0.8, 0.9, 1.0}) {
        now = t;
        run.AfterStep(t);
    }
    const AveragedField a = run.Averager().Result();
    EXPECT_EQ(a.Samples, 6);
    EXPECT_DOUBLE_EQ(a.From, 0.4999999);
    EXPECT_DOUBLE_EQ(a.To, 1.0);
    EXPECT_NEAR(a.Nodes[0].MeanU, (0.4999999 + 0.6 + 0.7 + 0.8 + 0.9 + 1.0) / 6, 1e-15);
    EXPECT_NEAR(a.Nodes[0].MeanV, -a.Nodes[0].MeanU, 1e-15);
    EXPECT_FALSE(a.Nodes[2].Inside);  // x = 2 lies outside this flow
    // Six samples in twenty batches: six batches of one.
    EXPECT_EQ(a.Batches, 6);

    // Every second step of the window: 0.5, 0.7, 0.9.
    RunFieldAverage sparse(SmallGrid(), probe, 0.5, 1.0, 0.1, 2, 1);
    for (const double t : {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}) {
        now = t;
        sparse.AfterStep(t);
    }
    EXPECT_EQ(sparse.Averager().Samples(), 3);
    EXPECT_NEAR(sparse.Averager().Result().Nodes[0].MeanU, 0.7, 1e-15);
}

TEST(FieldAverage, ExtendedWindowKeepsTheSumsAndEvensOutTheBatches) {
    // A correlated series averaged in two windows, the first expected to hold half of it and
    // then extended to the whole, against one window that expected the whole from the start.
    const GridSpec grid = SmallGrid();
    std::mt19937_64 generator(11);
    const std::vector<double> series = Ar1(0.7, 400, generator);
    auto sample = [&](size_t m) {
        VelocityGridField f = Field(grid, 0, 0);
        f.Nodes[1] = {series[m], -series[m] / 2, true};
        return f;
    };
    FieldAverager whole(grid, 400), extended(grid, 200);
    for (size_t m = 0; m < 400; ++m) {
        if (m == 200) extended.ExtendWindow(400);
        whole.Add(sample(m), double(m));
        extended.Add(sample(m), double(m));
    }
    const AveragedField a = whole.Result(), b = extended.Result();
    EXPECT_EQ(b.Samples, 400);
    EXPECT_EQ(b.Batches, 20);
    // The node sums go on as they were: the same numbers to the bit.
    EXPECT_EQ(b.Nodes[1].MeanU, a.Nodes[1].MeanU);
    EXPECT_EQ(b.Nodes[1].RmsV, a.Nodes[1].RmsV);
    // Twenty batches of ten merged into ten of twenty, the rest dealt out by twenty: the layout
    // of the single window, so the same error but for the order of the additions.
    EXPECT_NEAR(b.Nodes[1].ErrorU, a.Nodes[1].ErrorU, 1e-14);
    EXPECT_NEAR(b.Nodes[1].ErrorU, WindowMeanError(series, 20), 1e-14);

    // A window ended early (a stopped run, 30 of 100 samples) and extended by 100 more:
    // 30 / 130 of the batches keep the first samples, the others share the rest evenly.
    FieldAverager stopped(grid, 100);
    for (size_t m = 0; m < 30; ++m)
        stopped.Add(sample(m), double(m));
    stopped.ExtendWindow(130);
    for (size_t m = 30; m < 130; ++m)
        stopped.Add(sample(m), double(m));
    const AveragedField c = stopped.Result();
    EXPECT_EQ(c.Samples, 130);
    EXPECT_EQ(c.Batches, 20);
    const std::vector<double> first130(series.begin(), series.begin() + 130);
    EXPECT_NEAR(c.Nodes[1].MeanU, Summarise(first130).Mean, 1e-14);
    EXPECT_NEAR(c.Nodes[1].ErrorU, WindowMeanError(first130, 20), 0.25 * c.Nodes[1].ErrorU);

    // A window that has no sample yet just expects more; a smaller count changes nothing.
    FieldAverager empty(grid, 10);
    empty.ExtendWindow(40);
    empty.ExtendWindow(5);
    for (size_t m = 0; m < 40; ++m)
        empty.Add(sample(m), double(m));
    EXPECT_EQ(empty.Result().Batches, 20);
}

TEST(FieldAverage, ContinuedRunKeepsTheSamplingRhythm) {
    // Every second step from 0.5 s; the run ends at 1.0 s and is continued to 1.4 s: the steps
    // at 0.5, 0.7, 0.9, 1.1 and 1.3 s are sampled, as in one run to 1.4 s.
    double now = 0;
    FlowProbe probe;
    probe.InFlow = [](TRealPoint) { return true; };
    probe.VelocityAt = [&now](TRealPoint, Extended& U, Extended& V) {
        U = now;
        V = 0;
    };
    RunFieldAverage run(SmallGrid(), probe, 0.5, 1.0, 0.1, 2, 1);
    const double steps[] = {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4};
    for (const double t : steps) {
        if (t > 1.05) break;
        now = t;
        run.AfterStep(t);
    }
    run.ExtendWindow(1.0, 1.4, 0.1);
    for (const double t : steps) {
        if (t < 1.05) continue;
        now = t;
        run.AfterStep(t);
    }
    const AveragedField a = run.Averager().Result();
    EXPECT_EQ(a.Samples, 5);
    EXPECT_DOUBLE_EQ(a.To, 1.3);
    EXPECT_NEAR(a.Nodes[0].MeanU, 0.9, 1e-15);
}

TEST(SampleStatistics, HistogramCountsEqualBins) {
    const std::vector<double> values{0, 0.1, 0.25, 0.5, 0.74, 0.75, 1, 1.5, -0.1};
    const struct {
        double low, high;
        int bins;
        std::vector<int> counts;
    } cases[] = {
        {0, 1, 4, {2, 1, 2, 2}},   // an inner edge opens its bin, the top edge closes the last
        {0, 1, 1, {7}},            // values outside the range are left out
        {0.5, 0.5, 3, {1, 0, 0}},  // a range of one value
        {2, 3, 2, {0, 0}},         // nothing in range
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistogramCounts(values, c.low, c.high, c.bins), c.counts)
            << c.low << ' ' << c.high << ' ' << c.bins;
}
