// What the averages with error bars cost: the default runs with and without the time-averaged
// field (the tools' default grids, window and sampling), and twenty dust replicas on the cores
// against one replica on one thread. Measured side by side in one run; the averaged runs must end
// in the same state as the plain ones.
//
// Usage: bench_averages [--quick]

#include <omp.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "BenchSupport.h"
#include "core/TimeAverage.h"
#include "roomflow/engine/RoomField.h"
#include "shelterflow/engine/DustReplicas.h"
#include "shelterflow/engine/ShelterField.h"

namespace {

/// Samples the field after every step, as the tools' --average-out does.
class Averaging : public RunObserver {
  public:
    Averaging(std::function<double()> now, std::unique_ptr<RunFieldAverage> average)
        : now_(std::move(now)), average_(std::move(average)) {}
    void AfterStep() override { average_->AfterStep(now_()); }
    int64_t Samples() const { return average_->Averager().Samples(); }

  private:
    std::function<double()> now_;
    std::unique_ptr<RunFieldAverage> average_;
};

constexpr int kEvery = 5;  // as the tools sample by default

/// The room's default run to `maxTime`, averaged over its second half on the 26 x 16 grid when
/// asked; returns the seconds.
double RoomRun(RoomEngine& e, double maxTime, bool average, int64_t* samples) {
    e.BuildArea();
    std::unique_ptr<Averaging> observer;
    if (average) {
        const FlowRegion region = RoomFlowRegion(e);
        observer = std::make_unique<Averaging>(
            [&e] { return e.CurTime; }, std::make_unique<RunFieldAverage>(
                                            region.GridByCounts(26, 16), region.Probe, maxTime / 2,
                                            maxTime, 0.005, kEvery, omp_get_max_threads()));
        e.Observer = observer.get();
    }
    const auto t0 = bench::Clock::now();
    e.Run(1400, 0, 0.005, maxTime, 0);
    const double s = bench::Seconds(t0);
    e.Observer = nullptr;
    if (observer && samples) *samples = observer->Samples();
    return s;
}

double ShelterRun(ShelterEngine& e, double maxTime, bool average, int64_t* samples) {
    e.BuildArea();
    std::unique_ptr<Averaging> observer;
    if (average) {
        const FlowRegion region = ShelterFlowRegion(e);
        observer =
            std::make_unique<Averaging>([&e] { return static_cast<double>(e.CurTime); },
                                        std::make_unique<RunFieldAverage>(
                                            region.GridByCounts(21, 15), region.Probe, maxTime / 2,
                                            maxTime, 0.005, kEvery, omp_get_max_threads()));
        e.Observer = observer.get();
    }
    const auto t0 = bench::Clock::now();
    e.Run(400, 0, 0.005L, maxTime, 0);
    const double s = bench::Seconds(t0);
    e.Observer = nullptr;
    if (observer && samples) *samples = observer->Samples();
    return s;
}

/// Best of `repeats` plain and averaged runs, alternated so that both meet the same load.
template <class Engine, class RunFn>
void CompareAveraging(const char* name, double maxTime, int repeats, RunFn run) {
    double plain = 1e300, averaged = 1e300;
    int64_t samples = 0;
    bool same = true;
    for (int k = 0; k < repeats; ++k) {
        Engine a, b;
        plain = std::min(plain, run(a, maxTime, false, nullptr));
        averaged = std::min(averaged, run(b, maxTime, true, &samples));
        same = same && bench::SameState(a, b);
    }
    std::printf(
        "%-8s run to %.2f s: plain %.3f s, averaged %.3f s (%lld samples): overhead "
        "%.1f %%, states %s\n",
        name, maxTime, plain, averaged, static_cast<long long>(samples),
        100 * (averaged / plain - 1), same ? "identical" : "DIFFERENT");
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is measured
    const int repeats = quick ? 1 : 3;
    std::printf("threads: %d\n", omp_get_max_threads());
    CompareAveraging<RoomEngine>("room", quick ? 0.3 : 1.0, repeats, RoomRun);
    CompareAveraging<ShelterEngine>("shelter", quick ? 0.3 : 1.0, repeats, ShelterRun);

    // Dust replicas on the default shelter flow of 1 s, frozen: one replica on one thread against
    // twenty on all threads.
    ShelterEngine e;
    e.BuildArea();
    e.Run(400, 0, 0.005L, quick ? 0.3L : 1.0L, 0);
    e.Dust.DrainLimit = shelter::kDefaultDrainLimit;  // as the tools and the window bound it
    shelter::ReplicaRun settings;
    std::vector<shelter::ReplicaResult> results;
    settings.threads = 1;
    const double one =
        bench::BestSeconds(repeats, [&] { shelter::RunDustReplicas(e, 0, 1, settings, results); });
    const int count = quick ? 4 : 20;
    settings.threads = omp_get_max_threads();
    const double many =
        bench::BestSeconds(1, [&] { shelter::RunDustReplicas(e, 0, count, settings, results); });
    const shelter::ReplicaSummary s = shelter::SummariseReplicas(results);
    std::printf(
        "replicas: one on one thread %.3f s, %d on %d threads %.3f s: %.2f x one "
        "(output concentration %.4g +- %.2g kg/m3)\n",
        one, count, settings.threads, many, many / one, s.OutConcentration.Mean,
        s.OutConcentration.HalfWidth95);
    // The same replicas on one thread: what the threads gain, apart from how much more the other
    // replicas cost than replica 0 (their dust stays longer in the air, or less long).
    settings.threads = 1;
    const double serial =
        bench::BestSeconds(1, [&] { shelter::RunDustReplicas(e, 0, count, settings, results); });
    std::printf(
        "          the %d on one thread %.3f s (%.2f x one): %d threads run them %.2f x as fast\n",
        count, serial, serial / one, omp_get_max_threads(), serial / many);
    return 0;
}
