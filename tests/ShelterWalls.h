#pragma once
/// The default shelter's walls as the dust tests build their surroundings from them.

#include <cmath>
#include <vector>

#include "shelterflow/engine/DustTransport.h"

namespace shelterwalls {

/// AB … HA of the default shelter, 1 m wide and 0.7 m high, with their air speeds.
inline std::vector<shelter::TRib> DefaultWalls() {
    return {
        {{0, 0.7L}, {0.15L, 0.7L}, 1},  {{0.15L, 0.7L}, {0.85L, 0.7L}, 0},
        {{0.85L, 0.7L}, {1, 0.7L}, -1}, {{1, 0.7L}, {1, 0}, 0},
        {{1, 0}, {0.7L, 0}, -0.5L},     {{0.7L, 0}, {0.3L, 0}, 0},
        {{0.3L, 0}, {0, 0}, 0.5L},      {{0, 0}, {0, 0.7L}, 0},
    };
}

/// The walls moved into the flow: every end on a side of the 1 m x 0.7 m outline put on the same
/// side of the inner box (left, bottom, right, top).
inline std::vector<shelter::TRib> MovedInside(const std::vector<shelter::TRib>& walls,
                                              Extended left, Extended bottom, Extended right,
                                              Extended top) {
    std::vector<shelter::TRib> inner;
    for (shelter::TRib r : walls) {
        for (TRealPoint* p : {&r.P1, &r.P2}) {
            if (p->X < 1e-6L) p->X = left;
            if (p->Y < 1e-6L) p->Y = bottom;
            if (std::fabs(p->X - 1) < 1e-6L) p->X = right;
            if (std::fabs(p->Y - 0.7L) < 1e-6L) p->Y = top;
        }
        inner.push_back(r);
    }
    return inner;
}

}  // namespace shelterwalls
