#pragma once
/// The shelter's flow as the velocity grid samples it.

#include "core/FlowRegion.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterScene.h"

/// The whole shelter, walls included; its air lies inside the walls and, with the cylinder,
/// outside it, with the velocity of all vortices, the cylinder's elements and its rotation. The
/// engine must outlive the region, and the shelter must keep its size and cylinder while it is
/// used; the vortices may move and the cylinder turn (a run's steps).
FlowRegion ShelterFlowRegion(const ShelterEngine& engine);

/// The time averages' grid unless another is asked for: 0.05 m apart over the 1 x 0.7 m shelter.
inline constexpr NodeCounts kShelterAverageGrid{21, 15};

// The region's parts one by one, as the window asks for them.
FlowProbe ShelterFlowProbe(const ShelterEngine& engine);
GridSpec ShelterGridByCounts(const ShelterEngine& engine, int64_t NX, int64_t NY);
GridSpec ShelterGridByStep(const ShelterEngine& engine, Extended Step);
/// The speed picture under the view, sampled on all threads.
SpeedMapLayer SampleShelterSpeedMap(const ShelterEngine& engine, const ShelterView& view, int width,
                                    int height);
