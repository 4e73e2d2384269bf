#pragma once
/// Velocity kernels: what a point vortex, a whole set of vortices with smoothed cores, a source
/// layer on a straight element and the rotating cylinder induce at a point. Every kernel returns
/// the velocity component along a direction D.

#include <cmath>
#include <span>

#include "core/ExtendedMath.h"
#include "core/Records.h"
#include "core/Vectors.h"

/// 2*pi and pi/2 rounded to the 64-bit significand. pi/2 is derived from 2*pi by an exact
/// scaling: the 19-digit decimal 1.570796326794896619 would round two units lower in the last
/// place, and a point on a source element would then not get exactly -1/2.
inline constexpr Extended kTwoPi = 6.283185307179586477L;
inline constexpr Extended kHalfPi = kTwoPi / 4;

/// A vortex exerts nothing on a point closer than this (m), in particular on its own position.
inline constexpr Extended kVortexSelfDistance = 1e-5L;

/// Component along D of the velocity that a vortex of unit circulation at V induces at P (P != V).
inline Extended VortexInfluence(TRealPoint P, TRealPoint V, TRealPoint D) {
    const Extended dx = P.X - V.X;
    const Extended dy = P.Y - V.Y;
    const Extended r2 = dx * dx + dy * dy;
    return (dx * D.Y - dy * D.X) / (r2 * kTwoPi);
}

/// A velocity as its two components, m/s.
struct VelocityXY {
    double U = 0;
    double V = 0;
};

namespace room {

/// The room flow's kernel value, rounded to a double.
inline double VortexInfluence(TRealPoint P, TRealPoint V, TRealPoint D) {
    return static_cast<double>(::VortexInfluence(P, V, D));
}

/// Component along D of the velocity at P of all the given vortices (attached first, then free)
/// except the one with index Skip (-1 skips none), each with a core of radius H/2 inside which
/// the induced speed grows linearly from zero. Distances, kernel values, terms and the running sum
/// are doubles; every operation is carried out in Extended and rounded where a double is stored.
double VelocityAt(std::span<const TVortex> vortexes, double H, TRealPoint P, TRealPoint D, int Skip,
                  const DistanceFaultReport* onFault = nullptr);

/// Both components at once: VelocityAt with D = (1, 0) and with D = (0, 1), identical to the two
/// separate calls, with one distance per vortex.
VelocityXY VelocityXYAt(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                        const DistanceFaultReport* onFault = nullptr);

/// VelocityAt with D = (1, 0), identical to it; the engines' fast path.
double VelocityXAt(std::span<const TVortex> vortexes, double H, TRealPoint P, int Skip,
                   const DistanceFaultReport* onFault = nullptr);

/// VelocityXAt with Skip = -1 at each of the points, identical to it point by point; the points'
/// sums take the vortices in step, so that their additions overlap and each vortex is read once
/// for several points. out must hold one value per point.
void VelocityXAtPoints(std::span<const TVortex> vortexes, double H,
                       std::span<const TRealPoint> points, std::span<double> out,
                       const DistanceFaultReport* onFault = nullptr);

/// The velocities at all the free vortices, vortexes[attached ..], each from all the other
/// vortices: out[k] is VelocityXYAt(vortexes, H, vortexes[attached + k].P, attached + k) bit for
/// bit. Each pair of free vortices shares its differences, distance and bare-kernel quotients
/// between its two directions (they differ only in sign), so their divisions are done once.
/// Runs on up to `threads` threads; out must hold one entry per free vortex.
void FreeVortexVelocities(std::span<const TVortex> vortexes, int attached, double H,
                          std::span<VelocityXY> out, int threads,
                          const DistanceFaultReport* onFault = nullptr);

}  // namespace room

