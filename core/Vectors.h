#pragma once
/// Small scalar and point routines shared by both programs.

#include <cmath>
#include <string>

#include "core/Records.h"
#include "core/Reporter.h"

/// Magnitudes below this count as zero.
inline constexpr Extended kZeroTolerance = 1e-10L;

/// Sets X to 0 when |X| < 1e-10; exactly +-1e-10 stays.
inline void ZeroIfSmall(Extended& X) {
    if (std::fabs(X) < kZeroTolerance) X = 0;
}

inline Extended VectorLength(TRealPoint V) {
    return std::sqrt(V.X * V.X + V.Y * V.Y);
}

/// The two forms of the message shown when a distance cannot be computed.
enum class DistanceMessageForm { Room, Shelter };

/// Where DistPointAndPoint reports a fault, and in which form.
struct DistanceFaultReport {
    MessageReporter* Reporter = nullptr;
    DistanceMessageForm Form = DistanceMessageForm::Room;
};

/// The text shown when the distance between P1 and P2 overflows or is undefined.
std::string DistanceFaultText(TRealPoint P1, TRealPoint P2, DistanceMessageForm form);

/// Distance between two points. When the arithmetic faults (a square overflows, or a coordinate
/// difference is undefined) the fault is reported, if a report is given, and the distance is
/// taken as +infinity: such a point is infinitely far, so it induces no velocity.
Extended DistPointAndPointFault(TRealPoint P1, TRealPoint P2, const DistanceFaultReport* onFault);

inline Extended DistPointAndPoint(TRealPoint P1, TRealPoint P2,
                                  const DistanceFaultReport* onFault = nullptr) {
    const Extended dx = P1.X - P2.X;
    const Extended dy = P1.Y - P2.Y;
    const Extended r = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(r)) [[unlikely]]
        return DistPointAndPointFault(P1, P2, onFault);
    return r;
}

/// Length of a wall segment (either program's segment record).
template <class Rib>
Extended RibLength(const Rib& R) {
    const Extended dx = R.P1.X - R.P2.X;
    const Extended dy = R.P1.Y - R.P2.Y;
    return std::sqrt(dx * dx + dy * dy);
}

inline Extended ScalarProduct(TRealPoint U, TRealPoint V) {
    return U.X * V.X + U.Y * V.Y;
}
