#pragma once
/// The `field` command of both tools: the velocity on a grid, written as CSV and/or VTK.

#include <functional>
#include <string>

#include "cli/common/Tool.h"
#include "core/FlowRegion.h"

namespace cli {

struct FieldOptions {
    std::string in;    ///< vortex file
    std::string grid;  ///< "NX,NY"
    std::string step;  ///< node spacing, m
    std::string csv, vtk;
};

/// Adds the field command and its options; `area` names what the grid spans ("room").
CLI::App* AddFieldCommand(Tool& tool, FieldOptions& options, const std::string& area);

/// The grid over the region that the options ask for: NX,NY nodes ("NX,NY" in `grid`, named
/// `gridOption` in messages), or nodes `step` apart when that is given. UsageError for a grid
/// that cannot be made.
GridSpec ChosenGrid(const std::string& grid, const std::string& step, const FlowRegion& region,
                    const std::string& gridOption = "--grid");

/// Samples the flow on the grid over the region that the options ask for (NX x NY nodes, or
/// Step apart; 101 x 101 by default), with a progress line and Ctrl-C, and writes the files (CSV
/// on standard output when no file is named). UsageError for bad options, before any work.
int FieldCommand(const FieldOptions& options, const std::string& title, const FlowRegion& region);

}  // namespace cli
