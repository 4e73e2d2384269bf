#pragma once
/// The box within which a step can meet a wall, so that the walls a step cannot reach are passed
/// over without changing any result.

#include <algorithm>
#include <cmath>

#include "core/Records.h"

/// Beyond this distance from the origin (m) the roundings of the crossing test could exceed its
/// tolerance, so a wall is never passed over there.
inline constexpr Extended kReachBound = 1000;

/// A step whose box misses a wall's box (grown by a margin beyond the test's tolerances) cannot
/// cross the wall: a crossing that the test reports with line values above its 1e-10 tolerance is
/// a real one, and a real crossing point lies in both boxes.
struct ReachBox {
    Extended MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Valid = false;

    /// Grows the box to hold p (the first point starts it).
    void Include(TRealPoint p) {
        if (!started_) {
            MinX = MaxX = p.X;
            MinY = MaxY = p.Y;
            started_ = true;
            return;
        }
        MinX = std::min(MinX, p.X);
        MaxX = std::max(MaxX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxY = std::max(MaxY, p.Y);
    }

    /// Adds the margin on every side; the box is used only when it lies near the origin.
    void Finish(Extended grow) {
        MinX -= grow;
        MinY -= grow;
        MaxX += grow;
        MaxY += grow;
        Valid = started_ && Near(MinX) && Near(MaxX) && Near(MinY) && Near(MaxY);
    }

    /// Whether the step from p to q surely stays out of the box.
    bool Misses(TRealPoint p, TRealPoint q) const {
        if (!Valid || !(Near(p.X) && Near(p.Y) && Near(q.X) && Near(q.Y))) return false;
        return std::max(p.X, q.X) < MinX || std::min(p.X, q.X) > MaxX ||
               std::max(p.Y, q.Y) < MinY || std::min(p.Y, q.Y) > MaxY;
    }

  private:
    static bool Near(Extended v) { return std::fabs(v) < kReachBound; }
    bool started_ = false;
};
