/*
 * Draws a small picture of the room: the outline as one connected pen path, then a ring at each
 * checked point. Every room coordinate passes through ToPixel, so Scale and the margin are applied
 * in one place. Draw asks MarkerPoint for a position in metres and converts it like the walls,
 * which keeps rings and outline aligned at whatever Scale holds at that moment.
 */
#include "roomflow/app/AreaPreview.h"

// Canvas rows grow downwards, so y is subtracted from the bottom margin. With Scale 80 and a
// canvas 200 high, the point (1, 0.5) becomes x = 80 + 10 = 90 and y = 200 - 10 - 40 = 150.
PixelPoint AreaPreview::ToPixel(Extended x, Extended y, int canvasHeight) const {
    return {static_cast<int>(RoundHalfEven(x * Scale)) + kMargin,
            canvasHeight - kMargin - static_cast<int>(RoundHalfEven(y * Scale))};
}

std::array<Extended, 2> AreaPreview::MarkerPoint(const RoomParameters& p, int index) {
    const Extended ledgeLeft = p.LedgeDistance;
    const Extended ledgeRight = ledgeLeft + p.LedgeWidth;
    // The moving points are marked on the wall they move along, a fifth of the way back from the
    // right wall towards the ledge.
    const Extended movingX =
        0.8L * p.RoomWidth - 0.2L * (static_cast<Extended>(p.LedgeWidth) + p.LedgeDistance);
    switch (index) {
        case 0:
            return {movingX, p.RoomHeight};
        case 1:
            return {movingX, 0};
        case 2:
            return {ledgeRight, p.LedgeHeight};
        case 3:
            return {ledgeLeft, p.LedgeHeight};
        case 4:
            return {0.8L * p.LedgeDistance, 0};
        case 5:
            return {0, static_cast<Extended>(p.InflowHeight) + p.InflowWidth};
        // Index 6 ends here, and so would any other value, so a point is returned for every index.
        default:
            return {0, p.InflowHeight};
    }
}

void AreaPreview::Draw(Canvas& canvas, const RoomParameters& p,
                       const std::array<bool, kBreakPointCount>& checked) const {
    const int height = canvas.Height();
    canvas.SetPen(kBlack);
    canvas.SetBrush(kWhite);
    canvas.Rectangle(0, 0, canvas.Width(), height);

    auto lineTo = [&](Extended x, Extended y) {
        const PixelPoint q = ToPixel(x, y, height);
        canvas.LineTo(q.X, q.Y);
    };
    const Extended W = p.RoomWidth, RH = p.RoomHeight, LD = p.LedgeDistance, LW = p.LedgeWidth,
                   LH = p.LedgeHeight;
    const PixelPoint origin = ToPixel(0, 0, height);
    canvas.MoveTo(origin.X, origin.Y);
    lineTo(LD, 0);
    lineTo(LD, LH);
    lineTo(LD + LW, LH);
    lineTo(LD + LW, 0);
    lineTo(W, 0);
    lineTo(W, p.ExhaustHeight);
    // A wall with an opening is drawn in three pieces so that only the opening gets the dotted
    // pen. Each piece starts where the last one ended, so the lineTo calls cannot be reordered.
    canvas.SetPen(kNavy, PenStyle::Dotted);
    lineTo(W, static_cast<Extended>(p.ExhaustHeight) + p.ExhaustWidth);
    canvas.SetPen(kBlack);
    lineTo(W, RH);
    lineTo(0, RH);
    lineTo(0, static_cast<Extended>(p.InflowHeight) + p.InflowWidth);
    canvas.SetPen(kNavy, PenStyle::Dotted);
    lineTo(0, p.InflowHeight);
    canvas.SetPen(kBlack);
    lineTo(0, 0);

    canvas.SetPen(kRed);
    for (int k = 0; k < kBreakPointCount; ++k) {
        if (!checked[k]) continue;
        const auto [x, y] = MarkerPoint(p, k);
        const PixelPoint m = ToPixel(x, y, height);
        // The brush is still the white one set for the background, so only the pen gives the ring
        // its colour.
        canvas.Ellipse(m.X - 2, m.Y - 2, m.X + 3, m.Y + 3);
    }
}
