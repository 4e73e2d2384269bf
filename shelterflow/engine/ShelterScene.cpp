// The shelter picture: every element is placed by the pixel mapping of the last full redraw, so
// the window, the exported pictures and the pixel tests show the same pixels.

#include "shelterflow/engine/ShelterScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Ticks every round(500/scale)/10 metres: 0.1 m at the initial 400 px/m.
constexpr Extended kTickBase = 500;

/// A prescribed speed above this in magnitude makes a segment or a calculation point an opening.
constexpr Extended kOpeningSpeed = 1e-6L;

/// Length of the calculation-point normals, pixels.
constexpr Extended kNormalPixels = 5;

bool IsOpening(Extended speed) {
    return std::fabs(speed) > kOpeningSpeed;
}

}  // namespace

ShelterView InitialShelterView(int pictureHeight) {
    ShelterView view;
    view.OriginY = pictureHeight - 30;
    return view;
}

ShelterScene::ShelterScene(const ShelterEngine& engine) : SceneFrame(3), engine_(engine) {
    // The default view gives a usable polygon even before the first full redraw.
    ComputeErasePolygon();
}

double ShelterScene::TickStep(double scale) {
    return static_cast<double>(TickSpacing(kTickBase, scale));
}

void ShelterScene::DrawArea(Canvas& canvas, const ShelterView& view, bool drawAxes, bool drawFixed,
                            bool drawFree) {
    FullRedraw(canvas, view, drawAxes, kTickBase, [&] {
        ComputeErasePolygon();
        DrawWalls(canvas);
        if (engine_.AreaWithCylinder) DrawCylinderOutline(canvas);
        if (drawFree) DrawFreeVortexes(canvas);
        if (drawFixed) DrawFixedVortexes(canvas);
        DrawFlowLines(canvas);
    });
}

void ShelterScene::ComputeErasePolygon() {
    const ShelterEngine& e = engine_;
    const PixelMapping m = Mapping();
    const int left = m.OriginX + 1, bottom = m.OriginY - 1;
    const PixelPoint topLeft = ToPixel({0, e.RoomHeight});
    const int right = ToPixel({e.RoomWidth, 0}).X - 1, top = topLeft.Y + 1;
    erasePolygon_.clear();
    erasePolygon_.push_back({topLeft.X + 1, top});
    erasePolygon_.push_back({right, top});
    if (e.AreaWithCylinder) {
        // From the middle of the right side around the cylinder and back: with the even-odd
        // rule the loop leaves the cylinder out of the fill. The 12-gon circumscribes the circle
        // with one pixel to spare.
        const PixelPoint middle{right, ToPixel({0, e.RoomHeight / 2}).Y + 1};
        erasePolygon_.push_back(middle);
        constexpr Extended kSector = std::numbers::pi_v<Extended> / 6;
        const Extended rho = e.CylinderR / std::cos(kSector / 2) + 1 / view_.Scale;
        for (int i = 0; i <= 12; ++i)
            erasePolygon_.push_back(ToPixel({e.CylinderX + rho * std::cos(i * kSector),
                                             e.CylinderY + rho * std::sin(i * kSector)}));
        erasePolygon_.push_back(middle);
    }
    erasePolygon_.push_back({right, bottom});
    erasePolygon_.push_back({left, bottom});
}

void ShelterScene::DrawLine(Canvas& canvas, TRealPoint from, TRealPoint to) const {
    const PixelPoint a = ToPixel(from), b = ToPixel(to);
    canvas.MoveTo(a.X, a.Y);
    canvas.LineTo(b.X, b.Y);
}

void ShelterScene::DrawWalls(Canvas& canvas) const {
    const ShelterEngine& e = engine_;
    // Whether a wall is an opening is read from its copy in the inner boundary.
    const size_t walls = std::min(
        {static_cast<size_t>(std::max(e.WallRibCount, 0)), e.Ribs.size(), e.InnerRibs.size()});
    for (size_t k = 0; k < walls; ++k) {
        canvas.SetPen(kBlack, IsOpening(e.InnerRibs[k].Speed) ? PenStyle::Dotted : PenStyle::Solid);
        DrawLine(canvas, e.Ribs[k].P1, e.Ribs[k].P2);
    }
}

void ShelterScene::DrawCylinderOutline(Canvas& canvas) const {
    const ShelterEngine& e = engine_;
    const size_t chordRib = kShelterWallRibCount;
    if (e.Ribs.size() <= chordRib) return;
    const shelter::TRib& chord = e.Ribs[chordRib];
    canvas.SetPen(kBlack, PenStyle::Dotted);
    DrawLine(canvas, chord.P1, chord.P2);

    // Counter-clockwise from the opening's end round to its start: everything but the opening.
    const CylinderBox box = CylinderPixels();
    const PixelPoint from = ToPixel(chord.P2), to = ToPixel(chord.P1);
    canvas.SetPen(kBlack, PenStyle::Solid);
    canvas.Arc(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y);
}

