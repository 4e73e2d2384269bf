#include "roomflow/engine/RoomField.h"

#include <omp.h>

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

SpeedMapLayer SampleRoomSpeedMap(const RoomEngine& engine, const RoomView& view, int width,
                                 int height) {
    return SampleSpeedMap(RoomFlowProbe(engine), 0, 0, engine.RoomWidth, engine.RoomHeight,
                          view.Scale, view.OriginX, view.OriginY, width, height,
                          omp_get_max_threads());
}
