/*
 * Keeps one running average across a window's runs: Begin drops, extends or creates it, and
 * AfterStep feeds it while sampling is on. Check touches no state, so a run can be refused before
 * Begin drops the old averages.
 */
#include "platform/WindowAveraging.h"

#include "core/RunControl.h"
#include "core/RunTexts.h"

void WindowAveraging::Check(bool on, std::optional<double> from, const Run& run) {
    if (on && from && !WindowStartsInRun(*from, run.End, run.Dt))
        throw InvalidInput("Осреднение поля: " + AveragingWindowAfterRunText(run.End));
}

void WindowAveraging::Begin(bool on, std::optional<double> from, const Run& run,
                            const GridSpec& grid, const FlowProbe& probe, int threads) {
    if (!run.Continuing) average_.reset();
    sampling_ = on;
    if (!on) return;
    // Only a Continue arrives here with averages; they keep their own settings, and `from`,
    // `grid`, `probe` and `threads` go unused.
    if (average_) {
        average_->ExtendWindow(run.Start, run.End, run.Dt);
        return;
    }
    const double start = from.value_or(DefaultWindowStart(run.Start, run.End));
    // A start before the run's own is raised to it: 2 for a run from 5 to 10 becomes 5.
    average_ = std::make_unique<RunFieldAverage>(grid, probe, std::max(start, run.Start), run.End,
                                                 run.Dt, RunFieldAverage::kDefaultEvery, threads);
}

void WindowAveraging::AfterStep(double time) {
    if (sampling_ && average_) average_->AfterStep(time);
}

void WindowAveraging::Reset() {
    average_.reset();
    sampling_ = false;
}

bool WindowAveraging::HasSamples() const {
    return average_ && average_->Averager().Samples() > 0;
}

AveragedField WindowAveraging::Result() const {
    return average_ ? average_->Averager().Result() : AveragedField{};
}