ShelterScene::CylinderBox ShelterScene::CylinderPixels() const {
    const ShelterEngine& e = engine_;
    const PixelPoint corner = ToPixel({e.CylinderX - e.CylinderR, e.CylinderY + e.CylinderR});
    const PixelPoint opposite = ToPixel({e.CylinderX + e.CylinderR, e.CylinderY - e.CylinderR});
    return {corner.X, corner.Y, opposite.X + 1, opposite.Y + 1};
}

void ShelterScene::DrawCylinder(Canvas& canvas) const {
    const ShelterEngine& e = engine_;
    if (!e.AreaWithCylinder) return;
    // The whole box of the circle, so that no pixel of the old opening or arc is left over
    // whichever way the cylinder has turned.
    const CylinderBox box = CylinderPixels();
    canvas.SetPen(kWhite, PenStyle::Solid);
    canvas.SetBrush(kWhite);
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    DrawCylinderOutline(canvas);
}

void ShelterScene::DrawFreeVortexes(Canvas& canvas) const {
    const size_t first = std::min(engine_.Vortexes.size(),
                                  static_cast<size_t>(std::max(engine_.FixedVortexCount, 0)));
    const size_t end = std::min(engine_.Vortexes.size(),
                                first + static_cast<size_t>(std::max(engine_.FreeVortexCount, 0)));
    DrawFreeMarks(canvas, erasePolygon_,
                  std::span<const shelter::TVortex>(engine_.Vortexes).subspan(first, end - first));
}

void ShelterScene::DrawFixedVortexes(Canvas& canvas) const {
    const ShelterEngine& e = engine_;
    const PixelMapping m = Mapping();
    canvas.SetBrush(kWhite);
    canvas.SetPen(kBlue, PenStyle::Solid);
    const size_t attached =
        std::min(e.Vortexes.size(), static_cast<size_t>(std::max(e.FixedVortexCount, 0)));
    for (size_t i = 0; i < attached; ++i)
        DrawSmallCircle(canvas, ToPixel(e.Vortexes[i].P));

    // A 5-pixel tick along the normal, which points out of the flow.
    const size_t points =
        std::min(e.CalcPoints.size(), static_cast<size_t>(std::max(e.CalcPointCount, 0)));
    for (size_t i = 0; i < points; ++i) {
        const shelter::TCalcPoint& c = e.CalcPoints[i];
        canvas.SetPen(IsOpening(c.Vn) ? kRed : kBlue, PenStyle::Solid);
        const PixelPoint from = ToPixel(c.P);
        const PixelPoint to = m.ToPixel(c.P, {kNormalPixels * c.N.X, kNormalPixels * c.N.Y});
        canvas.MoveTo(from.X, from.Y);
        canvas.LineTo(to.X, to.Y);
    }

    // The cylinder elements: the element, its end points, and a line along its first half one
    // pixel towards the flow, which shows on which side the element faces the air.
    canvas.SetPen(kGreen, PenStyle::Solid);
    const size_t elements =
        std::min(e.EdgeElements.size(), static_cast<size_t>(std::max(e.EdgeElementCount, 0)));
    for (size_t k = 0; k < elements; ++k) {
        const shelter::TEdgeElement& el = e.EdgeElements[k];
        DrawLine(canvas, el.P1, el.P2);
        DrawSmallCircle(canvas, ToPixel(el.P1));
        DrawSmallCircle(canvas, ToPixel(el.P2));
        const Extended dx = el.P2.X - el.P1.X, dy = el.P2.Y - el.P1.Y;
        const Extended length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0)) continue;
        const TRealPoint n{dy / length, -dx / length};
        const TRealPoint middle{(el.P1.X + el.P2.X) / 2, (el.P1.Y + el.P2.Y) / 2};
        const PixelPoint a = m.ToPixel(el.P1, n), b = m.ToPixel(middle, n);
        canvas.MoveTo(a.X, a.Y);
        canvas.LineTo(b.X, b.Y);
    }
}

void ShelterScene::DrawParticles(Canvas& canvas) const {
    const shelter::DustTransport& dust = engine_.Dust;
    canvas.SetBrush(kWhite);
    canvas.SetPen(kMaroon, PenStyle::Solid);
    const size_t count =
        std::min(dust.Particles.size(), static_cast<size_t>(std::max(dust.ParticleCount, 0)));
    for (size_t i = 0; i < count; ++i)
        DrawSmallCircle(canvas, ToPixel(dust.Particles[i].P));
}

void ShelterScene::DrawFlowLines(Canvas& canvas) const {
    ::DrawFlowLines(canvas, *this, engine_.FlowLines);
}

void ShelterScene::RepaintMoving(Canvas& canvas, bool withParticles) const {
    if (engine_.AreaWithCylinder) DrawCylinder(canvas);
    DrawFreeVortexes(canvas);
    if (withParticles) DrawParticles(canvas);
}
