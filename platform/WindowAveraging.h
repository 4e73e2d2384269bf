#pragma once
/// The time averages of a window's field over its runs: started by a Start, carried on by a
/// Continue, dropped when the flow is replaced (a load, a new configuration). The sampling and the
/// statistics are the run command's own (RunFieldAverage), on the grid the tools take by default,
/// so that a window's averages equal the tool's for the same run.

#include <memory>
#include <optional>

#include "core/FlowRegion.h"
#include "core/TimeAverage.h"

class WindowAveraging {
  public:
    /// A vortex run about to go from `start` to `end` in steps of dt.
    struct Run {
        double Start = 0, End = 0, Dt = 0;
        bool Continuing = false;
    };

    /// Checks the window's start against the run before anything changes: throws InvalidInput
    /// when sampling is asked for (`on`) and the window begins after the run's end. `from` is
    /// the window's start, or none for half-way through the run.
    static void Check(bool on, std::optional<double> from, const Run& run);

    /// The run starts: a Start drops the averages; with `on` a run samples the flow on
    /// `grid`, a Continue adding to the averages it finds (a window of its own when there are
    /// none), from `from` on. Without `on` the averages stay as they are and the run adds
    /// nothing.
    void Begin(bool on, std::optional<double> from, const Run& run, const GridSpec& grid,
               const FlowProbe& probe, int threads);
    /// After every step of a vortex run.
    void AfterStep(double time);
    /// The run has ended: the steps of other runs (the dust's) add nothing.
    void End() { sampling_ = false; }
    /// The flow was replaced: the averages are dropped.
    void Reset();

    /// Whether there are averages with at least one sample.
    bool HasSamples() const;
    /// The averages so far (no samples without averaging).
    AveragedField Result() const;

  private:
    std::unique_ptr<RunFieldAverage> average_;
    bool sampling_ = false;
};
