/*
 * Turns the --average options of a run command into averages of the field, written to a file or
 * standard output. The constructor checks what it can before the run, Begin settles the window,
 * grid and sampling step and creates the averager, AfterStep passes it the time of each step, and
 * Finish writes its result. The averager pointer links these calls: while it is null, AfterStep
 * and Finish do nothing, so Begin has to come before them.
 */
#include "cli/common/RunAverage.h"

#include <cmath>
#include <iostream>

#include "cli/common/CliCommon.h"
#include "cli/common/FieldExport.h"
#include "cli/common/OptionValues.h"
#include "core/DecimalText.h"
#include "core/NumberText.h"
#include "core/RunTexts.h"

namespace cli {

// Values are bound as text, so an empty string later means the option was not given and its
// default applies. CLI11 keeps references to the fields of `o`, which must therefore outlive the
// parsing.
void AddAverageOptions(CLI::App* run, AverageOptions& o, const std::string& area,
                       NodeCounts defaultGrid) {
    TakesOutputFile(run->add_option(
        "--average-out", o.out,
        "average the field over the run and write it here (.vtk: VTK, else and for - (standard "
        "output): CSV x,y,mean_u,mean_v,mean_speed,rms_u,rms_v,intensity,error_u,error_v,inside)"));
    run->add_option("--average-grid", o.grid,
                    "NX,NY nodes over the " + area + " for the averages (default " +
                        std::to_string(defaultGrid.NX) + "," + std::to_string(defaultGrid.NY) + ")")
        ->type_name("NX,NY");
    TakesReal(run->add_option("--average-from", o.from,
                              "time the averaging window starts, s (default: the run's second "
                              "half)"));
    TakesInteger(run->add_option("--average-every", o.every,
                                 "sample the field after every N-th step of the window (default " +
                                     std::to_string(RunFieldAverage::kDefaultEvery) + ")"));
}

RunAveraging::RunAveraging(const AverageOptions& o, NodeCounts defaultGrid,
                           const std::vector<std::filesystem::path>& inputs,
                           const std::vector<std::filesystem::path>& outputs)
    : options_(o), defaultGrid_(defaultGrid) {
    // Without an output the other options would have no effect, so giving one of them alone is an
    // error.
    if (o.out.empty()) {
        if (!o.grid.empty() || !o.from.empty() || !o.every.empty())
            throw UsageError(
                "--average-grid, --average-from и --average-every: нужен также --average-out");
        return;
    }
    CheckOutputPlace("--average-out", o.out, inputs);
    // Empty paths are skipped; an output sharing this file would overwrite the averages or be
    // overwritten by them.
    for (const std::filesystem::path& other : outputs)
        if (!other.empty() && SameFile(o.out, other))
            throw UsageError("--average-out: тот же файл, что и другой вывод: " + other.string());
    // 1 samples after every step of the window; 0 and negative numbers are refused here, before
    // Begin parses the value again.
    if (!o.every.empty() && ParseInteger(o.every, "--average-every") < 1)
        throw UsageError("--average-every: должно быть не меньше 1");
}

void RunAveraging::Begin(const FlowRegion& region, double start, double end, double dt,
                         int threads) {
    if (!Active()) return;
    const double from = options_.from.empty() ? DefaultWindowStart(start, end)
                                              : ParseDouble(options_.from, "--average-from");
    // Tested before the clamp below, on the start as asked for.
    if (!WindowStartsInRun(from, end, dt))
        throw UsageError("--average-from: " + AveragingWindowAfterRunText(end));
    const GridSpec grid = options_.grid.empty()
                              ? region.GridByCounts(defaultGrid_)
                              : ChosenGrid(options_.grid, "", region, "--average-grid");
    const int every = options_.every.empty() ? RunFieldAverage::kDefaultEvery
                                             : ParseInteger(options_.every, "--average-every");
    // A start before the run's own is moved up to it: for a run from 10 to 20 s, --average-from 4
    // gives a window from 10.
    average_ = std::make_unique<RunFieldAverage>(grid, region.Probe, std::max(from, start), end, dt,
                                                 every, threads);
}

void RunAveraging::AfterStep(double time) {
    if (average_) average_->AfterStep(time);
}

void RunAveraging::Finish(const std::string& title) const {
    if (!average_) return;
    const AveragedField field = average_->Averager().Result();
    // The comparison is case-sensitive, so a name ending in .VTK gets CSV, as does "-", which has
    // no extension.
    const bool vtk = std::filesystem::path(options_.out).extension() == ".vtk";
    WriteTextFile(options_.out, vtk ? AveragedFieldVtk(field, title) : AveragedFieldCsv(field));
    // Quiet drops only the note; the averages are already written.
    if (Quiet()) return;
    std::cerr << "осреднено по " << field.Samples << " моментам, "
              << numtext::FormatFixed(field.From, 3, 7) << " … "
              << numtext::FormatFixed(field.To, 3, 7) << " с\n";
}

}  // namespace cli
