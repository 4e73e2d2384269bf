// Flow lines of the present velocity field of the shelter.

#include <cmath>

#include "core/FaultFlags.h"
#include "core/Geometry.h"
#include "shelterflow/engine/ShelterEngine.h"

void ShelterEngine::BuildFlowLine(double X, double Y, double Step, double MaxLen,
                                  FlowLineSink* sink) {
    CheckFlowLineInput(X, Y, Step, MaxLen);
    ClearFaults();
    TRealPointArray line;
    line.reserve(100);
    TRealPoint P{X, Y};
    line.push_back(P);
    if (sink) sink->MoveTo(P);
    // Held in extended precision: in doubles ten steps of 0.1 add up to just below 1 and
    // the line would take an eleventh.
    Extended length = 0;
    bool hit = false;
    while (length <= MaxLen && !hit) {
        const shelter::Velocity vel = VelocityXYAt(P);
        const double u = static_cast<double>(vel.U), v = static_cast<double>(vel.V);
        const double s = static_cast<double>(
            std::sqrt(static_cast<Extended>(u) * u + static_cast<Extended>(v) * v));
        // In still air the line has no direction to go on: it ends where it is.
        if (s == 0) break;
        const TRealPoint previous = P;
        P = {P.X + static_cast<Extended>(u) / s * Step, P.Y + static_cast<Extended>(v) / s * Step};
        for (int k = 0; k < RibCount; ++k) {
            TRealPoint meeting;
            if (SegmentsIntersect(previous, P, Ribs[k].P1, Ribs[k].P2, &meeting)) {
                P = meeting;
                hit = true;
                break;
            }
        }
        length = length + Step;
        if (sink) sink->LineTo(P);
        line.push_back(P);
    }
    FlushMessages();
    ThrowIfFaulted();  // a line through undefined velocities is not kept
    FlowLines.push_back(std::move(line));
    FlowLineCount = static_cast<int32_t>(FlowLines.size());
}

void ShelterEngine::EraseFlowLines() {
    FlowLines.clear();
    FlowLineCount = 0;
}
