#include "shelterflow/app/ShelterAreaPreview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr Extended kPi = std::numbers::pi_v<Extended>;

/// The screen directions of the arrows on each side: up for the top, right for DE, down for the
/// bottom, left for HA (screen angles, y down).
constexpr Extended kUpAngle = 3 * kPi / 2;
constexpr Extended kRightAngle = 0;
constexpr Extended kDownAngle = kPi / 2;
constexpr Extended kLeftAngle = kPi;

/// Far beyond any picture, but well inside int: a preview zoomed without end stays drawable.
constexpr Extended kPixelBound = 1e7L;

int ToInt(Extended v) {
    return static_cast<int>(RoundHalfEven(std::clamp(v, -kPixelBound, kPixelBound)));
}

/// Solid black for a wall, dotted navy for an opening.
void SetPenBySpeed(Canvas& canvas, Extended speed) {
    if (speed == 0)
        canvas.SetPen(kBlack);
    else
        canvas.SetPen(kNavy, PenStyle::Dotted);
}

}  // namespace

void ShelterAreaPreview::FitScale(Extended width, Extended height, int canvasWidth,
                                  int canvasHeight) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    Scale = static_cast<double>(
        std::min((canvasWidth - kFitMargin) / width, (canvasHeight - kFitMargin) / height));
}

PixelPoint ShelterAreaPreview::ToPixel(Extended x, Extended y) const {
    return {OriginX + ToInt(x * Scale), OriginY - ToInt(y * Scale)};
}

std::array<TRealPoint, 8> ShelterAreaPreview::Corners(const ShelterParameters& p) {
    const auto& L = p.Length;
    const Extended W = p.RoomWidth, Ht = p.RoomHeight;
    return {{
        {0, Ht},                         // A
        {L[kAB], Ht},                    // B
        {L[kAB] + L[kBC], Ht},           // C
        {L[kAB] + L[kBC] + L[kCD], Ht},  // D
        {W, 0},                          // E
        {L[kGH] + L[kFG], 0},            // F
        {L[kGH], 0},                     // G
        {0, 0},                          // H
    }};
}

TRealPoint ShelterAreaPreview::MarkerPoint(const ShelterParameters& p, int index) {
    const std::array<TRealPoint, 8> c = Corners(p);
    if (index < kShelterWallRibCount) return c[index];
    const int s = index - kShelterWallRibCount;
    const Extended W = p.RoomWidth, Ht = p.RoomHeight;
    const auto& L = p.Length;
    switch (s) {
        case kCD:
            return {W - L[kCD] / 2, Ht};
        case kDE:
            return {W, Ht / 2};
        case kEF:
            return {W - L[kEF] / 2, 0};
        case kHA:
            return {0, Ht / 2};
        default: {
            const TRealPoint a = c[s], b = c[(s + 1) % 8];
            return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        }
    }
}

void ShelterAreaPreview::DrawArrow(Canvas& canvas, int x, int y, int sign, Extended angle) {
    static constexpr int kShape[7][2] = {{-5, -1}, {1, -1}, {1, -4}, {6, 0},
                                         {1, 4},   {1, 1},  {-5, 1}};
    const Extended cosA = std::cos(angle), sinA = std::sin(angle);
    PixelPoint points[7];
    for (int k = 0; k < 7; ++k) {
        const Extended px = sign * kShape[k][0] + 7;
        const Extended py = kShape[k][1];
        points[k] = {x + ToInt(px * cosA - py * sinA), y + ToInt(px * sinA + py * cosA)};
    }
    canvas.SetPen(kGreen);
    canvas.SetBrush(kGreen);
    canvas.Polygon(points);
}

