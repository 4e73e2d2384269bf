// The room's walls, their attached vortices and calculation points, the wall bands and the
// separation records.

#include "core/Geometry.h"
#include "core/Vectors.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomTexts.h"

RoomEngine::RoomEngine() : EngineFrame(DistanceMessageForm::Room) {
    for (TBreakPoint& b : BreakPoints)
        b.Enabled = true;
}

int RoomEngine::BreakRecordOfRib(int rib) {
    switch (rib) {
        case 0:
            return 0;  // ceiling, moving
        case 4:
            return 1;  // floor right of the ledge, moving
        case 6:
            return 2;  // upper right corner of the ledge
        case 7:
            return 3;  // upper left corner of the ledge
        case 8:
            return 4;  // floor left of the ledge, moving
        case 11:
            return 5;  // upper edge of the inflow opening
        case 10:
            return 6;  // lower edge of the inflow opening
        default:
            return -1;
    }
}

std::array<TRealPoint, kRoomRibCount + 1> RoomEngine::Corners() const {
    // The walls are walked clockwise: the room lies to the right of the direction of travel.
    const Extended W = RoomWidth, RH = RoomHeight;
    const Extended ledgeRight = static_cast<Extended>(LedgeDistance) + LedgeWidth;
    const Extended exhaustTop = static_cast<Extended>(ExhaustHeight) + ExhaustWidth;
    const Extended inflowTop = static_cast<Extended>(InflowHeight) + InflowWidth;
    return {{
        {0, RH},
        {W, RH},
        {W, exhaustTop},
        {W, ExhaustHeight},
        {W, 0},
        {ledgeRight, 0},
        {ledgeRight, LedgeHeight},
        {LedgeDistance, LedgeHeight},
        {LedgeDistance, 0},
        {0, 0},
        {0, InflowHeight},
        {0, inflowTop},
        {0, RH},
    }};
}

int64_t RoomEngine::SegmentVortexCount(Extended length) const {
    // Clamped before the conversion: a count beyond the integers is refused, not wrapped.
    const int64_t n = RoundHalfEven(std::min<Extended>(length / H, 1e15L));
    return n >= 1 ? n : 1;
}

int64_t RoomEngine::AttachedVortexCountToBuild() const {
    const auto corners = Corners();
    int64_t total = 0;
    for (int k = 0; k < kRoomRibCount; ++k)
        total += SegmentVortexCount(RibLength(room::TRib{corners[k], corners[k + 1]}));
    return total;
}

void RoomEngine::BuildArea() {
    RibCount = kRoomRibCount;
    ExhaustRib = 2;
    InflowRib = 10;
    Ribs.resize(RibCount);

    const auto corners = Corners();
    for (int k = 0; k < kRoomRibCount; ++k)
        Ribs[k] = {corners[k], corners[k + 1]};

    int c = 0;
    std::array<TRealPoint, kRoomRibCount> normals;
    for (int k = 0; k < kRoomRibCount; ++k) {
        const room::TRib& rib = Ribs[k];
        const Extended L = RibLength(rib);
        const int n = static_cast<int>(SegmentVortexCount(L));
        const Extended dx = (rib.P2.X - rib.P1.X) / n;
        const Extended dy = (rib.P2.Y - rib.P1.Y) / n;
        // Growing from the first segment's count drops every free vortex.
        Vortexes.resize(c + n);
        CalcPoints.resize(c + n);
        TRealPoint normal;
        SegmentNormal(rib.P2, rib.P1, normal);  // out of the room for the clockwise walk
        normals[k] = normal;
        const double vn = k == ExhaustRib ? ExhaustSpeed : k == InflowRib ? -InflowSpeed : 0.0;
        for (int j = 0; j < n; ++j) {
            Vortexes[c + j] = {{rib.P1.X + j * dx, rib.P1.Y + j * dy}, 0};
            const Extended t = j + 0.5L;
            CalcPoints[c + j] = {{rib.P1.X + t * dx, rib.P1.Y + t * dy}, normal, vn};
        }
        c += n;
        const int first = c - n, last = c - 1;
        const int record = BreakRecordOfRib(k);
        if (record < 0) continue;
        TBreakPoint& b = BreakPoints[record];
        if (k == 0) {  // searched from the right end towards the left wall
            b.Kind = 1;
            b.RangeFrom = last;
            b.RangeTo = first + 1;
        } else if (k == 4 || k == 8) {  // searched along the walk, from the corner on
            b.Kind = 1;
            b.RangeFrom = first + 1;
            b.RangeTo = last;
        } else {
            b.Kind = 0;
            b.Index = first;
        }
    }
    FixedVortexCount = c;

    RibBands.resize(RibCount);
    const Extended halfH = static_cast<Extended>(H) / 2;
    for (int k = 0; k < kRoomRibCount; ++k) {
        const TRealPoint a{normals[k].X * halfH, normals[k].Y * halfH};
        const TRealPoint p1 = Ribs[k].P1, p2 = Ribs[k].P2;
        RibBands[k] = {room::TRib{p1 + a, p1 - a}, room::TRib{p1 - a, p2 - a},
                       room::TRib{p2 - a, p2 + a}, room::TRib{p2 + a, p1 + a}};
    }
    Vortexes.resize(FixedVortexCount + MaxFreeVortex);
    StatusText = AttachedVortexCountText(FixedVortexCount);
}
