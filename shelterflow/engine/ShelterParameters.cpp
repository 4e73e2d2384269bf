/*
 * Carries the shelter's settings between the engine and a plain set of values that can be edited,
 * rounded and checked before it is put back. From reads the engine, DeriveLengths fills in the
 * dependent lengths, Refusal gives the reason a set is unacceptable, and ApplyTo writes it to the
 * engine. ApplyTo checks nothing and rebuilds nothing, so Refusal belongs before it and the
 * engine's BuildArea after it. One table of names, ranges and accessors serves rounding, range
 * checks and lookup by name.
 */
#include "shelterflow/engine/ShelterParameters.h"

#include <cmath>

#include "core/NumberText.h"

namespace {

/// Tolerance of the dialog's sum and balance checks (m, m^2/s).
constexpr Extended kSumTolerance = 1e-4L;
constexpr Extended kBalanceTolerance = 1e-4L;

/// The fields whose length the command-line tool may set; the others are derived.
template <int kIndex>
Extended& LengthOf(ShelterParameters& p) {
    return p.Length[kIndex];
}
// With the index as a template argument, each instance is an ordinary function that a table row
// can name directly.
template <int kIndex>
Extended& SpeedOf(ShelterParameters& p) {
    return p.Speed[kIndex];
}

}  // namespace

ShelterParameters ShelterParameters::From(const ShelterEngine& e) {
    ShelterParameters p;
    p.H = e.H;
    p.HPrevious = e.HPrevious;
    p.RoomHeight = e.RoomHeight;
    p.RoomWidth = e.RoomWidth;
    const auto& r = e.WallRibs;
    for (int s = 0; s < kShelterWallRibCount; ++s)
        p.Speed[s] = r[s].Speed;
    // The walls run clockwise from the top left corner, so the subtraction is turned round on the
    // right side and the bottom to keep lengths positive: EF from x = 1 to x = 0.7 gives 0.3.
    p.Length = {r[kAB].P2.X - r[kAB].P1.X, r[kBC].P2.X - r[kBC].P1.X, r[kCD].P2.X - r[kCD].P1.X,
                r[kDE].P1.Y - r[kDE].P2.Y, r[kEF].P1.X - r[kEF].P2.X, r[kFG].P1.X - r[kFG].P2.X,
                r[kGH].P1.X - r[kGH].P2.X, r[kHA].P2.Y - r[kHA].P1.Y};
    p.AreaWithCylinder = e.AreaWithCylinder;
    p.CylinderX = e.CylinderX;
    p.CylinderY = e.CylinderY;
    p.CylinderR = e.CylinderR;
    p.CylinderSpeed = e.CylinderSpeed;
    p.CylExhaustWidth = e.CylExhaustWidth;
    p.CylExhaustSpeed = e.CylExhaustSpeed;
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        p.Breaks[k] = e.BreakPoints[k].Enabled;
    return p;
}

void ShelterParameters::DeriveLengths() {
    Length[kDE] = Length[kHA] = RoomHeight;
    // CD takes what AB and BC leave of the top. If they already fill the width, CD keeps its old
    // value and CheckGeometry judges the sum: 0.15 + 0.9 with an old CD of 0.15 makes 1.2 against
    // a width of 1 and is refused.
    if (Length[kAB] + Length[kBC] < RoomWidth)
        Length[kCD] = RoomWidth - (Length[kAB] + Length[kBC]);
    if (Length[kGH] + Length[kFG] < RoomWidth)
        Length[kEF] = RoomWidth - (Length[kGH] + Length[kFG]);
}

void ShelterParameters::RoundAsFields() {
    // The fields hold doubles and show them with 15 significant digits at most.
    constexpr int kFieldDigits = 15;
    for (const ShelterParameterField& f : ShelterParameterFields()) {
        Extended& value = f.Value(*this);
        // The value goes through a double and its text form and is read back, so it ends as
        // exactly the number the text shows.
        value = numtext::ReadReal(numtext::FormatFixed(static_cast<double>(value),
                                                       kShelterParameterDecimals, kFieldDigits));
    }
}

