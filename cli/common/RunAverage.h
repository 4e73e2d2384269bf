#pragma once
/// Time averages of the field over a run, asked for on the run command of both tools: the flow
/// sampled on a grid after the steps of a window (by default the run's second half), written with
/// the fluctuations' rms, the turbulence intensity and the standard errors of the means.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FlowRegion.h"
#include "core/TimeAverage.h"

namespace cli {

struct AverageOptions {
    std::string grid;   ///< "NX,NY"
    std::string from;   ///< the window's start, s
    std::string every;  ///< sample after every N-th step
    std::string out;    ///< .vtk: VTK; anything else: CSV
};

/// Adds --average-grid, --average-from, --average-every and --average-out to a run command;
/// `defaultGrid` is the grid taken without --average-grid.
void AddAverageOptions(CLI::App* run, AverageOptions& options, const std::string& area,
                       NodeCounts defaultGrid);

/// The averaging a run was asked for; inactive without --average-out.
class RunAveraging {
  public:
    /// Checks the options and the output place before the run (UsageError): the other
    /// --average options need --average-out, which must be none of `inputs` and `outputs`.
    RunAveraging(const AverageOptions& options, NodeCounts defaultGrid,
                 const std::vector<std::filesystem::path>& inputs,
                 const std::vector<std::filesystem::path>& outputs);
    bool Active() const { return !options_.out.empty(); }

    /// The run is about to go from `start` to `end` in steps of dt: the window and the grid over
    /// the region are fixed now (a window start beyond the run's end is a usage error).
    void Begin(const FlowRegion& region, double start, double end, double dt, int threads);
    /// After every step of the run.
    void AfterStep(double time);
    /// Writes the averages (`title` heads a VTK file); says on standard error how many samples
    /// they hold.
    void Finish(const std::string& title) const;

  private:
    AverageOptions options_;
    NodeCounts defaultGrid_;
    std::unique_ptr<RunFieldAverage> average_;
};

}  // namespace cli
