#include "core/Kernels.h"

#include <cmath>
#include <limits>

Extended VortexInfluence(TRealPoint P, TRealPoint V, TRealPoint D) {
    const Extended dx = P.X - V.X;
    const Extended dy = P.Y - V.Y;
    const Extended r2 = dx * dx + dy * dy;
    return (dx * D.Y - dy * D.X) / (r2 * kTwoPi);
}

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

/// The velocity sums of VelocityAt for D = (1, 0) and/or D = (0, 1) at kLanes points at once,
/// with the same results bit for bit, but cheaper per vortex:
/// - the square root is only taken near the core radius, where its value decides the branch
///   (outside the core the bare kernel does not use the distance);
/// - dx, dy and r^2 are shared by the two components, and the numerators dx*0 - dy*1 and
///   dx*1 - dy*0 are exactly -dy and dx (up to the sign of a zero, which a term of zero cannot
///   pass on to the sum: the sum starts at +0 and x + (+-0) = x);
/// - each running sum is a chain of dependent roundings; several points share one pass over
///   the vortices so that their chains overlap.
template <int kLanes, bool kWantU, bool kWantV>
void FastVelocitySums(std::span<const TVortex> vortexes, double H, const TRealPoint* P,
                      const int* Skip, const DistanceFaultReport* onFault, VelocityXY* out) {
    const Extended delta = static_cast<Extended>(H) / 2;
    const Extended bareFrom = delta - kVortexSelfDistance;
    // r2 above this gives a rounded distance >= bareFrom whatever the roundings (margin 1e-9
    // against errors of order 1e-16).
    const Extended bareR2 = bareFrom > 0 ? bareFrom * bareFrom * (1 + 1e-9L) : 0;
    constexpr Extended kFiniteMax = std::numeric_limits<Extended>::max();
    double u[kLanes] = {}, v[kLanes] = {};
    const int count = static_cast<int>(vortexes.size());
    for (int i = 0; i < count; ++i) {
        const TVortex& vortex = vortexes[i];
        for (int l = 0; l < kLanes; ++l) {
            if (i == Skip[l]) continue;
            const Extended dx = P[l].X - vortex.P.X;
            const Extended dy = P[l].Y - vortex.P.Y;
            const Extended r2 = dx * dx + dy * dy;
            if (r2 >= bareR2 && r2 <= kFiniteMax) [[likely]] {
                const Extended den = r2 * kTwoPi;
                if constexpr (kWantU)
                    Accumulate(u[l],
                               Rounded(static_cast<Extended>(Rounded(-dy / den)) * vortex.Gamma));
                if constexpr (kWantV)
                    Accumulate(v[l],
                               Rounded(static_cast<Extended>(Rounded(dx / den)) * vortex.Gamma));
                continue;
            }
            const double r = Rounded(DistPointAndPoint(P[l], vortex.P, onFault));
            if constexpr (kWantU) Accumulate(u[l], Term(vortex, r, delta, P[l], kUnitX));
            if constexpr (kWantV) Accumulate(v[l], Term(vortex, r, delta, P[l], kUnitY));
        }
    }
    for (int l = 0; l < kLanes; ++l)
        out[l] = {u[l], v[l]};
}

}  // namespace

VelocityXY VelocityXYAt(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                        const DistanceFaultReport* onFault) {
    VelocityXY sum;
    FastVelocitySums<1, true, true>(vortexes, H, &P, &Skip, onFault, &sum);
    return sum;
}

void VelocityXYAtPoints(std::span<const TVortex> vortexes, double H,
                        std::span<const TRealPoint> points, std::span<const int> skips,
                        std::span<VelocityXY> out, const DistanceFaultReport* onFault) {
    constexpr int kLanes = 4;
    size_t k = 0;
    for (; k + kLanes <= points.size(); k += kLanes)
        FastVelocitySums<kLanes, true, true>(vortexes, H, &points[k], &skips[k], onFault, &out[k]);
    for (; k < points.size(); ++k)
        FastVelocitySums<1, true, true>(vortexes, H, &points[k], &skips[k], onFault, &out[k]);
}

double VelocityXAt(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                   const DistanceFaultReport* onFault) {
    VelocityXY sum;
    FastVelocitySums<1, true, false>(vortexes, H, &P, &Skip, onFault, &sum);
    return sum.U;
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
