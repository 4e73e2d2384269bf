#pragma once
/// What the benchmark programs share: wall-clock timing, the bit-for-bit comparison of the
/// states two runs end in, and the bare loop that the shelter's velocity sums are measured
/// against.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "core/Kernels.h"
#include "core/Numeric.h"
#include "roomflow/engine/RoomEngine.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace bench {

using Clock = std::chrono::steady_clock;

/// Wall-clock seconds since `since`.
inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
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

/// Point-vortex pairs per second, best of three, of a plain loop over all pairs (point, vortex)
/// with the shelter's smoothed kernel written out as the velocity sum defines it: the distance
/// with its square root, the core test, the bare or the core kernel for both components and the
/// running sums; nothing else (no fault checks, no shortcuts, no cylinder).
inline double ShelterBareLoopPairsPerSecond(std::span<const shelter::TVortex> vortexes, Extended H,
                                            std::span<const TRealPoint> points, int threads) {
    const int count = static_cast<int>(vortexes.size()), P = static_cast<int>(points.size());
    const shelter::TVortex* v = vortexes.data();
    const Extended delta = H / 2;
    std::vector<Extended> sums(P);
    const double s = BestSeconds(3, [&] {
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8)
        for (int k = 0; k < P; ++k) {
            const TRealPoint p = points[k];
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
    return static_cast<double>(P) * count / s;
}

/// The 10 significant bytes of two Extended values, compared.
inline bool SameBits(Extended a, Extended b) {
    return std::memcmp(&a, &b, 10) == 0;
}

/// Room: vortices, circulations and time, compared bit for bit.
inline bool SameState(const RoomEngine& a, const RoomEngine& b) {
    if (a.FreeVortexCount != b.FreeVortexCount || a.CurTime != b.CurTime) return false;
    for (int i = 0; i < a.FixedVortexCount + a.FreeVortexCount; ++i) {
        const room::TVortex &x = a.Vortexes[i], &y = b.Vortexes[i];
        if (!SameBits(x.P.X, y.P.X) || !SameBits(x.P.Y, y.P.Y) || x.Gamma != y.Gamma) return false;
    }
    return true;
}

/// Shelter: vortices, circulations, the cylinder's source densities, time and angle, compared
/// bit for bit.
inline bool SameState(const ShelterEngine& a, const ShelterEngine& b) {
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

}  // namespace bench
