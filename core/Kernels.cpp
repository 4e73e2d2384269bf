#include "core/Kernels.h"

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

/// The velocity sum of VelocityAt for D = (1, 0) and/or D = (0, 1), with the same result bit for
/// bit, but cheaper per vortex:
/// - the square root is only taken near the core radius, where its value decides the branch
///   (outside the core the bare kernel does not use the distance);
/// - dx, dy and r^2 are shared by the two components, and the numerators dx*0 - dy*1 and
///   dx*1 - dy*0 are exactly -dy and dx (up to the sign of a zero, which a term of zero cannot
///   pass on to the sum: the sum starts at +0 and x + (+-0) = x);
/// - the skipped vortex splits the loop instead of being tested for at every vortex.
template <bool kWantU, bool kWantV>
VelocityXY FastVelocitySum(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                           const DistanceFaultReport* onFault) {
    const Extended delta = static_cast<Extended>(H) / 2;
    const Extended bareFrom = delta - kVortexSelfDistance;
    // r2 above this gives a rounded distance >= bareFrom whatever the roundings (margin 1e-9
    // against errors of order 1e-16); an overflowing r2 takes the checked path.
    const Extended bareR2 = bareFrom > 0 ? bareFrom * bareFrom * (1 + 1e-9L) : 0;
    constexpr Extended kFiniteMax = std::numeric_limits<Extended>::max();
    double u = 0, v = 0;
    // The bare kernel's terms from the shared differences.
    auto addBare = [&](const TVortex& vortex, Extended dx, Extended dy, Extended r2)
        __attribute__((always_inline)) {
        const Extended den = r2 * kTwoPi;
        if constexpr (kWantU)
            Accumulate(u, Rounded(static_cast<Extended>(Rounded(-dy / den)) * vortex.Gamma));
        if constexpr (kWantV)
            Accumulate(v, Rounded(static_cast<Extended>(Rounded(dx / den)) * vortex.Gamma));
    };
    auto add = [&](const TVortex& vortex) __attribute__((always_inline)) {
        const Extended dx = P.X - vortex.P.X;
        const Extended dy = P.Y - vortex.P.Y;
        const Extended r2 = dx * dx + dy * dy;
        if (r2 >= bareR2 && r2 <= kFiniteMax) [[likely]] {
            addBare(vortex, dx, dy, r2);
            return;
        }
        if (!(r2 <= kFiniteMax)) {  // an overflowing or undefined distance: the checked path
            const double r = Rounded(DistPointAndPoint(P, vortex.P, onFault));
            if constexpr (kWantU) Accumulate(u, Term(vortex, r, delta, P, kUnitX));
            if constexpr (kWantV) Accumulate(v, Term(vortex, r, delta, P, kUnitY));
            return;
        }
        const double r = Rounded(std::sqrt(r2));  // the distance, as DistPointAndPoint has it
        if (r >= bareFrom) {
            addBare(vortex, dx, dy, r2);
            return;
        }
        if (r < kVortexSelfDistance) return;  // a zero term leaves the sum as it is
        // Inside the core, as in Term: the point moved out to the core radius, the speed there
        // scaled down with the distance.
        const double ratio = Rounded(delta / r);
        const Extended mx = (vortex.P.X + ratio * dx) - vortex.P.X;
        const Extended my = (vortex.P.Y + ratio * dy) - vortex.P.Y;
        const Extended den = (mx * mx + my * my) * kTwoPi;
        if constexpr (kWantU)
            Accumulate(
                u, Rounded(static_cast<Extended>(Rounded(-my / den)) * vortex.Gamma * r / delta));
        if constexpr (kWantV)
            Accumulate(
                v, Rounded(static_cast<Extended>(Rounded(mx / den)) * vortex.Gamma * r / delta));
    };
    const int count = static_cast<int>(vortexes.size());
    const int skip = Skip >= 0 && Skip < count ? Skip : count;
    for (int i = 0; i < skip; ++i)
        add(vortexes[i]);
    for (int i = skip + 1; i < count; ++i)
        add(vortexes[i]);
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
