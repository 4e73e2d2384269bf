#pragma once
/// The pieces of the room flow's smoothed-core velocity sum that its fast forms share: every
/// operation in Extended, every stored result rounded to a double, in the order VelocityAt takes
/// them. Internal to the core's kernels.

#include <cmath>
#include <limits>

#include "core/FaultFlags.h"
#include "core/Kernels.h"

namespace room::terms {

/// Stores an Extended result in a double.
inline double Rounded(Extended v) {
    return static_cast<double>(v);
}

inline void Accumulate(double& sum, double term) {
    sum = Rounded(static_cast<Extended>(sum) + term);
}

using ::OverflowWatch;

/// What the smoothed kernel needs of the core radius.
struct CoreSetup {
    explicit CoreSetup(double H)
        : delta(static_cast<Extended>(H) / 2),
          bareFrom(delta - kVortexSelfDistance),
          // r2 above this gives a rounded distance >= bareFrom whatever the roundings (a margin
          // of 1e-9 against errors of order 1e-16).
          bareR2(bareFrom > 0 ? bareFrom * bareFrom * (1 + 1e-9L) : 0) {}
    Extended delta, bareFrom, bareR2;
};

/// The bare kernel of a pair per unit circulation, both components, rounded as stored: from the
/// differences dx, dy (point minus vortex) and r2 = dx^2 + dy^2. The numerators dx*0 - dy*1 and
/// dx*1 - dy*0 are taken as -dy and dx: equal for finite differences up to the sign of a zero,
/// which a term of zero cannot pass on to a sum (it starts at +0 and x + (+-0) = x).
struct Quotients {
    double U, V;
};
inline Quotients BareQuotients(Extended dx, Extended dy, Extended r2) {
    const Extended den = r2 * kTwoPi;
    return {Rounded(-dy / den), Rounded(dx / den)};
}

/// The bare kernel's x or y term of one vortex when only that component is wanted, with its
/// numerator as written: dx*0 - dy*1 or dx*1 - dy*0.
inline double BareTermX(Extended dx, Extended dy, Extended r2, double gamma) {
    return Rounded(static_cast<Extended>(Rounded((dx * 0 - dy) / (r2 * kTwoPi))) * gamma);
}
inline double BareTermY(Extended dx, Extended dy, Extended r2, double gamma) {
    return Rounded(static_cast<Extended>(Rounded((dx - dy * 0) / (r2 * kTwoPi))) * gamma);
}

/// A vortex's terms from its bare quotients.
inline VelocityXY BareTerms(Quotients q, double gamma) {
    return {Rounded(static_cast<Extended>(q.U) * gamma),
            Rounded(static_cast<Extended>(q.V) * gamma)};
}

/// Adds a vortex's terms, given its bare quotients, to the running sums.
inline void AddBareTerms(Quotients q, double gamma, double& u, double& v) {
    const VelocityXY t = BareTerms(q, gamma);
    Accumulate(u, t.U);
    Accumulate(v, t.V);
}

/// The kernel of a vortex at a point inside its core, moved out to the core radius: from the
/// point's offset from the vortex already stretched (ax, ay: ratio * (dx, dy), ratio = delta / r
/// rounded). The moved point is rounded against the vortex's own position.
inline Quotients CoreQuotients(const TVortex& vortex, Extended ax, Extended ay) {
    const Extended mx = (vortex.P.X + ax) - vortex.P.X;
    const Extended my = (vortex.P.Y + ay) - vortex.P.Y;
    const Extended den = (mx * mx + my * my) * kTwoPi;
    return {Rounded((mx * 0 - my) / den), Rounded((mx - my * 0) / den)};
}

/// A term inside the core: the kernel at the moved point scaled down linearly with the distance.
inline double CoreTerm(double quotient, double gamma, double r, const CoreSetup& core) {
    return Rounded(static_cast<Extended>(quotient) * gamma * r / core.delta);
}

/// The terms of a vortex at a point inside its core, at distance r.
inline VelocityXY CoreTerms(const TVortex& vortex, Extended ax, Extended ay, double r,
                            const CoreSetup& core) {
    const Quotients q = CoreQuotients(vortex, ax, ay);
    return {CoreTerm(q.U, vortex.Gamma, r, core), CoreTerm(q.V, vortex.Gamma, r, core)};
}

/// Both terms of a vortex at a point near or inside its core (r2 below the bare range), from the
/// differences dx, dy (point minus vortex) and r2. False when the distance is not defined.
__attribute__((always_inline)) inline bool NearTerms(const TVortex& vortex, Extended dx,
                                                     Extended dy, Extended r2,
                                                     const CoreSetup& core, VelocityXY& t) {
    if (!(r2 <= std::numeric_limits<Extended>::max())) return false;
    const double r = Rounded(std::sqrt(r2));  // the distance, as DistPointAndPoint has it
    if (r >= core.bareFrom) {
        t = BareTerms(BareQuotients(dx, dy, r2), vortex.Gamma);
    } else if (r < kVortexSelfDistance) {
        t = {};  // a zero term leaves a sum as it is
    } else {
        const double ratio = Rounded(core.delta / r);
        t = CoreTerms(vortex, ratio * dx, ratio * dy, r, core);
    }
    return true;
}

/// One pair that the fast loops do not take: near the core, or with an undefined distance.
/// Adds the terms that VelocityAt's term gives, from the differences already formed; returns
/// false, adding nothing, when the distance is not defined (the caller then forms the sum the
/// checked way). With one component wanted, the bare kernel's numerator -dy stands for
/// dx*0 - dy*1 as in BareQuotients (the distance is defined, so dx is finite).
template <bool kWantU, bool kWantV>
__attribute__((noinline)) bool AddNearPair(const TVortex& vortex, Extended dx, Extended dy,
                                           Extended r2, const CoreSetup& core, double& u,
                                           double& v) {
    VelocityXY t;
    if (!NearTerms(vortex, dx, dy, r2, core, t)) return false;
    if constexpr (kWantU) Accumulate(u, t.U);
    if constexpr (kWantV) Accumulate(v, t.V);
    return true;
}

/// Adds the terms of the vortices first .. last-1 at P to the running sums, the bare kernel in
/// line and the pairs near a core through AddNearPair. Returns false when some distance was not
/// defined (the sums are then incomplete).
template <bool kWantU, bool kWantV>
__attribute__((always_inline)) inline bool AddVortexRange(const TVortex* first, const TVortex* last,
                                                          TRealPoint P, const CoreSetup& core,
                                                          double& u, double& v) {
    bool defined = true;
    for (const TVortex* vortex = first; vortex != last; ++vortex) {
        const Extended dx = P.X - vortex->P.X;
        const Extended dy = P.Y - vortex->P.Y;
        const Extended r2 = dx * dx + dy * dy;
        if (r2 >= core.bareR2) [[likely]] {
            if constexpr (kWantU && kWantV) {
                AddBareTerms(BareQuotients(dx, dy, r2), vortex->Gamma, u, v);
            } else {
                if constexpr (kWantU) Accumulate(u, BareTermX(dx, dy, r2, vortex->Gamma));
                if constexpr (kWantV) Accumulate(v, BareTermY(dx, dy, r2, vortex->Gamma));
            }
        } else if (!AddNearPair<kWantU, kWantV>(*vortex, dx, dy, r2, core, u, v)) {
            defined = false;
        }
    }
    return defined;
}

}  // namespace room::terms
