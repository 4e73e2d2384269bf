// The room flow's default run on the literal path (elimination of the restored matrix at every
// step, one thread, one velocity call per component) and on the fast path (factor-once solve,
// shared velocity sums, parallel loops), side by side; a continuation of 2000 steps; and the
// convection throughput of the engine's velocity sums against a bare loop of the same kernel
// arithmetic.
//
// Usage: bench_room_run [--quick]   (--quick: 0.2 s instead of 1 s, 200 continuation steps)

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Kernels.h"
#include "roomflow/engine/RoomEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

/// Vortices, circulations and time, compared byte for byte.
bool SameState(const RoomEngine& a, const RoomEngine& b) {
    if (a.FreeVortexCount != b.FreeVortexCount || a.CurTime != b.CurTime) return false;
    for (int i = 0; i < a.FixedVortexCount + a.FreeVortexCount; ++i) {
        const room::TVortex &x = a.Vortexes[i], &y = b.Vortexes[i];
        if (std::memcmp(&x.P.X, &y.P.X, 10) || std::memcmp(&x.P.Y, &y.P.Y, 10) ||
            x.Gamma != y.Gamma)
            return false;
    }
    return true;
}

/// Runs `steps` steps (or to the end time) and returns the seconds taken.
class StepLimit : public RoomRunObserver {
  public:
    StepLimit(RoomEngine& e, int steps) : engine_(e), left_(steps) {}
    void AfterStep() override {
        if (--left_ == 0) engine_.StopFlag = true;
    }

  private:
    RoomEngine& engine_;
    int left_;
};

double TimedRun(RoomEngine& e, int maxFree, int freeCount, double maxTime, double start,
                int steps = 0) {
    StepLimit limit(e, steps);
    e.Observer = steps > 0 ? &limit : nullptr;
    const auto t0 = Clock::now();
    e.Run(maxFree, freeCount, 0.005, maxTime, start);
    const double s = Seconds(t0);
    e.Observer = nullptr;
    return s;
}

/// The velocity kernel's arithmetic over all pairs with nothing else: no skip, no core test,
/// no fault check. Returns pairs per second.
double BareLoopPairsPerSecond(const RoomEngine& e, int repeats) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount, count = N + M;
    const room::TVortex* v = e.Vortexes.data();
    double checksum = 0;
    const auto t0 = Clock::now();
    for (int rep = 0; rep < repeats; ++rep) {
        for (int k = 0; k < M; ++k) {
            const TRealPoint p = v[N + k].P;
            double u = 0, w = 0;
            for (int i = 0; i < count; ++i) {
                const Extended dx = p.X - v[i].P.X, dy = p.Y - v[i].P.Y;
                const Extended den = (dx * dx + dy * dy) * kTwoPi;
                u = static_cast<double>(
                    u + static_cast<double>(static_cast<Extended>(static_cast<double>(-dy / den)) *
                                            v[i].Gamma));
                w = static_cast<double>(
                    w + static_cast<double>(static_cast<Extended>(static_cast<double>(dx / den)) *
                                            v[i].Gamma));
            }
            checksum += u + w;
        }
    }
    const double s = Seconds(t0);
    if (checksum == 12345.678) std::printf(" ");  // keeps the loop from being optimised away
    return static_cast<double>(repeats) * M * count / s;
}

/// The engine's velocity sums for every free vortex, on `threads` threads.
double EnginePairsPerSecond(const RoomEngine& e, int repeats, int threads) {
    const int N = e.FixedVortexCount, M = e.FreeVortexCount;
    std::vector<VelocityXY> out(M);
    const std::span<const room::TVortex> all(e.Vortexes.data(), static_cast<size_t>(N + M));
    const auto t0 = Clock::now();
    for (int rep = 0; rep < repeats; ++rep) {
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int k = 0; k < M; ++k)
            out[k] = room::VelocityXYAt(all, e.H, e.Vortexes[N + k].P, N + k);
    }
    const double s = Seconds(t0);
    return static_cast<double>(repeats) * M * (N + M) / s;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double endTime = quick ? 0.2 : 1.0;
    const int continuation = quick ? 200 : 2000;
    const int threads = omp_get_max_threads();
    std::printf("threads: %d\n", threads);

    RoomEngine literal, fast;
    literal.LiteralPath = true;
    literal.BuildArea();
    fast.BuildArea();
    const double tLiteral = TimedRun(literal, 1400, 0, endTime, 0);
    const double tFast = TimedRun(fast, 1400, 0, endTime, 0);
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
    // one free vortex from one vortex) per second per core.
    const double bare = BareLoopPairsPerSecond(fast, 3);
    const double engineOne = EnginePairsPerSecond(fast, 3, 1);
    const double engineAll = EnginePairsPerSecond(fast, 3, threads);
    std::printf("convection throughput, million pairs/s per core:\n");
    std::printf("  bare kernel loop, 1 thread        %8.1f\n", bare / 1e6);
    std::printf("  engine velocity sums, 1 thread    %8.1f   (%.0f %% of the bare loop)\n",
                engineOne / 1e6, 100 * engineOne / bare);
    std::printf("  engine velocity sums, %d threads   %8.1f   (%.0f %% of the bare loop)\n",
                threads, engineAll / threads / 1e6, 100 * engineAll / threads / bare);
    return same && sameAfter ? 0 : 1;
}
