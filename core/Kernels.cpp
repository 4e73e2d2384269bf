#include "core/Kernels.h"

#include "core/RoomKernelTerms.h"
#include "core/SplitPoint.h"

#include <cmath>

namespace room {
namespace {

using terms::Accumulate;
using terms::Rounded;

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
/// - outside the core the bare kernel does not use the distance, so its square root is only
///   taken for the few pairs near the core radius, away from the fast loop;
/// - dx, dy and r^2 are shared by the two components (see BareQuotients for the numerators; an
///   infinite difference makes one of the two sums NaN);
/// - the skipped vortex splits the loop instead of being tested for at every vortex.
/// An overflow, an undefined distance or a sum that is not finite means that some distance was
/// not defined: the sum is then formed again pair by pair with the checks and the fault report
/// of VelocityAt, which also leaves the fault flags as it does.
template <bool kWantU, bool kWantV>
VelocityXY FastVelocitySum(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                           const DistanceFaultReport* onFault) {
    const terms::CoreSetup core(H);
    terms::OverflowWatch overflow;
    double u = 0, v = 0;
    const int count = static_cast<int>(vortexes.size());
    const int skip = Skip >= 0 && Skip < count ? Skip : count;
    const TVortex* const all = vortexes.data();
    bool defined = terms::AddVortexRange<kWantU, kWantV>(all, all + skip, P, core, u, v);
    if (skip < count)
        defined &=
            terms::AddVortexRange<kWantU, kWantV>(all + skip + 1, all + count, P, core, u, v);
    const bool overflowed = overflow.Raised();
    if (!defined || overflowed || !std::isfinite(u) || !std::isfinite(v)) [[unlikely]] {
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

namespace {

/// How many points VelocityXAtPoints takes in step.
constexpr int kPointsInStep = 4;

/// The x-velocity sums at kPointsInStep points; false when one of them cannot be trusted (an
/// overflow, an undefined distance or a sum that is not finite), as in FastVelocitySum.
bool PointsInStep(std::span<const TVortex> vortexes, const terms::CoreSetup& core,
                  const TRealPoint* points, double* out) {
    terms::OverflowWatch overflow;
    // The points are read at every vortex: as split doubles they load cheaply.
    SplitPoint p[kPointsInStep];
    bool defined = true;
    for (int k = 0; k < kPointsInStep; ++k)
        defined &= p[k].Split(points[k]);
    double u[kPointsInStep] = {};
    double unused = 0;
    for (const TVortex& vortex : vortexes) {
        if (!defined) break;
        const Extended vx = vortex.P.X, vy = vortex.P.Y;
        for (int k = 0; k < kPointsInStep; ++k) {
            const Extended dx = p[k].X.Value() - vx;
            const Extended dy = p[k].Y.Value() - vy;
            const Extended r2 = dx * dx + dy * dy;
            if (r2 >= core.bareR2) [[likely]]
                Accumulate(u[k], terms::BareTermX(dx, dy, r2, vortex.Gamma));
            else
                defined &= terms::AddNearPair<true, false>(vortex, dx, dy, r2, core, u[k], unused);
        }
    }
    const bool overflowed = overflow.Raised();
    bool finite = true;
    for (int k = 0; k < kPointsInStep; ++k) {
        finite &= std::isfinite(u[k]);
        out[k] = u[k];
    }
    return defined && !overflowed && finite;
}

}  // namespace

void VelocityXAtPoints(std::span<const TVortex> vortexes, double H,
                       std::span<const TRealPoint> points, std::span<double> out,
                       const DistanceFaultReport* onFault) {
    const terms::CoreSetup core(H);
    const int count = static_cast<int>(points.size());
    int k = 0;
    for (; k + kPointsInStep <= count; k += kPointsInStep)
        if (!PointsInStep(vortexes, core, &points[k], &out[k]))
            for (int j = k; j < k + kPointsInStep; ++j)
                out[j] = VelocityXAt(vortexes, H, points[j], -1, onFault);
    for (; k < count; ++k)
        out[k] = VelocityXAt(vortexes, H, points[k], -1, onFault);
}

}  // namespace room

namespace shelter {

Extended CylinderInfluence(const CylinderField& c, TRealPoint P, TRealPoint D) {
    return CylinderView(c, P).Component(D);
}

Extended EdgeElementInfluence(TRealPoint P, TRealPoint A, TRealPoint B, TRealPoint D,
                              Elementary functions) {
    return ElementView(P, A, B, functions).Component(D);
}

CylinderView::CylinderView(const CylinderField& c, TRealPoint P)
    : RW(c.R * c.Speed), dx(P.X - c.Cx), dy(P.Y - c.Cy), r2(dx * dx + dy * dy) {}

Extended CylinderView::Component(TRealPoint D) const {
    return RW * (dx * D.Y - dy * D.X) / r2;
}

ElementAxes::ElementAxes(TRealPoint A, TRealPoint B, Elementary functions) : Functions(functions) {
    const TRealPoint ab = A - B;
    const Extended L = VectorLength(ab);
    t = {ab.X / L, ab.Y / L};
    n = {t.Y, -t.X};
    Bn = ScalarProduct(B, n);
    Bt = ScalarProduct(B, t);
    An = ScalarProduct(A, n);
    At = ScalarProduct(A, t);
}

void ElementAxes::FormDirectionProducts() {
    xn = ScalarProduct(kUnitX, n);
    xt = ScalarProduct(kUnitX, t);
    yn = ScalarProduct(kUnitY, n);
    yt = ScalarProduct(kUnitY, t);
}

ElementView::ElementView(TRealPoint P, TRealPoint A, TRealPoint B, Elementary functions)
    : ElementView(P, ElementAxes(A, B, functions)) {}

Extended ElementView::Component(TRealPoint D) const {
    const Extended Dn = ScalarProduct(D, n);
    const Extended Dt = ScalarProduct(D, t);
    return -(logRatio * Dt + dTheta * Dn) / kTwoPi;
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
            sum = sum + EdgeElementInfluence(P, e.P1, e.P2, D, cylinder->Functions) * e.Sigma;
        sum = sum + CylinderInfluence(*cylinder, P, D);
    }
    return sum;
}

}  // namespace shelter