namespace shelter {

/// The rotating cylinder and the source-layer elements that stand for its suction opening.
struct CylinderField {
    std::span<const TEdgeElement> Elements;
    Extended Cx = 0;       ///< centre, m
    Extended Cy = 0;       ///< centre, m
    Extended R = 0;        ///< radius, m
    Extended Speed = 0;    ///< surface speed, m/s, positive counter-clockwise
    Elementary Functions;  ///< the model's logarithm and arctangent for the elements
};

/// Component along D at P of a point vortex at the cylinder's centre whose circulation 2*pi*R*w
/// gives the surface speed w on the cylinder.
Extended CylinderInfluence(const CylinderField& cylinder, TRealPoint P, TRealPoint D);

/// Component along D at P of a source layer of unit density spread uniformly over the segment
/// from A to B. A point within 1e-6 of the element's line gets the value of the side away from
/// which the element normal points (on the element itself, -Dn/2).
Extended EdgeElementInfluence(TRealPoint P, TRealPoint A, TRealPoint B, TRealPoint D,
                              Elementary functions = {});

/// What CylinderInfluence forms at P before the direction enters, so that several components
/// share it; Component(D) is CylinderInfluence(cylinder, P, D) bit for bit.
struct CylinderView {
    CylinderView(const CylinderField& cylinder, TRealPoint P);
    Extended Component(TRealPoint D) const;
    Extended RW, dx, dy, r2;
};

/// A velocity as its two components, m/s.
struct Velocity {
    Extended U = 0;
    Extended V = 0;
};

/// What EdgeElementInfluence forms of the element alone, whatever the point: its unit vectors
/// along (from B to A) and across, and its ends' coordinates along them.
struct ElementAxes {
    ElementAxes() = default;
    ElementAxes(TRealPoint A, TRealPoint B, Elementary functions = {});
    TRealPoint t, n;
    Extended Bn = 0, Bt = 0, An = 0, At = 0;
    /// The products that Component forms with the directions x and y: D.n and D.t for D = (1, 0)
    /// and D = (0, 1), for ElementView::ComponentsXY: formed once per element instead of once per
    /// point, by FormDirectionProducts.
    Extended xn = 0, xt = 0, yn = 0, yt = 0;
    void FormDirectionProducts();
    /// The logarithm and arctangent the views of the element are formed with.
    Elementary Functions;
};

/// What EdgeElementInfluence forms at P before the direction enters (the element's axes, the
/// logarithm and the angle difference); Component(D) is EdgeElementInfluence(P, A, B, D) bit for
/// bit.
struct ElementView {
    ElementView(TRealPoint P, TRealPoint A, TRealPoint B, Elementary functions = {});
    ElementView(TRealPoint P, const ElementAxes& axes);
    Extended Component(TRealPoint D) const;
    /// Component((1, 0)) and Component((0, 1)) bit for bit, from the axes' direction products
    /// (FormDirectionProducts must have formed them).
    Velocity ComponentsXY(const ElementAxes& axes) const;
    TRealPoint t, n;
    Extended logRatio = 0, dTheta = 0;
};

/// Component along D of the velocity of the whole flow at P: the vortices with cores of radius
/// H/2, and, when a cylinder is given, its source-layer elements and its rotation.
Extended VelocityAt(std::span<const TVortex> vortexes, Extended H, const CylinderField* cylinder,
                    TRealPoint P, TRealPoint D, const DistanceFaultReport* onFault = nullptr);

/// Both components at P, identical to VelocityAt with D = (1, 0) and with D = (0, 1), from one
/// pass: the differences and r^2 of a pair are shared, the square root is only taken near a core,
/// an element's logarithm and angles once.
Velocity VelocityXYAt(std::span<const TVortex> vortexes, Extended H, const CylinderField* cylinder,
                      TRealPoint P, const DistanceFaultReport* onFault = nullptr);

/// Both components at each point, out[k] = VelocityXYAt(vortexes, H, cylinder, points[k]) bit
/// for bit, on up to `threads` threads; the elements' axes are formed once for all the points.
void VelocitiesXYAt(std::span<const TVortex> vortexes, Extended H, const CylinderField* cylinder,
                    std::span<const TRealPoint> points, std::span<Velocity> out, int threads,
                    const DistanceFaultReport* onFault = nullptr);

/// The velocities at all the free vortices, vortexes[attached ..]: out[k] is
/// VelocityXYAt(vortexes, H, cylinder, vortexes[attached + k].P) bit for bit. Each pair of free
/// vortices shares its differences, r^2 and bare-kernel quotients between its two directions.
/// Runs on up to `threads` threads; out must hold one entry per free vortex.
void FreeVortexVelocities(std::span<const TVortex> vortexes, int attached, Extended H,
                          const CylinderField* cylinder, std::span<Velocity> out, int threads,
                          const DistanceFaultReport* onFault = nullptr);

// The hot loop of the fast sums forms an element's view at every point; defined here so that it
// is inlined there (the same arithmetic as out of line: the x87 keeps Extended values whole).

/// Below this distance from an element's line a point counts as on it.
inline constexpr Extended kElementLineTolerance = 1e-6L;

/// Angle under which the element end at (xi, eta) is seen, in element coordinates.
inline Extended EndAngle(Extended xi, Extended eta, const Elementary& functions) {
    if (std::fabs(eta) > kElementLineTolerance) return functions.Atan(xi / eta);
    return ((xi > 0) - (xi < 0)) * kHalfPi;
}

inline ElementView::ElementView(TRealPoint P, const ElementAxes& axes) : t(axes.t), n(axes.n) {
    const Extended Pn = ScalarProduct(P, n);
    const Extended Pt = ScalarProduct(P, t);
    const Extended etaB = axes.Bn - Pn;
    const Extended xiB = axes.Bt - Pt;
    const Extended etaA = axes.An - Pn;
    const Extended xiA = axes.At - Pt;
    const Extended rB = std::sqrt(etaB * etaB + xiB * xiB);
    const Extended rA = std::sqrt(etaA * etaA + xiA * xiA);
    logRatio = axes.Functions.Log(rA / rB);
    dTheta = EndAngle(xiA, etaA, axes.Functions) - EndAngle(xiB, etaB, axes.Functions);
}

inline Velocity ElementView::ComponentsXY(const ElementAxes& axes) const {
    return {-(logRatio * axes.xt + dTheta * axes.xn) / kTwoPi,
            -(logRatio * axes.yt + dTheta * axes.yn) / kTwoPi};
}

}  // namespace shelter
