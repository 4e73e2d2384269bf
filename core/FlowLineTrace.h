#pragma once
/// The tracing of a flow line that both programs share: steps of fixed length along the local
/// flow direction from a start point until the accumulated length passes the maximum, the air
/// stands still, or a rib of the drawn boundary is met (where the line ends on it).

#include <cmath>
#include <span>

#include "core/Geometry.h"
#include "core/Records.h"
#include "core/RunControl.h"

/// `velocity(P)` gives the flow's two components at P as a pair of doubles (the direction is formed
/// in doubles); the accumulated length is held in `Length` (the room adds its steps in doubles, the
/// shelter in extended precision). The points go to `sink` as they are made.
template <class Length, class Rib, class Velocity>
TRealPointArray TraceFlowLine(TRealPoint start, double Step, double MaxLen,
                              std::span<const Rib> ribs, const Velocity& velocity,
                              FlowLineSink* sink) {
    TRealPointArray line;
    line.reserve(100);
    TRealPoint P = start;
    line.push_back(P);
    if (sink) sink->MoveTo(P);
    Length length = 0;
    bool hit = false;
    while (length <= MaxLen && !hit) {
        const auto [u, v] = velocity(P);
        const double s = static_cast<double>(
            std::sqrt(static_cast<Extended>(u) * u + static_cast<Extended>(v) * v));
        // In still air the line has no direction to go on: it ends where it is.
        if (s == 0) break;
        const TRealPoint previous = P;
        P = {P.X + static_cast<Extended>(u) / s * Step, P.Y + static_cast<Extended>(v) / s * Step};
        for (const Rib& rib : ribs) {
            TRealPoint meeting;
            if (SegmentsIntersect(previous, P, rib.P1, rib.P2, &meeting)) {
                P = meeting;
                hit = true;
                break;
            }
        }
        length = static_cast<Length>(static_cast<Extended>(length) + Step);
        if (sink) sink->LineTo(P);
        line.push_back(P);
    }
    return line;
}
