// The shelter flow's default run and its run with the cylinder, each on the literal path
// (elimination of the restored matrix at every step, one thread, one velocity call per component)
// and on the fast path (factor-once solve, both components from one pass, pairwise sums, parallel
// loops), side by side; the cylinder run in the sound and the classic model side by side; and the
// convection throughput of the engine's velocity sums against a
// bare loop of the same kernel arithmetic.
//
// The two paths run whole runs in turn, three rounds, and the best time of each is taken, so that
// a drift in the host's speed meets both alike. (Taking them step by step in turn let the fast
// path's threads fall asleep during every literal step, and waking them cost more than a step's
// sums; a real run keeps them busy from one step to the next.)
//
// Usage: bench_shelter_run [--quick]   (--quick: 0.25 s of simulated time instead of 1 s)

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/Kernels.h"
#include "core/Threads.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace {

using bench::BestSeconds;
using bench::Clock;
using bench::SameState;
using bench::Seconds;

/// A fresh engine as the run needs it: the literal or the fast path, with or without the
/// cylinder.
void Prepare(ShelterEngine& e, bool literal, bool cylinder) {
    e.LiteralPath = literal;
    if (!cylinder) return;
    e.AreaWithCylinder = true;
    e.WallRibs[kFG].Speed = -0.25L;  // the cylinder's suction let in through FG
}

/// Whole runs from the initial state to maxTime, two set-ups in turn for `rounds` rounds; the
/// best time of each. The engines keep the state of their last run.
template <class SetUp>
void AlternatingRuns(std::unique_ptr<ShelterEngine> (&engines)[2], const SetUp& setUp, int maxFree,
                     Extended maxTime, int rounds, double (&seconds)[2]) {
    seconds[0] = seconds[1] = 1e300;
    for (int round = 0; round < rounds; ++round)
        for (int which : {0, 1}) {
            engines[which] = std::make_unique<ShelterEngine>();
            ShelterEngine& e = *engines[which];
            setUp(e, which);
            const auto t0 = Clock::now();
            e.Run(maxFree, 0, 0.005L, maxTime, 0);
            seconds[which] = std::min(seconds[which], Seconds(t0));
        }
}

/// Pairs per second of the bare loop over all pairs (free vortex, vortex).
double BareLoopPairsPerSecond(const ShelterEngine& e, int threads) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount;
    std::vector<TRealPoint> free(M);
    for (int k = 0; k < M; ++k)
        free[k] = e.Vortexes[N + k].P;
    return bench::ShelterBareLoopPairsPerSecond({e.Vortexes.data(), static_cast<size_t>(N + M)},
                                                e.H, free, threads);
}

/// The engine's velocity sums for every free vortex (without the cylinder's terms), on `threads`
/// threads: as the run forms them, or one free vortex at a time.
double EnginePairsPerSecond(const ShelterEngine& e, int threads, bool pairwise) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount;
    std::vector<shelter::Velocity> out(M);
    const std::span<const shelter::TVortex> all(e.Vortexes.data(), static_cast<size_t>(N + M));
    const double s = BestSeconds(3, [&] {
        if (pairwise) {
            shelter::FreeVortexVelocities(all, N, e.H, nullptr, out, threads);
            return;
        }
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8)
        for (int k = 0; k < M; ++k)
            out[k] = shelter::VelocityXYAt(all, e.H, nullptr, e.Vortexes[N + k].P);
    });
    return static_cast<double>(M) * (N + M) / s;
}

}  // namespace

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Extended endTime = quick ? 0.25L : 1.0L;
    const int threads = omp_get_max_threads();
    std::printf("threads: %d\n", threads);

    bool allSame = true;
    std::unique_ptr<ShelterEngine> engines[2][2];  // [cylinder][fast]
    for (bool cylinder : {false, true}) {
        double t[2];
        AlternatingRuns(
            engines[cylinder],
            [cylinder](ShelterEngine& e, int fast) { Prepare(e, fast == 0, cylinder); }, 400,
            endTime, 3, t);
        const ShelterEngine &literal = *engines[cylinder][0], &fast = *engines[cylinder][1];
        const bool same = SameState(literal, fast);
        allSame &= same;
        std::printf("%s run to %.2f s (%d unknowns, %d free vortices at the end):\n",
                    cylinder ? "cylinder" : "default ", static_cast<double>(endTime),
                    fast.FixedVortexCount + fast.EdgeElementCount + 1, fast.FreeVortexCount);
        std::printf(
            "  literal path  %8.3f s\n  fast path     %8.3f s\n  ratio         %8.1f   final "
            "states %s\n",
            t[0], t[1], t[0] / t[1], same ? "identical" : "DIFFER");
    }

    // The turning cylinder in the sound model builds and factors the system after every turn;
    // the classic model keeps the matrix of the run's start. Both on the fast path.
    {
        std::unique_ptr<ShelterEngine> models[2];
        double t[2];
        AlternatingRuns(
            models,
            [](ShelterEngine& e, int sound) {
                Prepare(e, false, true);
                e.ClassicModel = sound == 0;
            },
            400, endTime, 3, t);
        std::printf(
            "cylinder run, fast path: classic model %.3f s, sound model %.3f s, ratio %.2f "
            "(boundary residual %.1e against %.1e m/s)\n",
            t[0], t[1], t[1] / t[0], static_cast<double>(models[1]->BoundaryResidual().Residual),
            static_cast<double>(models[0]->BoundaryResidual().Residual));
    }

    // Convection throughput on the default run's final state, in vortex pairs (both velocity
    // components at one free vortex from one other vortex) per second per core, best of three.
    const ShelterEngine& finalState = *engines[0][1];
    std::printf("convection throughput on the default final state, million pairs/s per core:\n");
    const std::vector<int> threadCounts =
        threads > 1 ? std::vector<int>{1, threads} : std::vector<int>{1};
    for (int t : threadCounts) {
        const double bare = BareLoopPairsPerSecond(finalState, t) / t;
        const double oneByOne = EnginePairsPerSecond(finalState, t, false) / t;
        const double engine = EnginePairsPerSecond(finalState, t, true) / t;
        std::printf(
            "  %d thread%s: bare loop of the smoothed kernel %6.1f; engine %6.1f (%.0f %%); one "
            "vortex at a time %6.1f (%.0f %%)\n",
            t, t == 1 ? " " : "s", bare / 1e6, engine / 1e6, 100 * engine / bare, oneByOne / 1e6,
            100 * oneByOne / bare);
    }
    return allSame ? 0 : 1;
}
