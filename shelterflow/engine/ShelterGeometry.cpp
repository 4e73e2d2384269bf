// The shelter's walls with their attached vortices and calculation points, the cylinder's
// source-layer elements, the drawn and the inner boundary polygons and the separation records.

#include <cmath>

#include "core/Geometry.h"
#include "core/RunTexts.h"
#include "core/Vectors.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace {

/// A coordinate this close to a side of the shelter lies on it, m.
constexpr Extended kOnSideTolerance = 1e-6L;

/// How far beyond the core radius a new free vortex is born, m.
constexpr Extended kShedBeyondCore = 1e-5L;

/// Counts above this are refused before they are converted to integers.
constexpr Extended kCountBound = 1e9L;

/// The point at angle theta on the circle of radius rho about c.
TRealPoint OnCircle(TRealPoint c, Extended rho, Extended theta, const Elementary& f) {
    return {c.X + rho * f.Cos(theta), c.Y + rho * f.Sin(theta)};
}

/// max(1, Round(x)) for an x already known to be finite and bounded.
int CountOf(Extended x) {
    const int n = static_cast<int>(RoundHalfEven(x));
    return n == 0 ? 1 : n;
}

/// Whether a ratio can be rounded to a count at all.
bool Countable(Extended x) {
    return std::isfinite(x) && x >= 0 && x < kCountBound;
}

[[noreturn]] void Refuse(const std::string& why) {
    throw InvalidInput(why);
}

}  // namespace

ShelterEngine::ShelterEngine() : EngineFrame(DistanceMessageForm::Shelter) {
    const Extended W = RoomWidth, RH = RoomHeight;
    WallRibs = {{
        {{0, RH}, {0.15L, RH}, 1.0L},   // AB, suction
        {{0.15L, RH}, {0.85L, RH}, 0},  // BC
        {{0.85L, RH}, {W, RH}, -1.0L},  // CD, inflow
        {{W, RH}, {W, 0}, 0},           // DE
        {{W, 0}, {0.7L, 0}, -0.5L},     // EF, inflow
        {{0.7L, 0}, {0.3L, 0}, 0},      // FG
        {{0.3L, 0}, {0, 0}, 0.5L},      // GH, suction
        {{0, 0}, {0, RH}, 0},           // HA
    }};
    for (int k = 2; k <= 5; ++k)
        BreakPoints[k].Enabled = true;  // C, D, E and F
}

shelter::CylinderField ShelterEngine::CylinderNow() const {
    return {{EdgeElements.data(), static_cast<size_t>(EdgeElementCount)},
            CylinderX,
            CylinderY,
            CylinderR,
            CylinderSpeed,
            Functions()};
}

ShelterEngine::BuildCounts ShelterEngine::CountElements() const {
    BuildCounts c;
    const Elementary f = Functions();
    if (!(H > 0) || !std::isfinite(H))
        Refuse("Расстояние между присоед. вихрями должно быть положительным");
    if (MaxFreeVortex < 0 || MaxFreeVortex > kMaxShelterFreeVortexes)
        Refuse("Максимальное количество свободных вихрей должно лежать в пределах 0 … " +
               std::to_string(kMaxShelterFreeVortexes));
    Extended total = 1;
    for (int s = 0; s < kShelterWallRibCount; ++s) {
        const Extended L = RibLength(WallRibs[s]);
        if (!(L > 0) || !std::isfinite(L))
            Refuse("Размеры граничных отрезков должен быть положительными");
        const Extended ratio = L / H;
        if (!Countable(ratio)) Refuse("Слишком много присоединенных вихрей");
        c.perSegment[s] = CountOf(ratio);
        c.attached += c.perSegment[s];
        total += c.perSegment[s];
    }
    const Extended R = CylinderR;
    const Extended sine = CylExhaustWidth / (2 * R);
    const bool openingFits = std::isfinite(sine) && sine > 0 && sine <= 1;
    if (AreaWithCylinder) {
        if (!(R > 0) || !std::isfinite(R) || !std::isfinite(CylinderX) ||
            !std::isfinite(CylinderY) || !std::isfinite(CylinderSpeed) ||
            !std::isfinite(CylExhaustSpeed) || !std::isfinite(CylinderAngle))
            Refuse("Параметры цилиндра заданы некорректно");
        if (!openingFits)
            Refuse(
                "Ширина всасывающего отверстия должна быть положительной и не больше диаметра "
                "цилиндра");
        if (H > 2 * R)
            Refuse("Расстояние между присоед. вихрями не должно превышать диаметр цилиндра");
        c.alpha = 2 * f.Asin(sine);
        const Extended rest = kTwoPi - c.alpha;
        const Extended polygonStep = 2 * f.Acos((R + H / 4) / (R + H / 2));
        const Extended elementStep = 2 * f.Asin(H / (2 * R));
        const Extended chord = CylExhaustWidth / H;
        if (!Countable(rest / polygonStep) || !Countable(rest / elementStep) || !Countable(chord))
            Refuse("Слишком много элементов на поверхности цилиндра");
        c.polygon = CountOf(rest / polygonStep);
        c.polygonStep = rest / c.polygon;
        c.surface = CountOf(rest / elementStep);
        // The opening's element count comes from the chord as built; its length equals the
        // opening's width up to rounding, so the bound above holds for it too.
        const TRealPoint centre{CylinderX, CylinderY};
        const TRealPoint p1 = OnCircle(centre, R, CylinderAngle, f);
        const TRealPoint p2 = OnCircle(centre, R, CylinderAngle + c.alpha, f);
        c.opening = CountOf(DistPointAndPoint(p1, p2) / H);
        total += c.opening + c.surface;
    } else {
        // Nothing reads the angle without the cylinder; an opening that does not fit gives none.
        c.alpha = std::isfinite(sine) && std::fabs(sine) <= 1 ? 2 * f.Asin(sine) : 0;
    }
    CheckUnknownCount(static_cast<int64_t>(total));
    return c;
}

