#include "shelterflow/engine/ShelterField.h"

#include <omp.h>

#include "core/Vectors.h"

FlowProbe ShelterFlowProbe(const ShelterEngine& engine) {
    TRealPointArray outline;
    for (const shelter::TRib& rib : engine.WallRibs)
        outline.push_back(rib.P1);
    const bool cylinder = engine.AreaWithCylinder;
    const TRealPoint centre{engine.CylinderX, engine.CylinderY};
    const Extended radius = engine.CylinderR;
    FlowProbe probe;
    probe.InFlow = [=](TRealPoint p) {
        if (cylinder && VectorLength(p - centre) < radius) return false;
        return PointInPolygon(p, outline);
    };
    probe.VelocityAt = [&engine](TRealPoint p, Extended& u, Extended& v) {
        const shelter::Velocity w = engine.VelocityXYAt(p);
        u = w.U;
        v = w.V;
    };
    return probe;
}

GridSpec ShelterGridByCounts(const ShelterEngine& engine, int64_t NX, int64_t NY) {
    return GridByCounts(0, 0, engine.RoomWidth, engine.RoomHeight, NX, NY);
}

GridSpec ShelterGridByStep(const ShelterEngine& engine, Extended Step) {
    return GridByStep(0, 0, engine.RoomWidth, engine.RoomHeight, Step);
}

SpeedMapLayer SampleShelterSpeedMap(const ShelterEngine& engine, const ShelterView& view, int width,
                                    int height) {
    return SampleSpeedMap(ShelterFlowProbe(engine), 0, 0, engine.RoomWidth, engine.RoomHeight,
                          view.Scale, view.OriginX, view.OriginY, width, height,
                          omp_get_max_threads());
}
