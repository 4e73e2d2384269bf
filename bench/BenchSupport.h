#pragma once
/// What the benchmark programs share: wall-clock timing and the bit-for-bit comparison of the
/// states two runs end in.

#include <chrono>
#include <cstring>

#include "core/Numeric.h"
#include "roomflow/engine/RoomEngine.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace bench {

using Clock = std::chrono::steady_clock;

/// Wall-clock seconds since `since`.
inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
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
