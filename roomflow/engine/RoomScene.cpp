// The room picture: every element is placed by the pixel mapping of the last full redraw, so the
// window, the exported pictures and the pixel tests show the same pixels.

#include "roomflow/engine/RoomScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Numeric.h"

namespace {

/// Ticks every round(600/scale)/10 metres: 0.5 m at the initial 120 px/m.
constexpr Extended kTickBase = 600;

}  // namespace

// The polygon is built from the engine's sizes at this moment and the default view; later changes
// to the room reach it only through the next DrawArea.
RoomScene::RoomScene(const RoomEngine& engine) : SceneFrame(1), engine_(engine) {
    // The default view gives a usable polygon even before the first full redraw.
    ComputeErasePolygon();
}

// Shares kTickBase with DrawArea, so the reported step and the drawn axes come from the same base.
double RoomScene::TickStep(double scale) {
    return static_cast<double>(TickSpacing(kTickBase, scale));
}

void RoomScene::DrawArea(Canvas& canvas, const RoomView& view, bool drawAxes, bool drawFree,
                         bool drawFixed) {
    FullRedraw(canvas, view, drawAxes, kTickBase, [&] {
        DrawOutline(canvas);
        // Must precede the free marks, which are drawn with this polygon and would otherwise use
        // the previous view's corners.
        ComputeErasePolygon();
        // Drawing the free marks erases the interior first, so the circles and flow lines have to
        // come after it or they would be wiped.
        if (drawFree) DrawFreeVortexes(canvas);
        if (drawFixed) DrawFixedVortexes(canvas);
        DrawFlowLines(canvas);
    });
}

// One continuous pen path from the origin: along the floor and over the ledge, up the right wall,
// back along the ceiling and down the left wall. The pen changes only between segments, so each
// opening starts exactly where the solid wall stopped.
void RoomScene::DrawOutline(Canvas& canvas) const {
    const RoomEngine& e = engine_;
    const Extended ledgeRight = static_cast<Extended>(e.LedgeDistance) + e.LedgeWidth;
    const Extended exhaustTop = static_cast<Extended>(e.ExhaustHeight) + e.ExhaustWidth;
    const Extended inflowTop = static_cast<Extended>(e.InflowHeight) + e.InflowWidth;
    auto lineTo = [&](Extended x, Extended y) {
        const PixelPoint p = ToPixel({x, y});
        canvas.LineTo(p.X, p.Y);
    };
    const PixelPoint origin = ToPixel({0, 0});
    canvas.SetPen(kBlack, PenStyle::Solid);
    canvas.MoveTo(origin.X, origin.Y);
    lineTo(e.LedgeDistance, 0);
    lineTo(e.LedgeDistance, e.LedgeHeight);
    lineTo(ledgeRight, e.LedgeHeight);
    lineTo(ledgeRight, 0);
    lineTo(e.RoomWidth, 0);
    lineTo(e.RoomWidth, e.ExhaustHeight);
    canvas.SetPen(kNavy, PenStyle::Dotted);  // the exhaust
    lineTo(e.RoomWidth, exhaustTop);
    canvas.SetPen(kBlack, PenStyle::Solid);
    lineTo(e.RoomWidth, e.RoomHeight);
    lineTo(0, e.RoomHeight);
    lineTo(0, inflowTop);
    canvas.SetPen(kNavy, PenStyle::Dotted);  // the inflow opening
    lineTo(0, e.InflowHeight);
    canvas.SetPen(kBlack, PenStyle::Solid);
    lineTo(0, 0);
}

// Pixel rows grow downwards, so heights are subtracted from the origin's row. Room walls are inset
// by one pixel and the ledge is widened by one, which keeps both outlines out of the erased area:
// at 120 px/m with the origin at column 40, a ledge starting at 2 m has its wall at column 280 and
// its corner here at 279.
void RoomScene::ComputeErasePolygon() {
    const RoomEngine& e = engine_;
    const int64_t ox = view_.OriginX, oy = view_.OriginY;
    const int64_t height = Scaled(e.RoomHeight), width = Scaled(e.RoomWidth);
    const int64_t ledgeLeft = Scaled(e.LedgeDistance);
    const int64_t ledgeRight = Scaled(static_cast<Extended>(e.LedgeDistance) + e.LedgeWidth);
    const int64_t ledgeTop = Scaled(e.LedgeHeight);
    // Sums are formed in 64 bits and clamped only here, when they become pixels.
    auto point = [](int64_t x, int64_t y) { return PixelPoint{ClampedPixel(x), ClampedPixel(y)}; };
    erasePolygon_ = {point(ox + 1, oy - 1),
                     point(ox + 1, oy - height + 1),
                     point(ox + width - 1, oy - height + 1),
                     point(ox + width - 1, oy - 1),
                     point(ox + ledgeRight + 1, oy - 1),
                     point(ox + ledgeRight + 1, oy - ledgeTop - 1),
                     point(ox + ledgeLeft - 1, oy - ledgeTop - 1),
                     point(ox + ledgeLeft - 1, oy - 1)};
}

void RoomScene::DrawFreeVortexes(Canvas& canvas) const {
    // Free vortices follow the attached ones in the list; places beyond FreeVortexCount are spare
    // room and must not be drawn.
    DrawFreeMarks(canvas, erasePolygon_,
                  std::span<const room::TVortex>(engine_.Vortexes)
                      .subspan(engine_.FixedVortexCount, engine_.FreeVortexCount));
}

void RoomScene::DrawFixedVortexes(Canvas& canvas) const {
    canvas.SetBrush(kWhite);
    canvas.SetPen(kBlue, PenStyle::Solid);
    for (int i = 0; i < engine_.FixedVortexCount; ++i)
        DrawSmallCircle(canvas, ToPixel(engine_.Vortexes[i].P));
}

void RoomScene::DrawFlowLines(Canvas& canvas) const {
    ::DrawFlowLines(canvas, *this, engine_.FlowLines);
}

// The tighter direction sets the scale. A 660x440 picture leaves 600x400 pixels, so a 6 m by 5 m
// room gets min(100, 80) = 80 px/m, and its 480 pixels of width are centred with the origin at
// column 100, row 420.
RoomView FitRoomView(const RoomEngine& engine, int width, int height) {
    constexpr int kLeft = 40, kOther = 20;
    const Extended roomWidth = engine.RoomWidth, roomHeight = engine.RoomHeight;
    // At least one pixel, so a picture smaller than its margins still gives a positive scale.
    const Extended across = std::max(width - kLeft - kOther, 1);
    const Extended up = std::max(height - 2 * kOther, 1);
    const Extended scale = std::min(across / roomWidth, up / roomHeight);
    RoomView view;
    view.Scale = static_cast<double>(scale);
    // Centred by the room's size in pixels, as the drawing rounds it.
    const int64_t roomPixelsAcross = RoundHalfEven(roomWidth * view.Scale);
    const int64_t roomPixelsUp = RoundHalfEven(roomHeight * view.Scale);
    view.OriginX = kLeft + static_cast<int>((static_cast<int64_t>(across) - roomPixelsAcross) / 2);
    view.OriginY =
        height - kOther - static_cast<int>((static_cast<int64_t>(up) - roomPixelsUp) / 2);
    return view;
}
