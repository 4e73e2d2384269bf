// Flow lines of the present velocity field and the flow statistics of the information report.

#include <cmath>
#include <utility>

#include "core/FlowLineTrace.h"
#include "core/Geometry.h"
#include "core/Limits.h"
#include "core/NumberText.h"
#include "roomflow/engine/RoomEngine.h"

// The tracing is passed to KeepFlowLine as a callable. It sees the first RibCount walls and asks
// VelocityXYAt at every point it needs, so the line follows the vortices as they stand when the
// callable runs.
void RoomEngine::BuildFlowLine(double X, double Y, double Step, double MaxLen, FlowLineSink* sink) {
    KeepFlowLine(X, Y, Step, MaxLen, [&] {
        return TraceFlowLine<double>(
            TRealPoint{X, Y}, Step, MaxLen,
            std::span<const room::TRib>(Ribs.data(), static_cast<size_t>(RibCount)),
            [this](TRealPoint P) {
                const VelocityXY vel = VelocityXYAt(P, -1);
                return std::pair{vel.U, vel.V};
            },
            sink);
    });
}

RoomEngine::FlowStatistics RoomEngine::Statistics() const {
    ClearFaults();
    FlowStatistics stats;
    // Ten equal strips, each sampled at its middle: a 5 m room gives x = 0.25, 0.75 and so on up
    // to 4.75.
    const Extended dx = static_cast<Extended>(RoomWidth) / 10;
    for (Extended x = dx / 2; x < RoomWidth; x = x + dx) {
        const Extended ledgeRight = static_cast<Extended>(LedgeDistance) + LedgeWidth;
        // Over the ledge the profile starts at its top. With a ledge 0.75 m high from 1.4 to 2.2 m
        // in a 3 m room, x = 1.75 gets dy = 0.0225, the other profiles 0.03.
        const Extended bottom = LedgeDistance <= x && x <= ledgeRight ? LedgeHeight : 0.0;
        const Extended top = RoomHeight;
        const Extended dy = (top - bottom) / 100;
        Extended sum = 0;
        for (Extended y = bottom + dy / 2; y < top; y = y + dy)
            sum = sum + VelocityAt({x, y}, kUnitX, -1);
        // The mean always divides by the nominal 100 samples.
        stats.Profiles.push_back({x, sum / 100});
    }
    // Attached vortices fill the front of the array and free ones follow. BuildArea leaves reserve
    // entries behind them, so the sums stop at N + M.
    const int N = FixedVortexCount, M = FreeVortexCount;
    for (int i = 0; i < N; ++i)
        stats.AttachedCirculation = stats.AttachedCirculation + Vortexes[i].Gamma;
    for (int i = N; i < N + M; ++i)
        stats.FreeCirculation = stats.FreeCirculation + Vortexes[i].Gamma;
    // Flushed before the check, because a throw would skip it.
    FlushMessages();
    ThrowIfFaulted();
    return stats;
}

std::string RoomEngine::InformationReport() const {
    const FlowStatistics stats = Statistics();
    std::string text;
    for (const FlowStatistics::Profile& p : stats.Profiles)
        text += "Средняя скорость по профилю x=" + numtext::FormatFixed(p.X, 3, 4) + " : " +
                numtext::FormatFixed(p.MeanU, 6, 8) + " м/с\r";
    const Extended attached = stats.AttachedCirculation, free = stats.FreeCirculation;
    // Statistics has finished its own fault check; this second one covers the added circulations
    // and the formatting.
    ClearFaults();
    text += "Сумма циркуляций присоединенных вихрей = " + numtext::FormatFixed(attached, 6, 8) +
            "\rСумма циркуляций свободных вихрей = " + numtext::FormatFixed(free, 6, 8) +
            "\rСумма циркуляций всех вихрей = " + numtext::FormatFixed(free + attached, 6, 8);
    ThrowIfFaulted();
    return text;
}
