#pragma once

#include <vector>

#include "core/Canvas.h"
#include "roomflow/engine/RoomEngine.h"

class RoomScene;

/// Draws a flow line on one or more canvases while the engine traces it: blue solid pen, a move
/// to the start, a line to each following point, in the pixels of the scene's last view. The
/// window passes its off-screen picture and its visible area, so the line shows at once without
/// a full redraw. The scene and the canvases must outlive the drawer.
class FlowLineDrawer : public FlowLineSink {
  public:
    FlowLineDrawer(const RoomScene& scene, std::vector<Canvas*> canvases);

    void MoveTo(TRealPoint p) override;
    void LineTo(TRealPoint p) override;

  private:
    const RoomScene& scene_;
    std::vector<Canvas*> canvases_;
};