void ShelterEngine::CheckBuildable() const {
    CountElements();
}

void ShelterEngine::BuildArea() {
    const BuildCounts counts = CountElements();
    CylExhaustAngle = counts.alpha;
    RibCount = kShelterWallRibCount;
    WallRibCount = kShelterWallRibCount;
    Ribs.assign(WallRibs.begin(), WallRibs.end());

    const int F = counts.attached;
    Vortexes.assign(static_cast<size_t>(F) + MaxFreeVortex, shelter::TVortex{});
    CalcPoints.assign(F, shelter::TCalcPoint{});
    const Extended delta = H / 2 + kShedBeyondCore;
    const TRealPoint down{0, -delta}, up{0, delta}, left{-delta, 0}, right{delta, 0};
    // Offsets of the fixed point and of the moving point that each segment fills.
    const TRealPoint pointOffset[kShelterWallRibCount] = {down, down, down, down, up, up, up, up};
    const TRealPoint segmentOffset[kShelterWallRibCount] = {down, down, down, left,
                                                            up,   up,   up,   right};
    // The fixed point's vortex relative to the segment's first: corners A and E one step along
    // the top or bottom, D and H the last vortex of the segment before.
    const int pointShift[kShelterWallRibCount] = {1, 0, 0, -1, 1, 0, 0, -1};
    int first = 0;
    for (int s = 0; s < kShelterWallRibCount; ++s) {
        const shelter::TRib& rib = WallRibs[s];
        const int n = counts.perSegment[s];
        const TRealPoint d{(rib.P2.X - rib.P1.X) / n, (rib.P2.Y - rib.P1.Y) / n};
        TRealPoint normal;
        SegmentNormal(rib.P2, rib.P1, normal);  // out of the shelter for the clockwise walk
        for (int j = 0; j < n; ++j) {
            const Extended t = j + 0.5L;
            Vortexes[first + j] = {{rib.P1.X + j * d.X, rib.P1.Y + j * d.Y}, 0};
            CalcPoints[first + j] = {{rib.P1.X + t * d.X, rib.P1.Y + t * d.Y}, normal, rib.Speed};
        }
        segmentStart_[s] = first;
        shelter::TBreakPoint& point = BreakPoints[s];
        point.Kind = 0;
        point.Index = first + pointShift[s];
        point.Offset = pointOffset[s];
        point.LastShed = -1;
        shelter::TBreakPoint& moving = BreakPoints[kShelterWallRibCount + s];
        moving.Kind = 1;
        moving.RangeFrom = first + 1;
        moving.RangeTo = first + n - 1;
        moving.Offset = segmentOffset[s];
        moving.Tangent = s == kDE || s == kHA ? kUnitY : kUnitX;
        moving.LastShed = -1;
        first += n;
    }
    segmentStart_[kShelterWallRibCount] = first;
    FixedVortexCount = F;
    CalcPointCount = F;

    // The inner boundary: the walls moved H/2 into the shelter.
    InnerRibCount = kShelterWallRibCount;
    InnerWallRibCount = kShelterWallRibCount;
    InnerExhaustRib = kShelterWallRibCount;
    InnerRibs.assign(WallRibs.begin(), WallRibs.end());
    const Extended halfH = H / 2;
    for (shelter::TRib& rib : InnerRibs)
        for (TRealPoint* p : {&rib.P1, &rib.P2}) {
            if (p->X < kOnSideTolerance) p->X = halfH;
            if (p->Y < kOnSideTolerance) p->Y = halfH;
            if (std::fabs(p->X - RoomWidth) < kOnSideTolerance) p->X = RoomWidth - halfH;
            if (std::fabs(p->Y - RoomHeight) < kOnSideTolerance) p->Y = RoomHeight - halfH;
        }

    if (AreaWithCylinder) {
        BuildCylinder(counts);
    } else {
        EdgeElementCount = 0;  // the elements keep their old content, which nothing reads
    }
    StatusText = AttachedVortexCountText(FixedVortexCount);
}

