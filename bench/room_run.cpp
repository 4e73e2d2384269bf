// The room flow's default run on the literal path (elimination of the restored matrix at every
// step, one thread, one velocity call per component) and on the fast path (factor-once solve,
// shared velocity sums, parallel loops), side by side; a continuation of 2000 steps; and the
// convection throughput of the engine's velocity sums against a bare loop of the same kernel
// arithmetic (the engine counts every ordered pair, although it forms the kernel of a pair of
// free vortices once for both directions).
//
// The default run takes the two paths step by step in turn, so that a drift in the host's speed
// meets both alike.
//
// Usage: bench_room_run [--quick]   (--quick: 0.2 s instead of 1 s, 200 continuation steps)

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/Kernels.h"
#include "core/Threads.h"
#include "roomflow/engine/RoomEngine.h"

namespace {

using bench::BestSeconds;
using bench::Clock;
using bench::SameState;
using bench::Seconds;

/// Runs `steps` steps (or to the end time) and returns the seconds taken.
double TimedRun(RoomEngine& e, int maxFree, int freeCount, double maxTime, double start,
                int steps = 0) {
    StopAfterSteps limit(e.StopFlag, steps);
    e.Observer = steps > 0 ? &limit : nullptr;
    const auto t0 = Clock::now();
    e.Run(maxFree, freeCount, 0.005, maxTime, start);
    const double s = Seconds(t0);
    e.Observer = nullptr;
    return s;
}

/// Runs both engines from their initial state to maxTime, a step of one and then the same step
/// of the other, adding up each one's time: the host's speed drifts over seconds, and so both
/// paths meet the same drift.
void SideBySideRun(RoomEngine& a, RoomEngine& b, int maxFree, double maxTime, double& secondsA,
                   double& secondsB) {
    auto timed = [](double& total, auto&& fn) {
        const auto t0 = Clock::now();
        const bool more = fn();
        total += Seconds(t0);
        return more;
    };
    timed(secondsA, [&] { return a.BeginRun(maxFree, 0, 0.005, maxTime, 0), true; });
    timed(secondsB, [&] { return b.BeginRun(maxFree, 0, 0.005, maxTime, 0), true; });
    for (bool moreA = true, moreB = true; moreA || moreB;) {
        if (moreA) moreA = timed(secondsA, [&] { return a.Step(); });
        if (moreB) moreB = timed(secondsB, [&] { return b.Step(); });
    }
    timed(secondsA, [&] { return a.EndRun(), true; });
    timed(secondsB, [&] { return b.EndRun(), true; });
}

inline double Rounded(Extended v) {
    return static_cast<double>(v);
}

/// Pairs per second of a plain loop over all pairs (free vortex, other vortex) with the smoothed
/// kernel's arithmetic written out as the velocity sum defines it: the distance with its square
/// root, the core test, the bare or the core kernel for both components, the double roundings
/// and the running sums; nothing else (no fault checks, no shortcuts). With `farFieldOnly`, the
/// bare kernel alone for every pair: a lower bound of the work.
double BareLoopPairsPerSecond(const RoomEngine& e, int threads, bool farFieldOnly) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount, count = N + M;
    const room::TVortex* v = e.Vortexes.data();
    const Extended delta = static_cast<Extended>(e.H) / 2;
    std::vector<double> sums(M);
    const double s = BestSeconds(3, [&] {
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8)
        for (int k = 0; k < M; ++k) {
            const TRealPoint p = v[N + k].P;
            double su = 0, sv = 0;
            for (int i = 0; i < count; ++i) {
                if (i == N + k) continue;
                const Extended dx = p.X - v[i].P.X, dy = p.Y - v[i].P.Y;
                const Extended r2 = dx * dx + dy * dy;
                double tu, tv;
                if (farFieldOnly) {
                    const Extended den = r2 * kTwoPi;
                    tu = Rounded(Rounded(-dy / den) * static_cast<Extended>(v[i].Gamma));
                    tv = Rounded(Rounded(dx / den) * static_cast<Extended>(v[i].Gamma));
                } else {
                    const double r = Rounded(std::sqrt(r2));
                    if (r >= delta - kVortexSelfDistance) {
                        const Extended den = r2 * kTwoPi;
                        tu = Rounded(Rounded(-dy / den) * static_cast<Extended>(v[i].Gamma));
                        tv = Rounded(Rounded(dx / den) * static_cast<Extended>(v[i].Gamma));
                    } else if (r < kVortexSelfDistance) {
                        tu = tv = 0;
                    } else {
                        const double ratio = Rounded(delta / r);
                        const Extended mx = ratio * dx, my = ratio * dy;
                        const Extended den = (mx * mx + my * my) * kTwoPi;
                        tu = Rounded(Rounded(-my / den) * static_cast<Extended>(v[i].Gamma) * r /
                                     delta);
                        tv = Rounded(Rounded(mx / den) * static_cast<Extended>(v[i].Gamma) * r /
                                     delta);
                    }
                }
                su = Rounded(su + static_cast<Extended>(tu));
                sv = Rounded(sv + static_cast<Extended>(tv));
            }
            sums[k] = su + sv;
        }
    });
    return static_cast<double>(M) * (count - 1) / s;
}

