// Shared picture elements: every element is placed by the view's pixel mapping, so the windows,
// the exported pictures and the pixel tests show the same pixels.

#include "core/SceneDrawing.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "core/Numeric.h"

namespace {

constexpr int64_t kOffsetLimit = int64_t{1} << 40;
constexpr int64_t kPixelLimit = int64_t{1} << 28;

/// round(v) with halves to even, held within the offset limits (NaN goes to the lower one).
int64_t RoundedOffset(Extended v) {
    if (!(v > -kOffsetLimit)) return -kOffsetLimit;
    if (v > kOffsetLimit) return kOffsetLimit;
    return RoundHalfEven(v);
}

/// A tick label: the value with one decimal, black on the brush colour, its top-left corner at
/// (x, y). The ticks themselves stay teal.
void DrawTickLabel(Canvas& canvas, int x, int y, Extended value) {
    canvas.SetPen(kBlack, PenStyle::Solid);
    canvas.TextOut(x, y, numtext::FormatFixed(value, 1, 3));
    canvas.SetPen(kTeal, PenStyle::Solid);
}

}  // namespace

int ClampedPixel(int64_t v) {
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

int64_t PixelMapping::Scaled(Extended v) const {
    return RoundedOffset(v * Scale);
}

PixelPoint PixelMapping::ToPixel(TRealPoint p) const {
    return {ClampedPixel(Scaled(p.X) + OriginX), ClampedPixel(OriginY - Scaled(p.Y))};
}

PixelPoint PixelMapping::ToPixel(TRealPoint p, TRealPoint shift) const {
    return {ClampedPixel(OriginX + RoundedOffset(p.X * Scale + shift.X)),
            ClampedPixel(OriginY - RoundedOffset(p.Y * Scale + shift.Y))};
}

Extended TickSpacing(Extended base, Extended scale) {
    const Extended t = std::nearbyintl(base / scale) / 10;
    return t >= 0.1L ? t : 0.1L;
}

void DrawBackground(Canvas& canvas) {
    canvas.SetPen(kBlack, PenStyle::Solid);
    canvas.SetBrush(kWhite);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

void DrawAxes(Canvas& canvas, const PixelMapping& view, Extended tickBase) {
    const int width = canvas.Width(), height = canvas.Height();
    const int ox = view.OriginX, oy = view.OriginY;
    canvas.SetPen(kTeal, PenStyle::Dashed);
    canvas.MoveTo(ox, 0);
    canvas.LineTo(ox, height);
    canvas.MoveTo(0, oy);
    canvas.LineTo(width, oy);

    // Without a positive scale the ticks would not advance.
    if (!(view.Scale > 0) || !std::isfinite(view.Scale)) return;
    const Extended t = TickSpacing(tickBase, view.Scale);
    auto offset = [&](int m) { return view.Scaled(t * m); };
    canvas.SetPen(kTeal, PenStyle::Solid);
    auto xTick = [&](int m, int64_t c) {
        const int x = ClampedPixel(c);
        DrawTickLabel(canvas, x - 5, oy + 3, t * m);
        canvas.MoveTo(x, oy - 1);
        canvas.LineTo(x, oy + 2);
    };
    auto yTick = [&](int m, int64_t r) {
        const int y = ClampedPixel(r);
        DrawTickLabel(canvas, ox - 24, y - 5, t * m);
        canvas.MoveTo(ox - 2, y);
        canvas.LineTo(ox + 1, y);
    };
    // Ticks that lie far outside the picture draw nothing there, but an origin panned far away
    // would have the loops walk through millions of them: each loop starts at the first tick
    // that can reach the picture (a label reaches at most this far from its tick).
    constexpr int64_t kReach = 64;
    const Extended pixelsPerTick = t * view.Scale;
    auto ticksBeyond = [&](int64_t excess) {
        return excess > 0 ? static_cast<int>(std::floor(excess / pixelsPerTick)) : 0;
    };
    // Positive x tests the previous tick, so one tick past the right edge is drawn (none when
    // the origin is at or beyond that edge).
    const int firstRight = ticksBeyond(-kReach - ox);
    int64_t previous = firstRight == 0 ? ox : ox + offset(firstRight - 1);
    for (int m = firstRight; previous < width; ++m) {
        const int64_t c = ox + offset(m);
        xTick(m, c);
        previous = c;
    }
    for (int m = -1 - ticksBeyond(ox - width - kReach);; --m) {
        const int64_t c = offset(m) + ox;
        if (c < 10) break;
        xTick(m, c);
    }
    for (int m = 1 + ticksBeyond(oy - height - kReach);; ++m) {
        const int64_t r = oy - offset(m);
        if (r < 10) break;
        yTick(m, r);
    }
    for (int m = -1 - ticksBeyond(-kReach - oy);; --m) {
        const int64_t r = oy - offset(m);
        if (r > height - 10) break;
        yTick(m, r);
    }
}

void DrawVortexMark(Canvas& canvas, PixelPoint p, int size) {
    switch (size) {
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

void DrawSmallCircle(Canvas& canvas, PixelPoint p) {
    canvas.Ellipse(p.X - 2, p.Y - 2, p.X + 2, p.Y + 2);
}

void DrawFlowLines(Canvas& canvas, const WorldToPixel& mapping,
                   std::span<const TRealPointArray> lines) {
    canvas.SetPen(kBlue, PenStyle::Solid);
    for (const TRealPointArray& line : lines) {
        if (line.empty()) continue;
        const PixelPoint start = mapping.ToPixel(line.front());
        canvas.MoveTo(start.X, start.Y);
        for (size_t k = 1; k < line.size(); ++k) {
            const PixelPoint p = mapping.ToPixel(line[k]);
            canvas.LineTo(p.X, p.Y);
        }
    }
}
