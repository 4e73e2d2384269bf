#pragma once
/// Value records and dynamic arrays shared by both programs.
///
/// Arrays are std::vector: zero-based, they know their length, and resize() keeps the elements
/// inside the new length and value-initialises the new ones, which for these records means all
/// fields zero. A matrix is a vector of row vectors, so two rows are exchanged by swapping their
/// handles without copying elements.
///
/// The records of the two programs differ: the room flow keeps circulations and prescribed speeds
/// as doubles, the shelter flow keeps them as Extended and adds a speed to every wall segment.
/// The common records live in the global namespace, the two variants in `room` and `shelter`.

#include <array>
#include <vector>

#include "core/Numeric.h"

/// A point or a vector, metres.
struct TRealPoint {
    Extended X = 0;
    Extended Y = 0;
};

/// The directions of the two velocity components.
inline constexpr TRealPoint kUnitX{1, 0};
inline constexpr TRealPoint kUnitY{0, 1};

inline TRealPoint RealPoint(Extended X, Extended Y) {
    return TRealPoint{X, Y};
}

inline TRealPoint operator+(TRealPoint a, TRealPoint b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline TRealPoint operator-(TRealPoint a, TRealPoint b) {
    return {a.X - b.X, a.Y - b.Y};
}

using TRealArray = std::vector<Extended>;
using TRealMatr = std::vector<TRealArray>;
using TRealPointArray = std::vector<TRealPoint>;
using TRealPointMatr = std::vector<TRealPointArray>;

namespace room {

/// A straight wall segment from P1 to P2.
struct TRib {
    TRealPoint P1;
    TRealPoint P2;
};

/// A point vortex; Gamma in m^2/s, positive turns the air counter-clockwise.
struct TVortex {
    TRealPoint P;
    double Gamma = 0;
};

/// A calculation point on a wall: N is the unit normal out of the flow region, Vn the prescribed
/// normal air speed there (positive means suction, negative inflow, zero on a solid wall).
struct TCalcPoint {
    TRealPoint P;
    TRealPoint N;
    double Vn = 0;
};

/// The four edges of the thin rectangle around one wall segment.
using TRibBand = std::array<TRib, 4>;

using TRibArray = std::vector<TRib>;
using TVortexArray = std::vector<TVortex>;
using TCalcPointArray = std::vector<TCalcPoint>;

}  // namespace room

namespace shelter {

/// A straight wall segment from P1 to P2 with the normal air speed prescribed on it, m/s
/// (zero on a solid wall).
struct TRib {
    TRealPoint P1;
    TRealPoint P2;
    Extended Speed = 0;
};

/// A point vortex; Gamma in m^2/s, positive turns the air counter-clockwise.
struct TVortex {
    TRealPoint P;
    Extended Gamma = 0;
};

/// A calculation point: N is the unit normal out of the flow region, Vn the prescribed normal
/// speed.
struct TCalcPoint {
    TRealPoint P;
    TRealPoint N;
    Extended Vn = 0;
};

/// A straight element carrying a uniform source layer; Sigma in m/s, positive emits air.
struct TEdgeElement {
    TRealPoint P1;
    TRealPoint P2;
    Extended Sigma = 0;
};

/// A dust particle in flight: position P (m), diameter D (m), velocity V (m/s).
struct TParticle {
    TRealPoint P;
    Extended D = 0;
    TRealPoint V;
};

/// One size fraction of the dust: particle diameters from Lower to Upper (m), and the share of
/// the particles (by number) that fall into it, 0..1.
struct TFraction {
    Extended Lower = 0;
    Extended Upper = 0;
    Extended Share = 0;
};

using TRibArray = std::vector<TRib>;
using TVortexArray = std::vector<TVortex>;
using TCalcPointArray = std::vector<TCalcPoint>;
using TFractionArray = std::vector<TFraction>;
using TEdgeElementArray = std::vector<TEdgeElement>;
using TParticleArray = std::vector<TParticle>;

}  // namespace shelter