/// The engine's velocity sums for every free vortex, on `threads` threads: as the run forms them
/// (each pair of free vortices once for both directions), or one free vortex at a time.
double EnginePairsPerSecond(const RoomEngine& e, int threads, bool pairwise) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount;
    std::vector<VelocityXY> out(M);
    const std::span<const room::TVortex> all(e.Vortexes.data(), static_cast<size_t>(N + M));
    const double s = BestSeconds(3, [&] {
        if (pairwise) {
            room::FreeVortexVelocities(all, N, e.H, out, threads);
            return;
        }
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8)
        for (int k = 0; k < M; ++k)
            out[k] = room::VelocityXYAt(all, e.H, e.Vortexes[N + k].P, N + k);
    });
    return static_cast<double>(M) * (N + M - 1) / s;
}

}  // namespace

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double endTime = quick ? 0.2 : 1.0;
    const int continuation = quick ? 200 : 2000;
    const int threads = omp_get_max_threads();
    std::printf("threads: %d\n", threads);

    RoomEngine literal, fast;
    literal.LiteralPath = true;
    literal.BuildArea();
    fast.BuildArea();
    double tLiteral = 0, tFast = 0;
    SideBySideRun(literal, fast, 1400, endTime, tLiteral, tFast);
    const bool same = SameState(literal, fast);
    std::printf("default run to %.1f s (%d free vortices at the end):\n", endTime,
                fast.FreeVortexCount);
    std::printf(
        "  literal path  %8.3f s\n  fast path     %8.3f s\n  ratio         %8.1f   final "
        "states %s\n",
        tLiteral, tFast, tLiteral / tFast, same ? "identical" : "DIFFER");

    // The continuation: the fast path for all its steps, the literal path for the first 50 of
    // them from the same state (its per-step cost is steady once the vortex count is).
    const int literalSteps = 50;
    const double tFastFirst =
        TimedRun(fast, 1400, fast.FreeVortexCount, 1e9, fast.CurTime, literalSteps);
    const double tLitFirst =
        TimedRun(literal, 1400, literal.FreeVortexCount, 1e9, literal.CurTime, literalSteps);
    const bool sameAfter = SameState(literal, fast);
    const double tFastRest =
        TimedRun(fast, 1400, fast.FreeVortexCount, 1e9, fast.CurTime, continuation - literalSteps);
    std::printf(
        "continuation of %d steps on the fast path: %.3f s (%.2f ms/step), %d free vortices\n",
        continuation, tFastFirst + tFastRest, (tFastFirst + tFastRest) / continuation * 1e3,
        fast.FreeVortexCount);
    std::printf(
        "  its first %d steps: literal %.2f ms/step, fast %.2f ms/step, ratio %.1f, states %s\n",
        literalSteps, tLitFirst / literalSteps * 1e3, tFastFirst / literalSteps * 1e3,
        tLitFirst / tFastFirst, sameAfter ? "identical" : "DIFFER");

    // Convection throughput on the state reached, in vortex pairs (both velocity components of
    // one free vortex from one other vortex) per second per core, best of three passes each.
    std::printf("convection throughput on the final state, million pairs/s per core:\n");
    for (int t : {1, threads}) {
        const double bare = BareLoopPairsPerSecond(fast, t, false) / t;
        const double farField = BareLoopPairsPerSecond(fast, t, true) / t;
        const double oneByOne = EnginePairsPerSecond(fast, t, false) / t;
        const double engine = EnginePairsPerSecond(fast, t, true) / t;
        std::printf(
            "  %d thread%s: bare loop of the smoothed kernel %6.1f, far-field kernel alone %6.1f\n"
            "             engine %6.1f (%.0f %% of the bare loop, %.0f %% of the far field); one "
            "vortex at a time %6.1f (%.0f %%)\n",
            t, t == 1 ? " " : "s", bare / 1e6, farField / 1e6, engine / 1e6, 100 * engine / bare,
            100 * engine / farField, oneByOne / 1e6, 100 * oneByOne / bare);
    }
    return same && sameAfter ? 0 : 1;
}
