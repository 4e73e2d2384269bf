// Flow lines of the present velocity field and the flow statistics of the information report.

#include <cmath>

#include "core/Geometry.h"
#include "core/Limits.h"
#include "core/NumberText.h"
#include "roomflow/engine/RoomEngine.h"

void RoomEngine::BuildFlowLine(double X, double Y, double Step, double MaxLen, FlowLineSink* sink) {
    CheckFlowLineInput(X, Y, Step, MaxLen);
    ClearFaults();
    TRealPointArray line;
    line.reserve(100);
    TRealPoint P{X, Y};
    line.push_back(P);
    if (sink) sink->MoveTo(P);
    double length = 0;
    bool hit = false;
    while (length <= MaxLen && !hit) {
        const VelocityXY vel = VelocityXYAt(P, -1);
        const double w = static_cast<double>(
            std::sqrt(static_cast<Extended>(vel.U) * vel.U + static_cast<Extended>(vel.V) * vel.V));
        // In still air the line has no direction to go on: it ends where it is.
        if (w == 0) break;
        const TRealPoint prev = P;
        P = {P.X + static_cast<Extended>(vel.U) / w * Step,
             P.Y + static_cast<Extended>(vel.V) / w * Step};
        for (int j = 0; j < RibCount; ++j) {
            TRealPoint meeting;
            if (SegmentsIntersect(prev, P, Ribs[j].P1, Ribs[j].P2, &meeting)) {
                P = meeting;
                hit = true;
                break;
            }
        }
        length = static_cast<double>(static_cast<Extended>(length) + Step);
        if (sink) sink->LineTo(P);
        line.push_back(P);
    }
    FlushMessages();
    ThrowIfFaulted();  // a line through undefined velocities is not kept
    FlowLines.push_back(std::move(line));
    FlowLineCount = static_cast<int32_t>(FlowLines.size());
}

void RoomEngine::EraseFlowLines() {
    FlowLines.clear();
    FlowLineCount = 0;
}

RoomEngine::FlowStatistics RoomEngine::Statistics() const {
    ClearFaults();
    FlowStatistics stats;
    const Extended dx = static_cast<Extended>(RoomWidth) / 10;
    for (Extended x = dx / 2; x < RoomWidth; x = x + dx) {
        const Extended ledgeRight = static_cast<Extended>(LedgeDistance) + LedgeWidth;
        const Extended bottom = LedgeDistance <= x && x <= ledgeRight ? LedgeHeight : 0.0;
        const Extended top = RoomHeight;
        const Extended dy = (top - bottom) / 100;
        Extended sum = 0;
        for (Extended y = bottom + dy / 2; y < top; y = y + dy)
            sum = sum + VelocityAt({x, y}, kUnitX, -1);
        // The mean always divides by the nominal 100 samples.
        stats.Profiles.push_back({x, sum / 100});
    }
    const int N = FixedVortexCount, M = FreeVortexCount;
    for (int i = 0; i < N; ++i)
        stats.AttachedCirculation = stats.AttachedCirculation + Vortexes[i].Gamma;
    for (int i = N; i < N + M; ++i)
        stats.FreeCirculation = stats.FreeCirculation + Vortexes[i].Gamma;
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
    ClearFaults();
    text += "Сумма циркуляций присоединенных вихрей = " + numtext::FormatFixed(attached, 6, 8) +
            "\rСумма циркуляций свободных вихрей = " + numtext::FormatFixed(free, 6, 8) +
            "\rСумма циркуляций всех вихрей = " + numtext::FormatFixed(free + attached, 6, 8);
    ThrowIfFaulted();
    return text;
}
