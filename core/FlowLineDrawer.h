#pragma once

#include <vector>

#include "core/Canvas.h"
#include "core/RunControl.h"
#include "core/SceneDrawing.h"

/// Draws a flow line on one or more canvases while the engine traces it: blue solid pen, a move
/// to the start, a line to each following point, in the pixels of the picture's last view. The
/// window passes its off-screen picture and its visible area, so the line shows at once without
/// a full redraw. The mapping (a scene) and the canvases must outlive the drawer.
class FlowLineDrawer : public FlowLineSink {
  public:
    FlowLineDrawer(const WorldToPixel& mapping, std::vector<Canvas*> canvases);

    void MoveTo(TRealPoint p) override;
    void LineTo(TRealPoint p) override;

  private:
    const WorldToPixel& mapping_;
    std::vector<Canvas*> canvases_;
};
