#pragma once
/// Time averages of a sampled velocity field: a separated unsteady flow's snapshots do not
/// converge as the step or the spacing is refined, its averages do. Every sample of a window is
/// added node by node; the result gives, per node, the mean velocity, the rms of its fluctuations,
/// the turbulence intensity and the standard error of the mean by batch means (WindowMeanError).

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/VelocityGrid.h"

/// One node's statistics over the samples; meaningful only where Inside.
struct AveragedNode {
    bool Inside = false;
    double MeanU = 0, MeanV = 0;  ///< m/s
    double RmsU = 0, RmsV = 0;    ///< rms of the fluctuations u' = u - mean, v' likewise, m/s
    /// sqrt((u'^2 + v'^2) / 2) / |mean velocity|; NaN where the mean velocity is zero.
    double Intensity = 0;
    /// Standard errors of MeanU and MeanV by batch means, the batches also grouped so that slow
    /// swings show (WindowMeanErrorOfSums); NaN with fewer than two batches filled.
    double ErrorU = 0, ErrorV = 0;
    double MeanSpeed() const;
};

struct AveragedField {
    GridSpec Grid;
    int64_t Samples = 0;
    int Batches = 0;                  ///< batches that received samples
    double From = 0, To = 0;          ///< times of the first and the last sample, s
    std::vector<AveragedNode> Nodes;  ///< Nodes[j * NX + i] belongs to Grid.Node(i, j)
};

/// Accumulates samples of one grid. The samples of the window are dealt out in order to
/// `batches` consecutive batches of nearly equal length, which needs the window's sample count in
/// advance (`expectedSamples`; samples beyond it go into the last batch).
class FieldAverager {
  public:
    static constexpr int kDefaultBatches = 20;

    FieldAverager(const GridSpec& grid, int64_t expectedSamples, int batches = kDefaultBatches);

    /// Adds one sample taken at `time`. The sample must be of the same grid; a node inside in one
    /// sample and outside in another (a solid part moved over it) is kept as outside.
    void Add(const VelocityGridField& sample, double time);

    /// The window goes on beyond the samples expected (a run continued): `expectedSamples` in
    /// all now. The samples so far keep their share of the batches, neighbouring filled batches
    /// merged whole (batch sums add up exactly), and the samples to come are dealt out to the
    /// batches left, so that every batch again spans about the same stretch of time.
    void ExtendWindow(int64_t expectedSamples);

    int64_t Samples() const { return samples_; }
    const GridSpec& Grid() const { return grid_; }
    AveragedField Result() const;

  private:
    struct NodeSums {
        // Sums of the deviations from the first sample and of their squares: a steady node has
        // none at all, and a large mean costs the fluctuations no digits.
        double FirstU = 0, FirstV = 0;
        double SumU = 0, SumV = 0;
        double SquaresU = 0, SquaresV = 0;
    };
    int BatchOf(int64_t sample) const;

    GridSpec grid_;
    int64_t expected_;
    int batches_;
    // The samples from openSample_ on are dealt out to the batches from openBatch_ on; both are 0
    // until the window is extended.
    int64_t openSample_ = 0;
    int openBatch_ = 0;
    int64_t samples_ = 0;
    double from_ = 0, to_ = 0;
    std::vector<uint8_t> inside_;
    std::vector<NodeSums> nodes_;
    std::vector<double> batchSums_;     // [node * batches_ * 2 + batch * 2 + component]
    std::vector<int64_t> batchCounts_;  // samples per batch
};

/// The window's start when none is asked for: half-way through the run from `start` to `end`.
inline double DefaultWindowStart(double start, double end) {
    return start + (end - start) / 2;
}

/// Whether a window from `from` on gets a sample of a run that ends at `end` in steps of dt: the
/// run's last step ends at most one step after its end time.
inline bool WindowStartsInRun(double from, double end, double dt) {
    return std::isfinite(from) && from <= end + dt;
}

/// The averaging of a run: from the window's start on, after every `every`-th step, the flow is
/// sampled on the grid (the nodes shared out between threads) and added.
class RunFieldAverage {
  public:
    /// Samples of neighbouring steps are nearly the same: one every fifth step (0.025 s at the
    /// default step) keeps the sampling within a fifth of the run's time on the default grids.
    static constexpr int kDefaultEvery = 5;

    /// The window [from, to] of a run that steps by dt; `from` is the first sample's time (the
    /// step that reaches it, within half a step).
    RunFieldAverage(const GridSpec& grid, FlowProbe probe, double from, double to, double dt,
                    int every, int threads);
    /// After a step that ended at `time`: samples the flow when the window has begun and the
    /// step is one of those sampled.
    void AfterStep(double time);
    /// The run goes on from `now` to `to` in steps of dt (a Continue): the window grows to
    /// `to`, the sampling keeping its rhythm of every `every`-th step.
    void ExtendWindow(double now, double to, double dt);
    const FieldAverager& Averager() const { return averager_; }
    double From() const { return from_; }
    int Every() const { return every_; }

  private:
    FlowProbe probe_;
    double from_, halfStep_;
    int every_;
    int threads_;
    int64_t stepsInWindow_ = 0;
    FieldAverager averager_;
};

/// The title of an averages file of the flow `flow` ("Room flow") averaged over a run to `time`.
std::string AveragedFieldTitle(const std::string& flow, Extended time);

/// The averages as CSV: a header "x,y,mean_u,mean_v,mean_speed,rms_u,rms_v,intensity,
/// error_u,error_v,inside", one node a row, decimal points, full precision; empty cells where a
/// value does not exist (outside the air, no batch spread, zero mean speed).
std::string AveragedFieldCsv(const AveragedField& field);

/// The averages as a legacy VTK structured-points file: the vectors "mean_velocity" and
/// "error_velocity", the scalars "mean_speed", "rms_u", "rms_v", "intensity" and "inside" (0 for
/// nodes outside the air, and for values that do not exist).
std::string AveragedFieldVtk(const AveragedField& field, const std::string& title);