std::string ShelterParameters::CheckGeometry() const {
    // The conditions are written as a negated "greater than" so that a NaN, which fails every
    // comparison, is refused too.
    if (!(H > 0)) return "Расстояние между присоед. вихрями должно быть положительным";
    if (!(HPrevious > 0))
        return "Расстояние между точкой отрыва и последним вихрем должно быть положительным";
    if (!(RoomWidth > 0) || !(RoomHeight > 0))
        return "Высота и ширина укрытия должна быть положительной";
    // The radius must be positive even when the cylinder is switched off; its other limits apply
    // only when it is on.
    if (!(CylinderR > 0)) return "Радиус цилиндра должен быть положительным";
    for (Extended length : Length)
        if (!(length > 0)) return "Размеры граничных отрезков должен быть положительными";
    if (!(std::fabs(Length[kAB] + Length[kBC] + Length[kCD] - RoomWidth) <= kSumTolerance))
        return "Сумма длин отрезков AB, BC, CD должна быть равна ширине укрытия";
    if (!(std::fabs(Length[kEF] + Length[kFG] + Length[kGH] - RoomWidth) <= kSumTolerance))
        return "Сумма длин отрезков EF, FG, GH должна быть равна ширине укрытия";
    if (AreaWithCylinder) {
        const Extended X = CylinderX, Y = CylinderY, R = CylinderR;
        // Strict comparisons keep the cylinder from touching a wall: with R = 0.1 in a room 1 m
        // wide, X must lie between 0.1 and 0.9, ends excluded.
        if (!(X > R && Y > R && X + R < RoomWidth && Y + R < RoomHeight))
            return "Цилиндр должен быть внутри укрытия";
        // The opening is a chord of the circle, and the engine takes the arcsine of its width over
        // 2R, which must not exceed 1.
        if (!(CylExhaustWidth > 0 && CylExhaustWidth <= 2 * R))
            return "Ширина всасывающего отверстия должна быть положительной и не больше диаметра "
                   "цилиндра";
        if (!(H <= 2 * R))
            return "Расстояние между присоед. вихрями не должно превышать диаметр цилиндра";
    }
    return "";
}

std::string ShelterParameters::CheckFlowBalance() const {
    Extended Q = 0;
    // Suction counts as positive and inflow as negative. Speeds 1, -1, -0.5 and 0.5 over lengths
    // 0.15, 0.15, 0.3 and 0.3 give 0.15 - 0.15 - 0.15 + 0.15 = 0, which balances.
    for (int s = 0; s < kShelterWallRibCount; ++s)
        Q = Q + Speed[s] * Length[s];
    if (AreaWithCylinder) Q = Q + CylExhaustSpeed * CylExhaustWidth;
    if (std::fabs(Q) < kBalanceTolerance) return "";
    return "сейчас cуммарный расход воздуха равен " + numtext::FormatFixed(Q, 3, 5) + " м2/с";
}

// Geometry comes first because the balance multiplies speeds by these lengths. Only the first
// failure is reported, and an empty string means the set is accepted.
std::string ShelterParameters::Refusal() const {
    const std::string geometry = CheckGeometry();
    if (!geometry.empty()) return std::string(kShelterGeometryError) + "\n" + geometry;
    const std::string balance = CheckFlowBalance();
    if (!balance.empty())
        return "Суммарный расход воздуха в приточных и отсасывающих отверстиях\nдолжен быть равен "
               "нулю\n(" +
               balance + ")";
    return "";
}

std::string ShelterParameters::FieldOutOfRange() const {
    const ShelterParameterField* f = FirstFieldOutOfRange(ShelterParameterFields(), *this);
    return f ? f->Name : "";
}

std::string ShelterParameters::FieldNotAsStored() const {
    // Two copies are needed because the table's accessors take a non-const reference and this
    // method must leave the object unchanged.
    ShelterParameters copy = *this, rounded = *this;
    rounded.RoundAsFields();
    for (const ShelterParameterField& f : ShelterParameterFields()) {
        const std::string_view name = f.Name;
        // Passes over all eight segment lengths, derived or not; the two other widths are still
        // compared.
        if (name.ends_with("Width") && name != "RoomWidth" && name != "CylExhaustWidth") continue;
        if (name == "HPrevious") continue;
        if (f.Value(copy) != f.Value(rounded)) return f.Name;
    }
    return "";
}

