/*
 * Packs the engine's walls and velocities into one FlowRegion and answers the grid, probe and
 * speed picture requests from a region built anew for each call. The wall outline is copied when
 * the region is built, while velocities are asked of the live engine.
 */
#include "roomflow/engine/RoomField.h"

#include <omp.h>

FlowRegion RoomFlowRegion(const RoomEngine& engine) {
    TRealPointArray outline;
    // Each wall starts where the one before it ends, so the start points alone give the closed
    // outline.
    for (const room::TRib& rib : engine.Ribs)
        outline.push_back(rib.P1);
    FlowRegion region{0, 0, engine.RoomWidth, engine.RoomHeight, {}};
    region.Probe.InFlow = [outline](TRealPoint p) { return PointInPolygon(p, outline); };
    region.Probe.VelocityAt = [&engine](TRealPoint p, Extended& u, Extended& v) {
        const VelocityXY w = engine.VelocityXYAt(p, -1);
        u = w.U;
        v = w.V;
    };
    return region;
}

FlowProbe RoomFlowProbe(const RoomEngine& engine) {
    return RoomFlowRegion(engine).Probe;
}

GridSpec RoomGridByCounts(const RoomEngine& engine, int64_t NX, int64_t NY) {
    return RoomFlowRegion(engine).GridByCounts(NX, NY);
}

GridSpec RoomGridByStep(const RoomEngine& engine, Extended Step) {
    return RoomFlowRegion(engine).GridByStep(Step);
}

SpeedMapLayer SampleRoomSpeedMap(const RoomEngine& engine, const RoomView& view, int width,
                                 int height) {
    return RoomFlowRegion(engine).SpeedMap(view.Scale, view.OriginX, view.OriginY, width, height,
                                           omp_get_max_threads());
}