void ShelterEngine::BuildCylinder(const BuildCounts& counts) {
    const Elementary f = Functions();
    const TRealPoint C{CylinderX, CylinderY};
    const Extended R = CylinderR, phi = CylinderAngle, alpha = counts.alpha;
    const Extended rest = kTwoPi - alpha;

    // The drawn polygon: the opening's chord, then the surface.
    const int m = counts.polygon;
    const Extended step = counts.polygonStep;
    RibCount = 9 + m;
    Ribs.resize(RibCount);
    Ribs[8] = {OnCircle(C, R, phi, f), OnCircle(C, R, phi + alpha, f), 0};
    for (int j = 0; j < m; ++j)
        Ribs[9 + j] = {OnCircle(C, R, phi + alpha + j * step, f),
                       OnCircle(C, R, phi + alpha + (j + 1) * step, f), 0};

    // The opening's elements along its chord, normals into the cylinder.
    const int q = counts.opening, p = counts.surface;
    EdgeElements.resize(q + p);  // the densities stay until the next solve
    CalcPoints.resize(static_cast<size_t>(FixedVortexCount) + q + p);
    const shelter::TRib& chord = Ribs[8];
    const TRealPoint d{(chord.P2.X - chord.P1.X) / q, (chord.P2.Y - chord.P1.Y) / q};
    TRealPoint chordNormal;
    SegmentNormal(chord.P2, chord.P1, chordNormal);
    for (int j = 0; j < q; ++j) {
        const Extended t = j + 0.5L;
        EdgeElements[j].P1 = {chord.P1.X + j * d.X, chord.P1.Y + j * d.Y};
        EdgeElements[j].P2 = {chord.P1.X + (j + 1) * d.X, chord.P1.Y + (j + 1) * d.Y};
        CalcPoints[FixedVortexCount + j] = {
            {chord.P1.X + t * d.X, chord.P1.Y + t * d.Y}, chordNormal, CylExhaustSpeed};
    }

    // The rest of the surface, with calculation points in the middle of each element's chord.
    const Extended beta = rest / p;
    for (int j = 0; j < p; ++j) {
        shelter::TEdgeElement& e = EdgeElements[q + j];
        e.P1 = OnCircle(C, R, phi + alpha + j * beta, f);
        e.P2 = OnCircle(C, R, phi + alpha + (j + 1) * beta, f);
        const Extended theta = phi + alpha + (j + 0.5L) * beta;
        CalcPoints[FixedVortexCount + q + j] = {
            {(e.P1.X + e.P2.X) / 2, (e.P1.Y + e.P2.Y) / 2}, {-f.Cos(theta), -f.Sin(theta)}, 0};
    }
    CalcPointCount = FixedVortexCount + q + p;
    EdgeElementCount = q + p;

    // The inner boundary round the cylinder, H/2 off its surface.
    const Extended rho = R + H / 2;
    InnerRibCount = kShelterWallRibCount + m + 1;
    InnerRibs.resize(InnerRibCount);
    InnerRibs[8] = {OnCircle(C, rho, phi, f), OnCircle(C, rho, phi + alpha, f), CylExhaustSpeed};
    for (int j = 0; j < m; ++j)
        InnerRibs[9 + j] = {OnCircle(C, rho, phi + alpha + j * step, f),
                            OnCircle(C, rho, phi + alpha + (j + 1) * step, f), 0};
}
