/*
 * Describes the shelter's air to the core sampling code as a room-sized rectangle with two
 * callbacks, one deciding whether a point is in the air and one giving the velocity there. The
 * probe, the grids and the speed picture each build a fresh region from the engine's present
 * state.
 */
#include "shelterflow/engine/ShelterField.h"

#include <omp.h>

#include "core/Vectors.h"

FlowRegion ShelterFlowRegion(const ShelterEngine& engine) {
    TRealPointArray outline;
    // Each wall starts where the one before ends, so the start points alone outline the shelter.
    for (const shelter::TRib& rib : engine.WallRibs)
        outline.push_back(rib.P1);
    const bool cylinder = engine.AreaWithCylinder;
    const TRealPoint centre{engine.CylinderX, engine.CylinderY};
    const Extended radius = engine.CylinderR;
    FlowRegion region{0, 0, engine.RoomWidth, engine.RoomHeight, {}};
    region.Probe.InFlow = [=](TRealPoint p) {
        if (cylinder && VectorLength(p - centre) < radius) return false;
        return PointInPolygon(p, outline);
    };
    // The engine is held by reference, while the outline and cylinder above are copies.
    region.Probe.VelocityAt = [&engine](TRealPoint p, Extended& u, Extended& v) {
        const shelter::Velocity w = engine.VelocityXYAt(p);
        u = w.U;
        v = w.V;
    };
    return region;
}

FlowProbe ShelterFlowProbe(const ShelterEngine& engine) {
    return ShelterFlowRegion(engine).Probe;
}

GridSpec ShelterGridByCounts(const ShelterEngine& engine, int64_t NX, int64_t NY) {
    return ShelterFlowRegion(engine).GridByCounts(NX, NY);
}

GridSpec ShelterGridByStep(const ShelterEngine& engine, Extended Step) {
    return ShelterFlowRegion(engine).GridByStep(Step);
}

SpeedMapLayer SampleShelterSpeedMap(const ShelterEngine& engine, const ShelterView& view, int width,
                                    int height) {
    return ShelterFlowRegion(engine).SpeedMap(view.Scale, view.OriginX, view.OriginY, width, height,
                                              omp_get_max_threads());
}
