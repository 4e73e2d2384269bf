#include "cli/common/FieldExport.h"

#include <omp.h>

#include <iostream>
#include <stdexcept>

#include "cli/common/CliCommon.h"
#include "core/BinaryIO.h"
#include "core/FaultFlags.h"

namespace cli {

int FieldCommand(const FieldOptions& o, const std::string& title,
                 const std::function<GridSpec(int64_t, int64_t)>& gridByCounts,
                 const std::function<GridSpec(Extended)>& gridByStep, const FlowProbe& probe,
                 const std::vector<std::string>& inputs) {
    if (!o.grid.empty() && !o.step.empty()) throw UsageError("give --grid or --step, not both");
    std::vector<std::filesystem::path> in(inputs.begin(), inputs.end());
    if (!o.csv.empty()) CheckOutputPlace("--csv", o.csv, in);
    if (!o.vtk.empty()) CheckOutputPlace("--vtk", o.vtk, in);
    if (!o.csv.empty() && !o.vtk.empty() && SameFile(o.csv, o.vtk))
        throw UsageError("--csv and --vtk name the same file");
    GridSpec grid;
    try {
        if (!o.step.empty()) {
            grid = gridByStep(ParseReal(o.step));
        } else {
            int64_t nx = 101, ny = 101;
            if (!o.grid.empty()) {
                const size_t comma = o.grid.find(',');
                if (comma == std::string::npos || o.grid.find(',', comma + 1) != std::string::npos)
                    throw UsageError("--grid takes NX,NY");
                nx = ParseInteger(o.grid.substr(0, comma));
                ny = ParseInteger(o.grid.substr(comma + 1));
            }
            grid = gridByCounts(nx, ny);
        }
    } catch (const std::invalid_argument& e) {
        throw UsageError(std::string("сетка: ") + e.what());
    }

    ProgressLine progress;
    bool complete = true;
    ClearFaults();
    const VelocityGridField field = SampleVelocityGrid(
        grid, probe, omp_get_max_threads(),
        [&](int64_t done, int64_t total) {
            progress.Show("узлов " + std::to_string(done) + " из " + std::to_string(total));
            return !Interrupted();
        },
        &complete);
    progress.Finish();
    ThrowIfFaulted();
    if (!complete) return kExitInterrupted;
    if (!o.csv.empty()) WriteTextFile(o.csv, VelocityGridCsv(field));
    if (!o.vtk.empty()) WriteTextFile(o.vtk, VelocityGridVtk(field, title));
    if (o.csv.empty() && o.vtk.empty()) std::cout << VelocityGridCsv(field);
    return kExitOk;
}

}  // namespace cli
