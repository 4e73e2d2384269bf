#pragma once
/// The `field` command of both tools: the velocity on a grid, written as CSV and/or VTK.

#include <functional>
#include <string>

#include "core/VelocityGrid.h"

namespace cli {

struct FieldOptions {
    std::string grid;  ///< "NX,NY"
    std::string step;  ///< node spacing, m
    std::string csv, vtk;
};

/// Samples the flow on the grid the options ask for (NX x NY nodes, or Step apart; by default
/// `defaultCounts`), with a progress line and Ctrl-C, and writes the files (CSV on standard
/// output when no file is named). `makeGrid` turns counts or a step into the grid over the
/// region. UsageError for bad options, before any work.
int FieldCommand(const FieldOptions& options, const std::string& title,
                 const std::function<GridSpec(int64_t NX, int64_t NY)>& gridByCounts,
                 const std::function<GridSpec(Extended step)>& gridByStep, const FlowProbe& probe,
                 const std::vector<std::string>& inputs);

}  // namespace cli
