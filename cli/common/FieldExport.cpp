/*
 * Registers the field command and runs it: the option texts are checked against each other, turned
 * into a grid over the region, sampled with a progress line and written as CSV, VTK or both.
 * Everything that can be refused about the options is refused before the sampling starts. The
 * sampling's fault state is cleared before and tested after, and an interrupted run leaves with
 * its own exit code and no output.
 */
#include "cli/common/FieldExport.h"

#include <omp.h>

#include <iostream>
#include <stdexcept>

#include "cli/common/CliCommon.h"
#include "cli/common/OptionValues.h"
#include "core/BinaryIO.h"
#include "core/FaultFlags.h"

namespace cli {

CLI::App* AddFieldCommand(Tool& tool, FieldOptions& o, const std::string& area) {
    CLI::App* command =
        tool.AddCommand("field", "the velocity on a grid of nodes, as CSV and/or VTK");
    TakesInputFile(command->add_option("--in", o.in, "vortex file (- reads standard input)"));
    command->add_option("--grid", o.grid, "NX,NY nodes over the " + area + " (default 101,101)")
        ->type_name("NX,NY");
    TakesReal(command->add_option("--step", o.step, "nodes this far apart, m, instead of --grid"));
    TakesOutputFile(command->add_option(
        "--csv", o.csv,
        "CSV file (x,y,u,v,speed,inside; m, m/s; - or neither file: standard output)"));
    TakesOutputFile(command->add_option(
        "--vtk", o.vtk, "legacy VTK structured-points file (- writes standard output)"));
    return command;
}

// A non-empty `step` wins and `grid` is then not looked at; the caller rules out both being given.
GridSpec ChosenGrid(const std::string& grid, const std::string& step, const FlowRegion& region,
                    const std::string& gridOption) {
    try {
        if (!step.empty()) return region.GridByStep(ParseReal(step, "--step"));
        const size_t comma = grid.find(',');
        // Exactly one comma is accepted: "101,51" splits into 101 and 51, while "101" and "1,2,3"
        // are refused.
        if (comma == std::string::npos || grid.find(',', comma + 1) != std::string::npos)
            throw UsageError(gridOption + ": нужно NX,NY, не '" + grid + "'");
        return region.GridByCounts(ParseInteger(grid.substr(0, comma), gridOption),
                                   ParseInteger(grid.substr(comma + 1), gridOption));
    } catch (const std::invalid_argument& e) {
        // The region and the parsers do not know which option they serve, so its name is put in
        // front here.
        throw UsageError((step.empty() ? gridOption : "--step") + ": " + e.what());
    }
}

int FieldCommand(const FieldOptions& o, const std::string& title, const FlowRegion& region) {
    if (!o.grid.empty() && !o.step.empty())
        throw UsageError("--grid и --step: задайте одно из двух");
    const std::vector<std::filesystem::path> in = {o.in};
    if (!o.csv.empty()) CheckOutputPlace("--csv", o.csv, in);
    if (!o.vtk.empty()) CheckOutputPlace("--vtk", o.vtk, in);
    if (!o.csv.empty() && !o.vtk.empty() && SameFile(o.csv, o.vtk))
        throw UsageError("--csv и --vtk: один и тот же файл; выберите два");
    const GridSpec grid = ChosenGrid(o.grid.empty() ? "101,101" : o.grid, o.step, region);

    ProgressLine progress;
    bool complete = true;
    // Faults left from earlier work would otherwise be blamed on this sampling by ThrowIfFaulted
    // below.
    ClearFaults();
    const VelocityGridField field = region.Sample(
        grid, omp_get_max_threads(),
        [&](int64_t done, int64_t total) {
            progress.Show("узлов " + std::to_string(done) + " из " + std::to_string(total));
            return !Interrupted();
        },
        &complete);
    // The progress line is ended before a fault can throw, so that the error message starts on a
    // line of its own.
    progress.Finish();
    ThrowIfFaulted();
    // A partly sampled field is dropped here, before a file is opened for it.
    if (!complete) return kExitInterrupted;
    if (!o.csv.empty()) WriteTextFile(o.csv, VelocityGridCsv(field));
    if (!o.vtk.empty()) WriteTextFile(o.vtk, VelocityGridVtk(field, title));
    if (o.csv.empty() && o.vtk.empty()) std::cout << VelocityGridCsv(field);
    return kExitOk;
}

}  // namespace cli
