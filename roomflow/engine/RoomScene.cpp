// The room picture: every element is placed by the pixel mapping of the last full redraw, so the
// window, the exported pictures and the pixel tests show the same pixels.

#include "roomflow/engine/RoomScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Numeric.h"
#include "platform/NumberText.h"

namespace {

/// Scaled lengths are held within +-2^40 pixels and final pixel coordinates within +-2^28, far
/// outside any picture, so that a point far away cannot overflow the integer arithmetic of the
/// drawing, while origin + offset still passes every stop rule of the tick loops.
constexpr int64_t kOffsetLimit = int64_t{1} << 40;
constexpr int64_t kPixelLimit = int64_t{1} << 28;

int Pixel(int64_t v) {
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

/// round(v) with halves to even, held within the offset limits (NaN goes to the lower one).
int64_t RoundedOffset(Extended v) {
    if (!(v > -kOffsetLimit)) return -kOffsetLimit;
    if (v > kOffsetLimit) return kOffsetLimit;
    return RoundHalfEven(v);
}

/// The tick spacing in Extended, as the tick positions and labels use it. The quotient is rounded
/// halves-to-even without going through an integer, since tiny scales make it huge.
Extended TickSpacing(double scale) {
    const Extended t = std::nearbyintl(600.0L / scale) / 10;
    return t >= 0.1L ? t : 0.1L;  // also when the scale is not a positive number
}

}  // namespace

RoomScene::RoomScene(const RoomEngine& engine) : engine_(engine) {
    // The default view gives a usable polygon even before the first full redraw.
    ComputeErasePolygon();
}

double RoomScene::TickStep(double scale) {
    return static_cast<double>(TickSpacing(scale));
}

int64_t RoomScene::Scaled(Extended v) const {
    return RoundedOffset(v * view_.Scale);
}

PixelPoint RoomScene::ToPixel(TRealPoint p) const {
    return {Pixel(Scaled(p.X) + view_.OriginX), Pixel(view_.OriginY - Scaled(p.Y))};
}

void RoomScene::DrawArea(Canvas& canvas, const RoomView& view, bool drawAxes, bool drawFree,
                         bool drawFixed) {
    view_ = view;
    fullRedraw_ = true;
    DrawFrame(canvas);
    if (Underlay) Underlay(canvas);
    if (drawAxes) DrawAxes(canvas);
    DrawOutline(canvas);
    ComputeErasePolygon();
    if (drawFree) DrawFreeVortexes(canvas);
    if (drawFixed) DrawFixedVortexes(canvas);
    DrawFlowLines(canvas);
    fullRedraw_ = false;
}

void RoomScene::DrawFrame(Canvas& canvas) const {
    canvas.SetPen(kBlack, PenStyle::Solid);
    canvas.SetBrush(kWhite);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

void RoomScene::DrawTickLabel(Canvas& canvas, int x, int y, Extended value) const {
    // Labels are written in the picture's default font colour; the ticks stay teal.
    canvas.SetPen(kBlack, PenStyle::Solid);
    canvas.TextOut(x, y, numtext::FormatFixed(value, 1, 3));
    canvas.SetPen(kTeal, PenStyle::Solid);
}

void RoomScene::DrawAxes(Canvas& canvas) const {
    const int width = canvas.Width(), height = canvas.Height();
    const int ox = view_.OriginX, oy = view_.OriginY;
    canvas.SetPen(kTeal, PenStyle::Dashed);
    canvas.MoveTo(ox, 0);
    canvas.LineTo(ox, height);
    canvas.MoveTo(0, oy);
    canvas.LineTo(width, oy);

    // Without a positive scale the ticks would not advance.
    if (!(view_.Scale > 0) || !std::isfinite(view_.Scale)) return;
    const Extended t = TickSpacing(view_.Scale);
    auto offset = [&](int m) { return Scaled(t * m); };
    canvas.SetPen(kTeal, PenStyle::Solid);
    auto xTick = [&](int m, int64_t c) {
        const int x = Pixel(c);
        DrawTickLabel(canvas, x - 5, oy + 3, t * m);
        canvas.MoveTo(x, oy - 1);
        canvas.LineTo(x, oy + 2);
    };
    auto yTick = [&](int m, int64_t r) {
        const int y = Pixel(r);
        DrawTickLabel(canvas, ox - 24, y - 5, t * m);
        canvas.MoveTo(ox - 2, y);
        canvas.LineTo(ox + 1, y);
    };
    // Positive x tests the previous tick, so one tick past the right edge is drawn (none when
    // the origin is at or beyond that edge).
    int64_t previous = ox;
    for (int m = 0; previous < width; ++m) {
        const int64_t c = ox + offset(m);
        xTick(m, c);
        previous = c;
    }
    for (int m = -1;; --m) {
        const int64_t c = offset(m) + ox;
        if (c < 10) break;
        xTick(m, c);
    }
    for (int m = 1;; ++m) {
        const int64_t r = oy - offset(m);
        if (r < 10) break;
        yTick(m, r);
    }
    for (int m = -1;; --m) {
        const int64_t r = oy - offset(m);
        if (r > height - 10) break;
        yTick(m, r);
    }
}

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

void RoomScene::ComputeErasePolygon() {
    const RoomEngine& e = engine_;
    const int64_t ox = view_.OriginX, oy = view_.OriginY;
    const int64_t height = Scaled(e.RoomHeight), width = Scaled(e.RoomWidth);
    const int64_t ledgeLeft = Scaled(e.LedgeDistance);
    const int64_t ledgeRight = Scaled(static_cast<Extended>(e.LedgeDistance) + e.LedgeWidth);
    const int64_t ledgeTop = Scaled(e.LedgeHeight);
    auto point = [](int64_t x, int64_t y) { return PixelPoint{Pixel(x), Pixel(y)}; };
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
    canvas.SetBrush(kWhite);
    canvas.SetPen(kWhite, PenStyle::Solid);
    canvas.Polygon(erasePolygon_);
    // At a full redraw the interior is erased over the underlay; paint it again. The repaints
    // of a run leave the interior white: the underlay shows the flow of the last full redraw.
    if (fullRedraw_ && Underlay) {
        Underlay(canvas);
        canvas.SetBrush(kWhite);
    }
    canvas.SetPen(kRed, PenStyle::Solid);
    const int first = engine_.FixedVortexCount;
    const int end = first + engine_.FreeVortexCount;
    for (int i = first; i < end; ++i) {
        const PixelPoint p = ToPixel(engine_.Vortexes[i].P);
        switch (VortexSize) {
            case 1:
                canvas.SetPixel(p.X, p.Y, kRed);
                break;
            case 2:
                canvas.Ellipse(p.X - 1, p.Y - 1, p.X + 2, p.Y + 2);
                break;
            case 3:
                canvas.Ellipse(p.X - 2, p.Y - 2, p.X + 2, p.Y + 2);
                break;
            default:
                break;
        }
    }
}

void RoomScene::DrawFixedVortexes(Canvas& canvas) const {
    canvas.SetBrush(kWhite);
    canvas.SetPen(kBlue, PenStyle::Solid);
    for (int i = 0; i < engine_.FixedVortexCount; ++i) {
        const PixelPoint p = ToPixel(engine_.Vortexes[i].P);
        canvas.Ellipse(p.X - 2, p.Y - 2, p.X + 2, p.Y + 2);
    }
}

void RoomScene::DrawFlowLines(Canvas& canvas) const {
    canvas.SetPen(kBlue, PenStyle::Solid);
    for (const TRealPointArray& line : engine_.FlowLines) {
        if (line.empty()) continue;
        const PixelPoint start = ToPixel(line.front());
        canvas.MoveTo(start.X, start.Y);
        for (size_t k = 1; k < line.size(); ++k) {
            const PixelPoint p = ToPixel(line[k]);
            canvas.LineTo(p.X, p.Y);
        }
    }
}

RoomView FitRoomView(const RoomEngine& engine, int width, int height) {
    constexpr int kLeft = 40, kOther = 20;
    const Extended roomWidth = engine.RoomWidth, roomHeight = engine.RoomHeight;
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