// Expects a set that has passed Refusal. The cylinder's angle is not among the parameters and
// stays as the engine has it.
void ShelterParameters::ApplyTo(ShelterEngine& e) const {
    const Extended W = RoomWidth, Ht = RoomHeight;
    e.H = H;
    e.HPrevious = HPrevious;
    e.RoomWidth = W;
    e.RoomHeight = Ht;
    auto& r = e.WallRibs;
    r[kAB] = {{0, Ht}, {Length[kAB], Ht}, Speed[kAB]};
    // Each top wall starts at the end of the one before, so with AB = 0.15 and BC = 0.7, CD starts
    // at 0.85. DE starts from the room width instead, so the outline closes at D only if the three
    // lengths add up to it; the bottom walls depend on their sum in the same way at H.
    r[kBC] = {{r[kAB].P2.X, Ht}, {r[kAB].P2.X + Length[kBC], Ht}, Speed[kBC]};
    r[kCD] = {{r[kBC].P2.X, Ht}, {r[kBC].P2.X + Length[kCD], Ht}, Speed[kCD]};
    r[kDE] = {{W, Length[kDE]}, {W, 0}, Speed[kDE]};
    r[kEF] = {{W, 0}, {W - Length[kEF], 0}, Speed[kEF]};
    r[kFG] = {{r[kEF].P2.X, 0}, {r[kEF].P2.X - Length[kFG], 0}, Speed[kFG]};
    r[kGH] = {{r[kFG].P2.X, 0}, {r[kFG].P2.X - Length[kGH], 0}, Speed[kGH]};
    r[kHA] = {{0, 0}, {0, Length[kHA]}, Speed[kHA]};
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        e.BreakPoints[k].Enabled = Breaks[k];
    e.AreaWithCylinder = AreaWithCylinder;
    // Without the cylinder the engine keeps its former cylinder values, and a later From reads
    // those back.
    if (AreaWithCylinder) {
        e.CylinderX = CylinderX;
        e.CylinderY = CylinderY;
        e.CylinderR = CylinderR;
        e.CylinderSpeed = CylinderSpeed;
        e.CylExhaustWidth = CylExhaustWidth;
        e.CylExhaustSpeed = CylExhaustSpeed;
    }
}

const std::array<ShelterParameterField, 26>& ShelterParameterFields() {
    using P = ShelterParameters;
    // Built once, on the first call, so pointers to its rows stay valid. Row order matters: lookup
    // by name cuts off the tail by position. The ranges are looser than CheckGeometry, which
    // refuses a negative CylExhaustWidth that the range here admits when the cylinder is on.
    static const std::array<ShelterParameterField, 26> fields = {{
        {"H", 0.0001L, 10, [](P& p) -> Extended& { return p.H; }, "m"},
        {"RoomHeight", 0.0001L, 10, [](P& p) -> Extended& { return p.RoomHeight; }, "m"},
        {"RoomWidth", 0.0001L, 15, [](P& p) -> Extended& { return p.RoomWidth; }, "m"},
        {"ABSpeed", -1000, 1000, SpeedOf<kAB>, "m/s"},
        {"BCSpeed", -1000, 1000, SpeedOf<kBC>, "m/s"},
        {"CDSpeed", -1000, 1000, SpeedOf<kCD>, "m/s"},
        {"DESpeed", -1000, 1000, SpeedOf<kDE>, "m/s"},
        {"EFSpeed", -1000, 1000, SpeedOf<kEF>, "m/s"},
        {"FGSpeed", -1000, 1000, SpeedOf<kFG>, "m/s"},
        {"GHSpeed", -1000, 1000, SpeedOf<kGH>, "m/s"},
        {"HASpeed", -1000, 1000, SpeedOf<kHA>, "m/s"},
        {"ABWidth", 0, 15, LengthOf<kAB>, "m"},
        {"BCWidth", 0, 15, LengthOf<kBC>, "m"},
        {"FGWidth", 0, 15, LengthOf<kFG>, "m"},
        {"GHWidth", 0, 15, LengthOf<kGH>, "m"},
        {"CylinderX", 0.0001L, 15, [](P& p) -> Extended& { return p.CylinderX; }, "m"},
        {"CylinderY", 0.0001L, 15, [](P& p) -> Extended& { return p.CylinderY; }, "m"},
        {"CylinderR", 0.0001L, 15, [](P& p) -> Extended& { return p.CylinderR; }, "m"},
        {"CylinderSpeed", -1000, 1000, [](P& p) -> Extended& { return p.CylinderSpeed; }, "m/s"},
        {"CylExhaustWidth", -1000, 1000, [](P& p) -> Extended& { return p.CylExhaustWidth; }, "m"},
        {"CylExhaustSpeed", -1000, 1000, [](P& p) -> Extended& { return p.CylExhaustSpeed; },
         "m/s"},
        {"CDWidth", 0, 15, LengthOf<kCD>, "m"},
        {"DEWidth", 0, 15, LengthOf<kDE>, "m"},
        {"EFWidth", 0, 15, LengthOf<kEF>, "m"},
        {"HAWidth", 0, 15, LengthOf<kHA>, "m"},
        {"HPrevious", 0.00001L, 10, [](P& p) -> Extended& { return p.HPrevious; }, "m"},
    }};
    return fields;
}

const ShelterParameterField* FindShelterParameterField(std::string_view name) {
    // The last five are derived or set otherwise: they are not set by name.
    const auto& fields = ShelterParameterFields();
    // Of 26 rows the first 21 can be found, up to CylExhaustSpeed. A new row meant to be set by
    // name must go before CDWidth.
    return FindParameterField(fields, name, fields.size() - 5);
}
