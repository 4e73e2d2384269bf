#include "core/Kernels.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace room {
namespace {

constexpr TRealPoint kUnitX{1, 0};
constexpr TRealPoint kUnitY{0, 1};

/// Stores an Extended result in a double.
inline double Rounded(Extended v) {
    return static_cast<double>(v);
}

/// One vortex's contribution along D at P, given the distance r between them.
inline double Term(const TVortex& vortex, double r, Extended delta, TRealPoint P, TRealPoint D) {
    if (r >= delta - kVortexSelfDistance)
        return Rounded(static_cast<Extended>(room::VortexInfluence(P, vortex.P, D)) * vortex.Gamma);
    if (r < kVortexSelfDistance) return 0;
    // Inside the core: the point is moved radially out to the core radius and the speed there is
    // scaled down linearly with the distance.
    const double ratio = Rounded(delta / r);
    const TRealPoint moved{vortex.P.X + ratio * (P.X - vortex.P.X),
                           vortex.P.Y + ratio * (P.Y - vortex.P.Y)};
    return Rounded(static_cast<Extended>(room::VortexInfluence(moved, vortex.P, D)) * vortex.Gamma *
                   r / delta);
}

inline void Accumulate(double& sum, double term) {
    sum = Rounded(static_cast<Extended>(sum) + term);
}

}  // namespace

double VelocityAt(std::span<const TVortex> vortexes, double H, TRealPoint P, TRealPoint D, int Skip,
                  const DistanceFaultReport* onFault) {
    const Extended delta = static_cast<Extended>(H) / 2;
    double sum = 0;
    const int count = static_cast<int>(vortexes.size());
    for (int i = 0; i < count; ++i) {
        if (i == Skip) continue;
        const TVortex& vortex = vortexes[i];
        const double r = Rounded(DistPointAndPoint(P, vortex.P, onFault));
        Accumulate(sum, Term(vortex, r, delta, P, D));
    }
    return sum;
}

namespace {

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

/// One pair that the fast loop does not take: near the core, or with an undefined distance.
/// Adds the terms that Term gives, from the differences already formed; returns false, adding
/// nothing, when the distance is not defined (the caller then forms the sum the checked way).
template <bool kWantU, bool kWantV>
__attribute__((noinline)) bool AddNearPair(const TVortex& vortex, Extended dx, Extended dy,
                                           Extended r2, const CoreSetup& core, double& u,
                                           double& v) {
    if (!(r2 <= std::numeric_limits<Extended>::max())) return false;
    const double r = Rounded(std::sqrt(r2));  // the distance, as DistPointAndPoint has it
    if (r >= core.bareFrom) {
        const Extended den = r2 * kTwoPi;
        if constexpr (kWantU)
            Accumulate(u,
                       Rounded(static_cast<Extended>(Rounded((dx * 0 - dy) / den)) * vortex.Gamma));
        if constexpr (kWantV)
            Accumulate(v,
                       Rounded(static_cast<Extended>(Rounded((dx - dy * 0) / den)) * vortex.Gamma));
        return true;
    }
    if (r < kVortexSelfDistance) return true;  // a zero term leaves the sum as it is
    // Inside the core, as in Term: the point moved out to the core radius, the speed there
    // scaled down with the distance.
    const double ratio = Rounded(core.delta / r);
    const Extended mx = (vortex.P.X + ratio * dx) - vortex.P.X;
    const Extended my = (vortex.P.Y + ratio * dy) - vortex.P.Y;
    const Extended den = (mx * mx + my * my) * kTwoPi;
    if constexpr (kWantU)
        Accumulate(u, Rounded(static_cast<Extended>(Rounded((mx * 0 - my) / den)) * vortex.Gamma *
                              r / core.delta));
    if constexpr (kWantV)
        Accumulate(v, Rounded(static_cast<Extended>(Rounded((mx - my * 0) / den)) * vortex.Gamma *
                              r / core.delta));
    return true;
}

/// The velocity sum of VelocityAt for D = (1, 0) and/or D = (0, 1), with the same result bit for
/// bit, but cheaper per vortex:
/// - outside the core the bare kernel does not use the distance, so its square root is only
///   taken for the few pairs near the core radius, away from the fast loop;
/// - dx, dy and r^2 are shared by the two components. For both components together the
///   numerators dx*0 - dy*1 and dx*1 - dy*0 are taken as -dy and dx: equal for finite
///   differences up to the sign of a zero, which a term of zero cannot pass on to a sum (it
///   starts at +0 and x + (+-0) = x); an infinite difference makes one of the two sums NaN;
/// - the skipped vortex splits the loop instead of being tested for at every vortex.
/// An overflow, an undefined distance or a sum that is not finite means that some distance was
/// not defined: the sum is then formed again pair by pair with the checks and the fault report
/// of VelocityAt, which also leaves the fault flags as it does.
template <bool kWantU, bool kWantV>
VelocityXY FastVelocitySum(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                           const DistanceFaultReport* onFault) {
    const CoreSetup core(H);
    // Overflow is watched for during the loop alone; the flag is put back as it was after it.
    std::fexcept_t overflowBefore;
    std::fegetexceptflag(&overflowBefore, FE_OVERFLOW);
    std::feclearexcept(FE_OVERFLOW);
    bool undefined = false;
    double u = 0, v = 0;
    const TVortex* const all = vortexes.data();
    auto add = [&](int from, int to) __attribute__((always_inline)) {
        for (int i = from; i < to; ++i) {
            const TVortex& vortex = all[i];
            const Extended dx = P.X - vortex.P.X;
            const Extended dy = P.Y - vortex.P.Y;
            const Extended r2 = dx * dx + dy * dy;
            if (r2 >= core.bareR2) [[likely]] {
                const Extended den = r2 * kTwoPi;
                if constexpr (kWantU) {
                    const Extended num = kWantV ? -dy : dx * 0 - dy;
                    Accumulate(u,
                               Rounded(static_cast<Extended>(Rounded(num / den)) * vortex.Gamma));
                }
                if constexpr (kWantV)
                    Accumulate(v, Rounded(static_cast<Extended>(Rounded(dx / den)) * vortex.Gamma));
            } else if (!AddNearPair<kWantU, kWantV>(vortex, dx, dy, r2, core, u, v)) {
                undefined = true;
            }
        }
    };
    const int count = static_cast<int>(vortexes.size());
    const int skip = Skip >= 0 && Skip < count ? Skip : count;
    add(0, skip);
    add(skip + 1, count);
    const bool overflow = std::fetestexcept(FE_OVERFLOW) != 0;
    std::fesetexceptflag(&overflowBefore, FE_OVERFLOW);
    if (undefined || overflow || !std::isfinite(u) || !std::isfinite(v)) [[unlikely]] {
        const double cu = kWantU ? VelocityAt(vortexes, H, P, kUnitX, Skip, onFault) : 0;
        const double cv = kWantV ? VelocityAt(vortexes, H, P, kUnitY, Skip, onFault) : 0;
        return {cu, cv};
    }
    return {u, v};
}

}  // namespace

