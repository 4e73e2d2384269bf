#pragma once
/// The shelter's flow as the velocity grid samples it.

#include "core/SpeedMap.h"
#include "core/VelocityGrid.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterScene.h"

/// The air of the shelter: inside its walls and, with the cylinder, outside it, with the velocity
/// of all vortices, the cylinder's elements and its rotation. The engine must outlive the probe
/// and stay unchanged while it is used.
FlowProbe ShelterFlowProbe(const ShelterEngine& engine);

/// NX x NY nodes over the whole shelter, walls included.
GridSpec ShelterGridByCounts(const ShelterEngine& engine, int64_t NX, int64_t NY);
/// Nodes Step apart over the whole shelter from its bottom-left corner.
GridSpec ShelterGridByStep(const ShelterEngine& engine, Extended Step);

/// The speed picture of the shelter for a picture of width x height pixels under the view,
/// sampled on all threads.
SpeedMapLayer SampleShelterSpeedMap(const ShelterEngine& engine, const ShelterView& view, int width,
                                    int height);