void ShelterAreaPreview::Draw(Canvas& canvas, const ShelterParameters& p) const {
    canvas.SetPen(kBlack);
    canvas.SetBrush(kWhite);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());

    const std::array<TRealPoint, 8> corner = Corners(p);
    std::array<PixelPoint, 8> px;
    for (int k = 0; k < 8; ++k)
        px[k] = ToPixel(corner[k].X, corner[k].Y);

    // The outline from H round through A … G, segment by segment (AB is corner 0 to 1).
    canvas.MoveTo(px[7].X, px[7].Y);
    SetPenBySpeed(canvas, p.Speed[kHA]);
    canvas.LineTo(px[0].X, px[0].Y);
    for (int s = 0; s < kHA; ++s) {
        SetPenBySpeed(canvas, p.Speed[s]);
        canvas.LineTo(px[s + 1].X, px[s + 1].Y);
    }

    // Ticks where the top and the bottom are split.
    canvas.SetPen(kBlack);
    for (int k : {1, 2, 5, 6}) {
        canvas.MoveTo(px[k].X, px[k].Y - 2);
        canvas.LineTo(px[k].X, px[k].Y + 3);
    }

    // The air through the openings: out of the shelter for suction, into it for inflow.
    for (int s = 0; s < kShelterWallRibCount; ++s) {
        const Extended speed = p.Speed[s];
        if (speed == 0) continue;
        const TRealPoint a = corner[s], b = corner[(s + 1) % 8];
        const auto [midX, midY] = ToPixel((a.X + b.X) / 2, (a.Y + b.Y) / 2);
        const int sign = speed > 0 ? 1 : -1;
        if (s <= kCD)
            DrawArrow(canvas, midX, midY - 2, sign, kUpAngle);
        else if (s == kDE)
            DrawArrow(canvas, midX + 2, midY, sign, kRightAngle);
        else if (s <= kGH)
            DrawArrow(canvas, midX, midY + 2, sign, kDownAngle);
        else
            DrawArrow(canvas, midX - 2, midY, sign, kLeftAngle);
    }

    canvas.SetPen(kNavy);
    canvas.SetBrush(kWhite);
    static const char* const kLetters[8] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int k = 0; k < 8; ++k) {
        const bool top = k <= 3;
        canvas.TextOut(px[k].X - 5, top ? px[k].Y - 15 : px[k].Y + 2, kLetters[k]);
    }

    if (p.AreaWithCylinder) DrawCylinder(canvas, p);

    canvas.SetPen(kRed);
    canvas.SetBrush(kWhite);
    for (int k = 0; k < kShelterBreakPointCount; ++k) {
        if (!p.Breaks[k]) continue;
        const TRealPoint m = MarkerPoint(p, k);
        const PixelPoint q = ToPixel(m.X, m.Y);
        canvas.Ellipse(q.X - 2, q.Y - 2, q.X + 3, q.Y + 3);
    }
}

void ShelterAreaPreview::DrawCylinder(Canvas& canvas, const ShelterParameters& p) const {
    const Extended X = p.CylinderX, Y = p.CylinderY, R = p.CylinderR;
    const Extended alpha = 2 * std::asin(p.CylExhaustWidth / (2 * R));
    const PixelPoint topLeft = ToPixel(X - R, Y + R);
    const PixelPoint bottomRight = ToPixel(X + R, Y - R);
    // The opening runs from the angle 0 to alpha; the wall the rest of the way round.
    const PixelPoint start = ToPixel(X + R, Y);
    const PixelPoint end = ToPixel(X + R * std::cos(alpha), Y + R * std::sin(alpha));
    canvas.SetPen(kBlack);
    canvas.Arc(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y, end.X, end.Y, start.X, start.Y);
    canvas.SetPen(kNavy, PenStyle::Dotted);
    canvas.MoveTo(start.X, start.Y);
    canvas.LineTo(end.X, end.Y);
    // The arrow stands 2 pixels inside the chord and points into the cylinder for suction.
    const Extended inner = R - 2 / Scale;
    const Extended midX = X + inner * (1 + std::cos(alpha)) / 2;
    const Extended midY = Y + inner * std::sin(alpha) / 2;
    const PixelPoint anchor = ToPixel(midX, midY);
    // As on the walls, an opening without air has no arrow.
    if (p.CylExhaustSpeed == 0) return;
    DrawArrow(canvas, anchor.X, anchor.Y, p.CylExhaustSpeed > 0 ? 1 : -1, kPi - alpha / 2);
}
