#pragma once
/// Positions held as pairs of doubles for the hot loops: loading two 8-byte doubles and adding
/// them on the x87 unit, which is exact here, costs less than loading one 10-byte Extended.

#include <cmath>

#include "core/Records.h"

/// A coordinate as a high part (the value rounded to a double) and the exact remainder (at most
/// 11 significant bits), whose Extended sum is the coordinate exactly.
struct SplitCoordinate {
    double Hi = 0, Lo = 0;

    Extended Value() const { return static_cast<Extended>(Hi) + Lo; }

    /// False for a coordinate whose parts would overflow or lose bits as doubles, an infinity or
    /// NaN. A zero keeps its sign: the low part is then -0, which leaves either zero as it is.
    bool Split(Extended v) {
        if (v == 0) {
            Hi = static_cast<double>(v);
            Lo = -0.0;
            return true;
        }
        const Extended size = std::fabs(v);
        if (!(size >= 0x1p-960L && size <= 0x1p1000L)) return false;
        Hi = static_cast<double>(v);
        Lo = static_cast<double>(v - Hi);
        return true;
    }
};

struct SplitPoint {
    SplitCoordinate X, Y;

    TRealPoint Value() const { return {X.Value(), Y.Value()}; }
    bool Split(TRealPoint p) { return X.Split(p.X) && Y.Split(p.Y); }
};
