// Flow lines of the present velocity field of the shelter.

#include <cmath>
#include <utility>

#include "core/FaultFlags.h"
#include "core/FlowLineTrace.h"
#include "core/Geometry.h"
#include "shelterflow/engine/ShelterEngine.h"

void ShelterEngine::BuildFlowLine(double X, double Y, double Step, double MaxLen,
                                  FlowLineSink* sink) {
    KeepFlowLine(X, Y, Step, MaxLen, [&] {
        // The length in extended precision: in doubles ten steps of 0.1 add up to just below 1
        // and the line would take an eleventh.
        return TraceFlowLine<Extended>(
            TRealPoint{X, Y}, Step, MaxLen,
            std::span<const shelter::TRib>(Ribs.data(), static_cast<size_t>(RibCount)),
            [this](TRealPoint P) {
                const shelter::Velocity vel = VelocityXYAt(P);
                return std::pair{static_cast<double>(vel.U), static_cast<double>(vel.V)};
            },
            sink);
    });
}
