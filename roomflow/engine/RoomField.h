#pragma once
/// The room's flow as the velocity grid samples it.

#include "core/SpeedMap.h"
#include "core/VelocityGrid.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomScene.h"

/// The air of the room: inside the walls and outside the ledge, with the velocity of all
/// vortices. The engine must outlive the probe and stay unchanged while it is used.
FlowProbe RoomFlowProbe(const RoomEngine& engine);

/// NX x NY nodes over the whole room, walls included.
GridSpec RoomGridByCounts(const RoomEngine& engine, int64_t NX, int64_t NY);
/// Nodes Step apart over the whole room from its bottom-left corner.
GridSpec RoomGridByStep(const RoomEngine& engine, Extended Step);

/// The speed picture of the room for a picture of width x height pixels under the view, sampled
/// on all threads.
SpeedMapLayer SampleRoomSpeedMap(const RoomEngine& engine, const RoomView& view, int width,
                                 int height);
