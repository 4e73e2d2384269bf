#pragma once
/// A flow as its velocity is sampled on a grid: the box of the room or shelter that the grid spans
/// and the probe that tells air from solid parts and gives the velocity. The `field` command, the
/// windows' field export and speed map, and anything that samples the field during a run go
/// through it, so that they all see the same nodes and the same velocities.

#include <cstdint>
#include <functional>

#include "core/SpeedMap.h"
#include "core/VelocityGrid.h"

/// A grid's node counts along x and along y.
struct NodeCounts {
    int64_t NX = 0, NY = 0;
};

struct FlowRegion {
    Extended MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  ///< the box the grids span, m
    FlowProbe Probe;

    /// NX x NY nodes over the whole box, walls included (GridByCounts' limits).
    GridSpec GridByCounts(int64_t NX, int64_t NY) const {
        return ::GridByCounts(MinX, MinY, MaxX, MaxY, NX, NY);
    }
    GridSpec GridByCounts(NodeCounts counts) const { return GridByCounts(counts.NX, counts.NY); }
    /// Nodes Step apart over the whole box from its bottom-left corner (GridByStep's limits).
    GridSpec GridByStep(Extended Step) const { return ::GridByStep(MinX, MinY, MaxX, MaxY, Step); }

    /// The flow as it is now at the grid's nodes, on `threads` threads (SampleVelocityGrid); may be
    /// called between two steps of a run, where it samples the field of the step just taken.
    VelocityGridField Sample(const GridSpec& grid, int threads,
                             const std::function<bool(int64_t, int64_t)>& progress = {},
                             bool* complete = nullptr) const {
        return SampleVelocityGrid(grid, Probe, threads, progress, complete);
    }

    /// The speed picture of a canvas of width x height pixels under the view (Scale, OriginX,
    /// OriginY).
    SpeedMapLayer SpeedMap(Extended Scale, int OriginX, int OriginY, int width, int height,
                           int threads) const {
        return SampleSpeedMap(Probe, MinX, MinY, MaxX, MaxY, Scale, OriginX, OriginY, width, height,
                              threads);
    }
};
