#include "roomflow/engine/RoomField.h"

FlowProbe RoomFlowProbe(const RoomEngine& engine) {
    TRealPointArray outline;
    for (const room::TRib& rib : engine.Ribs)
        outline.push_back(rib.P1);
    FlowProbe probe;
    probe.InFlow = [outline](TRealPoint p) { return PointInPolygon(p, outline); };
    probe.VelocityAt = [&engine](TRealPoint p, Extended& u, Extended& v) {
        const VelocityXY w = engine.VelocityXYAt(p, -1);
        u = w.U;
        v = w.V;
    };
    return probe;
}

GridSpec RoomGridByCounts(const RoomEngine& engine, int64_t NX, int64_t NY) {
    return GridByCounts(0, 0, engine.RoomWidth, engine.RoomHeight, NX, NY);
}

GridSpec RoomGridByStep(const RoomEngine& engine, Extended Step) {
    return GridByStep(0, 0, engine.RoomWidth, engine.RoomHeight, Step);
}
