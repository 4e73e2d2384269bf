// The shelter flow's default run and its run with the cylinder, each on the literal path
// (elimination of the restored matrix at every step, one thread, one velocity call per component)
// and on the fast path (factor-once solve, both components from one pass, pairwise sums, parallel
// loops), side by side; and the convection throughput of the engine's velocity sums against a
// bare loop of the same kernel arithmetic.
//
// Each run takes the two paths step by step in turn, so that a drift in the host's speed meets
// both alike.
//
// Usage: bench_shelter_run [--quick]   (--quick: 0.25 s of simulated time instead of 1 s)

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Kernels.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool SameBits(Extended a, Extended b) {
    return std::memcmp(&a, &b, 10) == 0;
}

/// Vortices, circulations, densities, time and angle, compared bit for bit.
bool SameState(const ShelterEngine& a, const ShelterEngine& b) {
    if (a.FreeVortexCount != b.FreeVortexCount || !SameBits(a.CurTime, b.CurTime) ||
        !SameBits(a.CylinderAngle, b.CylinderAngle))
        return false;
    for (int i = 0; i < a.FixedVortexCount + a.FreeVortexCount; ++i) {
        const shelter::TVortex &x = a.Vortexes[i], &y = b.Vortexes[i];
        if (!SameBits(x.P.X, y.P.X) || !SameBits(x.P.Y, y.P.Y) || !SameBits(x.Gamma, y.Gamma))
            return false;
    }
    for (int k = 0; k < a.EdgeElementCount; ++k)
        if (!SameBits(a.EdgeElements[k].Sigma, b.EdgeElements[k].Sigma)) return false;
    return true;
}

/// Runs both engines from their initial state to maxTime, a step of one and then the same step
/// of the other, adding up each one's time.
void SideBySideRun(ShelterEngine& a, ShelterEngine& b, int maxFree, Extended maxTime,
                   double& secondsA, double& secondsB) {
    auto timed = [](double& total, auto&& fn) {
        const auto t0 = Clock::now();
        const bool more = fn();
        total += Seconds(t0);
        return more;
    };
    timed(secondsA, [&] { return a.BeginRun(maxFree, 0, 0.005L, maxTime, 0), true; });
    timed(secondsB, [&] { return b.BeginRun(maxFree, 0, 0.005L, maxTime, 0), true; });
    for (bool moreA = true, moreB = true; moreA || moreB;) {
        if (moreA) moreA = timed(secondsA, [&] { return a.Step(); });
        if (moreB) moreB = timed(secondsB, [&] { return b.Step(); });
    }
    timed(secondsA, [&] { return a.EndRun(), true; });
    timed(secondsB, [&] { return b.EndRun(), true; });
}

/// Best of `repeats` timings of fn(), in seconds.
template <class Fn>
double BestSeconds(int repeats, const Fn& fn) {
    double best = 1e300;
    for (int rep = 0; rep < repeats; ++rep) {
        const auto t0 = Clock::now();
        fn();
        best = std::min(best, Seconds(t0));
    }
    return best;
}

/// Pairs per second of a plain loop over all pairs (free vortex, other vortex) with the smoothed
/// kernel's arithmetic written out as the velocity sum defines it: the distance with its square
/// root, the core test, the bare or the core kernel for both components and the running sums;
/// nothing else (no fault checks, no shortcuts, no cylinder).
double BareLoopPairsPerSecond(const ShelterEngine& e, int threads) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount, count = N + M;
    const shelter::TVortex* v = e.Vortexes.data();
    const Extended delta = e.H / 2;
    std::vector<Extended> sums(M);
    const double s = BestSeconds(3, [&] {
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8)
        for (int k = 0; k < M; ++k) {
            const TRealPoint p = v[N + k].P;
            Extended su = 0, sv = 0;
            for (int i = 0; i < count; ++i) {
                const Extended dx = p.X - v[i].P.X, dy = p.Y - v[i].P.Y;
                const Extended r = std::sqrt(dx * dx + dy * dy);
                Extended tu, tv;
                if (r >= delta - kVortexSelfDistance) {
                    const Extended den = (dx * dx + dy * dy) * kTwoPi;
                    tu = -dy / den * v[i].Gamma;
                    tv = dx / den * v[i].Gamma;
                } else if (r < kVortexSelfDistance) {
                    tu = tv = 0;
                } else {
                    const Extended ratio = delta / r;
                    const Extended mx = ratio * dx, my = ratio * dy;
                    const Extended den = (mx * mx + my * my) * kTwoPi;
                    tu = -my / den * v[i].Gamma * r / delta;
                    tv = mx / den * v[i].Gamma * r / delta;
                }
                su = su + tu;
                sv = sv + tv;
            }
            sums[k] = su + sv;
        }
    });
    return static_cast<double>(M) * count / s;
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
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Extended endTime = quick ? 0.25L : 1.0L;
    const int threads = omp_get_max_threads();
    std::printf("threads: %d\n", threads);

    bool allSame = true;
    ShelterEngine engines[2][2];  // [cylinder][fast]
    for (bool cylinder : {false, true}) {
        ShelterEngine &literal = engines[cylinder][0], &fast = engines[cylinder][1];
        literal.LiteralPath = true;
        for (ShelterEngine* e : {&literal, &fast}) {
            if (!cylinder) continue;
            e->AreaWithCylinder = true;
            e->WallRibs[kFG].Speed = -0.25L;  // the cylinder's suction let in through FG
        }
        double tLiteral = 0, tFast = 0;
        SideBySideRun(literal, fast, 400, endTime, tLiteral, tFast);
        const bool same = SameState(literal, fast);
        allSame &= same;
        std::printf("%s run to %.2f s (%d unknowns, %d free vortices at the end):\n",
                    cylinder ? "cylinder" : "default ", static_cast<double>(endTime),
                    fast.FixedVortexCount + fast.EdgeElementCount + 1, fast.FreeVortexCount);
        std::printf(
            "  literal path  %8.3f s\n  fast path     %8.3f s\n  ratio         %8.1f   final "
            "states %s\n",
            tLiteral, tFast, tLiteral / tFast, same ? "identical" : "DIFFER");
    }

    // Convection throughput on the default run's final state, in vortex pairs (both velocity
    // components at one free vortex from one other vortex) per second per core, best of three.
    const ShelterEngine& finalState = engines[0][1];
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
