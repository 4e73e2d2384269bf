// The concentration run on the flow of the default shelter run, with the vortices frozen and
// moving, on the literal path (each particle's air velocity one component at a time as it is
// moved, one thread; moving vortices with the literal vortex step) and on the fast path (the air
// velocities of all particles first, both components in one pass, spread over the threads; the
// fast vortex step); and the throughput of the particles' velocity sums against a bare loop of
// the same kernel arithmetic.
//
// The two paths run in the order literal, fast, fast, literal, and each path's two times are
// added, so that a steady drift in the host's speed meets both alike.
//
// Usage: bench_dust_run [--quick]   (--quick: 5 x 5 particles on a flow of 0.25 s)
// With moving vortices the drain phase is cut after 400 steps (100 with --quick).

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
#include "shelterflow/engine/ShelterEngine.h"

namespace {

using bench::BestSeconds;
using bench::Clock;
using bench::SameBits;
using bench::Seconds;

struct Outcome {
    std::vector<int32_t> counts;
    Extended outMass = 0, inMass = 0;
    int64_t steps = 0;
    std::vector<shelter::TParticle> left;
    std::vector<shelter::TVortex> vortexes;
};

bool Same(const Outcome& a, const Outcome& b) {
    if (a.counts != b.counts || !SameBits(a.outMass, b.outMass) || !SameBits(a.inMass, b.inMass) ||
        a.steps != b.steps || a.left.size() != b.left.size() ||
        a.vortexes.size() != b.vortexes.size())
        return false;
    for (size_t k = 0; k < a.left.size(); ++k)
        if (!SameBits(a.left[k].P.X, b.left[k].P.X) || !SameBits(a.left[k].P.Y, b.left[k].P.Y) ||
            !SameBits(a.left[k].V.X, b.left[k].V.X) || !SameBits(a.left[k].V.Y, b.left[k].V.Y))
            return false;
    for (size_t k = 0; k < a.vortexes.size(); ++k)
        if (!SameBits(a.vortexes[k].P.X, b.vortexes[k].P.X) ||
            !SameBits(a.vortexes[k].Gamma, b.vortexes[k].Gamma))
            return false;
    return true;
}

/// A concentration run on the field in `file`; its time goes to `seconds`.
Outcome DustRun(const std::vector<uint8_t>& file, bool literal, bool moving, int particles,
                int moments, int64_t drainLimit, double& seconds) {
    ShelterEngine e;
    e.BuildArea();
    e.LoadVortexBytes(file);
    e.LiteralPath = literal;
    e.Dust.DrainLimit = drainLimit;
    const auto t0 = Clock::now();
    e.RunConcentration(particles, moments, moving);
    seconds += Seconds(t0);
    Outcome o;
    o.counts = e.Dust.OutCounts;
    o.outMass = e.Dust.OutMass;
    o.inMass = e.Dust.InjectedMass;
    o.steps = e.Dust.ParticleSteps;
    o.left.assign(e.Dust.Particles.begin(), e.Dust.Particles.begin() + e.Dust.ParticleCount);
    o.vortexes.assign(e.Vortexes.begin(),
                      e.Vortexes.begin() + e.FixedVortexCount + e.FreeVortexCount);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int threads = omp_get_max_threads();
    const int particles = quick ? 5 : 10, moments = quick ? 5 : 10;
    // With moving vortices every particle step is a vortex step too: the drain is cut short.
    const int64_t movingDrainLimit = quick ? 100 : 400;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("threads: %d\n", threads);

    ShelterEngine field;
    field.BuildArea();
    field.Run(400, 0, 0.005L, quick ? 0.25L : 1.0L, 0);
    const std::vector<uint8_t> file = field.VortexFileBytes();
    std::printf("flow of the default shelter at %.3f s, %d free vortices; %d x %d particles\n",
                static_cast<double>(field.CurTime), field.FreeVortexCount, particles, moments);

    bool allSame = true;
    for (bool moving : {false, true}) {
        double tLiteral = 0, tFast = 0;
        const int64_t limit = moving ? movingDrainLimit : 0;
        const Outcome a = DustRun(file, true, moving, particles, moments, limit, tLiteral);
        const Outcome b = DustRun(file, false, moving, particles, moments, limit, tFast);
        const Outcome c = DustRun(file, false, moving, particles, moments, limit, tFast);
        const Outcome d = DustRun(file, true, moving, particles, moments, limit, tLiteral);
        const bool same = Same(a, b) && Same(a, c) && Same(a, d);
        allSame &= same;
        int64_t out = 0;
        for (int32_t n : b.counts)
            out += n;
        std::printf("%s vortices: %lld particle steps, %lld drawn off, %zu in flight at the end\n",
                    moving ? "moving" : "frozen", static_cast<long long>(b.steps),
                    static_cast<long long>(out), b.left.size());
        std::printf(
            "  literal path %8.3f s\n  fast path    %8.3f s\n  ratio        %8.1f   results "
            "%s\n",
            tLiteral / 2, tFast / 2, tLiteral / tFast, same ? "identical" : "DIFFER");
    }

    // The particles' air velocities: points spread over the shelter as particles in flight are,
    // both components from all vortices, per core.
    std::vector<TRealPoint> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 25; ++j)
            points.push_back({0.012L + i * 0.0245L, 0.012L + j * 0.027L});
    std::vector<shelter::Velocity> out(points.size());
    std::printf("particle velocity throughput on that flow, million pairs/s per core:\n");
    for (int t : {1, threads}) {
        const double bare = bench::ShelterBareLoopPairsPerSecond(
                                {field.Vortexes.data(), static_cast<size_t>(field.FixedVortexCount +
                                                                            field.FreeVortexCount)},
                                field.H, points, t) /
                            t;
        omp_set_num_threads(t);
        const double engine = static_cast<double>(points.size()) *
                              (field.FixedVortexCount + field.FreeVortexCount) /
                              BestSeconds(3, [&] { field.VelocitiesAt(points, out); }) / t;
        std::printf(
            "  %d thread%s: bare loop of the smoothed kernel %6.1f; engine %6.1f (%.0f %%)\n", t,
            t == 1 ? " " : "s", bare / 1e6, engine / 1e6, 100 * engine / bare);
    }
    return allSame ? 0 : 1;
}
