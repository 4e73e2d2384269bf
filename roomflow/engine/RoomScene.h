#pragma once
/// The picture of the room: frame, coordinate axes, walls with their openings, free and attached
/// vortices and the stored flow lines, drawn on the abstract Canvas (no GUI toolkit here).

#include <array>
#include <cstdint>
#include <functional>

#include "core/Canvas.h"
#include "core/FlowLineDrawer.h"
#include "core/Records.h"
#include "core/SceneDrawing.h"
#include "core/SceneFrame.h"
#include "roomflow/engine/RoomEngine.h"

/// The view mapping: pixels per metre and the pixel of the room origin.
struct RoomView {
    double Scale = 120;
    int OriginX = 40;
    int OriginY = 389;  ///< the drawing area's height (409) - 20
};

/// The view that shows the whole room in a picture of this size, as large as it fits and centred
/// within margins that leave room for the tick labels (40 pixels on the left, 20 on the other
/// sides, as the initial view has below and on the left).
RoomView FitRoomView(const RoomEngine& engine, int width, int height);

/// Draws the engine's state. The view is the one of the last full redraw (DrawArea); the partial
/// redraws and the pixel mapping (ToPixel) use it until the next one. Free vortex marks are a
/// single pixel unless VortexSize says otherwise.
class RoomScene : public SceneFrame<RoomView> {
  public:
    explicit RoomScene(const RoomEngine& engine);

    /// Full redraw into `canvas` (already sized to the drawing area): white picture with a black
    /// frame, the axes when asked, the room outline, the free and the attached vortices when
    /// asked, and always the stored flow lines. Keeps `view` for the other drawing routines.
    void DrawArea(Canvas& canvas, const RoomView& view, bool drawAxes, bool drawFree,
                  bool drawFixed);
    /// Erases the room's interior (ErasePolygon), then draws the free vortex marks in red. The
    /// walls, axes and attached vortices outside the interior stay as they were.
    void DrawFreeVortexes(Canvas& canvas) const;
    /// Blue circles (4x4 pixels, white inside) at the attached vortices.
    void DrawFixedVortexes(Canvas& canvas) const;
    /// All stored flow lines, blue.
    void DrawFlowLines(Canvas& canvas) const;

    /// The room's interior minus the ledge, one pixel inside the walls (8 corners), as computed
    /// by the last full redraw.
    const std::array<PixelPoint, 8>& ErasePolygon() const { return erasePolygon_; }

    /// Tick spacing in metres for a scale (pixels per metre): round(600/scale)/10, at least 0.1;
    /// 0.5 at the initial 120 px/m.
    static double TickStep(double scale);

  private:
    /// round(v*Scale) under the last view, halves to even.
    int64_t Scaled(Extended v) const { return Mapping().Scaled(v); }
    void DrawOutline(Canvas& canvas) const;
    void ComputeErasePolygon();

    const RoomEngine& engine_;
    std::array<PixelPoint, 8> erasePolygon_{};
};