VelocityXY VelocityXYAt(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                        const DistanceFaultReport* onFault) {
    return FastVelocitySum<true, true>(vortexes, H, P, Skip, onFault);
}

double VelocityXAt(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                   const DistanceFaultReport* onFault) {
    return FastVelocitySum<true, false>(vortexes, H, P, Skip, onFault).U;
}

}  // namespace room

namespace shelter {

namespace {
constexpr Extended kElementLineTolerance = 1e-6L;

/// Angle under which the element end at (xi, eta) is seen, in element coordinates.
Extended EndAngle(Extended xi, Extended eta) {
    if (std::fabs(eta) > kElementLineTolerance) return std::atan(xi / eta);
    return ((xi > 0) - (xi < 0)) * kHalfPi;
}
}  // namespace

Extended CylinderInfluence(const CylinderField& c, TRealPoint P, TRealPoint D) {
    const Extended dx = P.X - c.Cx;
    const Extended dy = P.Y - c.Cy;
    const Extended r2 = dx * dx + dy * dy;
    return c.R * c.Speed * (dx * D.Y - dy * D.X) / r2;
}

Extended EdgeElementInfluence(TRealPoint P, TRealPoint A, TRealPoint B, TRealPoint D) {
    const TRealPoint ab = A - B;
    const Extended L = VectorLength(ab);
    const TRealPoint t{ab.X / L, ab.Y / L};
    const TRealPoint n{t.Y, -t.X};
    const Extended Dn = ScalarProduct(D, n);
    const Extended Dt = ScalarProduct(D, t);
    const Extended Pn = ScalarProduct(P, n);
    const Extended Pt = ScalarProduct(P, t);
    const Extended etaB = ScalarProduct(B, n) - Pn;
    const Extended xiB = ScalarProduct(B, t) - Pt;
    const Extended etaA = ScalarProduct(A, n) - Pn;
    const Extended xiA = ScalarProduct(A, t) - Pt;
    const Extended rB = std::sqrt(etaB * etaB + xiB * xiB);
    const Extended rA = std::sqrt(etaA * etaA + xiA * xiA);
    const Extended thetaB = EndAngle(xiB, etaB);
    const Extended thetaA = EndAngle(xiA, etaA);
    return -(std::log(rA / rB) * Dt + (thetaA - thetaB) * Dn) / kTwoPi;
}

Extended VelocityAt(std::span<const TVortex> vortexes, Extended H, const CylinderField* cylinder,
                    TRealPoint P, TRealPoint D, const DistanceFaultReport* onFault) {
    const Extended delta = H / 2;
    Extended sum = 0;
    for (const TVortex& vortex : vortexes) {
        const Extended r = DistPointAndPoint(P, vortex.P, onFault);
        Extended term;
        if (r >= delta - kVortexSelfDistance) {
            term = VortexInfluence(P, vortex.P, D) * vortex.Gamma;
        } else if (r < kVortexSelfDistance) {
            term = 0;
        } else {
            const Extended ratio = delta / r;
            const TRealPoint moved{vortex.P.X + ratio * (P.X - vortex.P.X),
                                   vortex.P.Y + ratio * (P.Y - vortex.P.Y)};
            term = VortexInfluence(moved, vortex.P, D) * vortex.Gamma * r / delta;
        }
        sum = sum + term;
    }
    if (cylinder) {
        for (const TEdgeElement& e : cylinder->Elements)
            sum = sum + EdgeElementInfluence(P, e.P1, e.P2, D) * e.Sigma;
        sum = sum + CylinderInfluence(*cylinder, P, D);
    }
    return sum;
}

}  // namespace shelter
