#pragma once
/// The room's flow as the velocity grid samples it.

#include "core/FlowRegion.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomScene.h"

/// The whole room, walls included; its air lies inside the walls and outside the ledge, with the
/// velocity of all vortices. The engine must outlive the region, and the walls must stay as they
/// are while it is used; the vortices may move (a run's steps).
FlowRegion RoomFlowRegion(const RoomEngine& engine);

/// The time averages' grid unless another is asked for: 0.2 m apart over the 5 x 3 m room.
inline constexpr NodeCounts kRoomAverageGrid{26, 16};

// The region's parts one by one, as the window asks for them.
FlowProbe RoomFlowProbe(const RoomEngine& engine);
GridSpec RoomGridByCounts(const RoomEngine& engine, int64_t NX, int64_t NY);
GridSpec RoomGridByStep(const RoomEngine& engine, Extended Step);
/// The speed picture under the view, sampled on all threads.
SpeedMapLayer SampleRoomSpeedMap(const RoomEngine& engine, const RoomView& view, int width,
                                 int height);
