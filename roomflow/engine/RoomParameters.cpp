/*
 * Carries the room parameters between the engine and a plain set of values, and checks that they
 * describe a possible room. The field table serves both the check for positive values and the
 * lookup by name. Applying a set only writes the engine's fields; BuildArea lays out walls and
 * vortices from them.
 */
#include "roomflow/engine/RoomParameters.h"

#include "core/Numeric.h"
#include "roomflow/engine/RoomEngine.h"

namespace {
// Serves both directions, as the engine and the parameter set name these members alike. The inflow
// speed is left out because the set derives it.
template <class From, class To>
void CopyParameters(const From& from, To& to) {
    to.H = from.H;
    to.ExhaustSpeed = from.ExhaustSpeed;
    to.RoomHeight = from.RoomHeight;
    to.RoomWidth = from.RoomWidth;
    to.InflowWidth = from.InflowWidth;
    to.InflowHeight = from.InflowHeight;
    to.ExhaustWidth = from.ExhaustWidth;
    to.ExhaustHeight = from.ExhaustHeight;
    to.LedgeHeight = from.LedgeHeight;
    to.LedgeWidth = from.LedgeWidth;
    to.LedgeDistance = from.LedgeDistance;
}
}  // namespace

RoomParameters RoomParameters::From(const RoomEngine& engine) {
    RoomParameters p;
    CopyParameters(engine, p);
    return p;
}

void RoomParameters::ApplyTo(RoomEngine& engine) const {
    CopyParameters(*this, engine);
    engine.InflowSpeed = InflowSpeed();
}

double RoomParameters::InflowSpeed() const {
    // With the defaults, 0.015 / 2.0 * 0.2 = 0.0015 m/s: an opening ten times as wide needs a
    // tenth of the speed.
    return static_cast<double>(static_cast<Extended>(ExhaustSpeed) / InflowWidth * ExhaustWidth);
}

bool RoomParameters::Valid() const {
    // Written as a negated comparison so that NaN is refused too. The table's maxima are not
    // tested here.
    for (const RoomParameterField& f : RoomParameterFields())
        if (!(this->*f.Member > 0)) return false;
    const Extended W = RoomWidth, RH = RoomHeight;
    // Strict comparisons keep every wall longer than zero; a ledge touching the right wall, for
    // instance, would leave no floor beside it.
    return W > static_cast<Extended>(LedgeDistance) + LedgeWidth &&
           RH > static_cast<Extended>(InflowHeight) + InflowWidth && RH > LedgeHeight &&
           RH > static_cast<Extended>(ExhaustHeight) + ExhaustWidth;
}

const std::array<RoomParameterField, 11>& RoomParameterFields() {
    static const std::array<RoomParameterField, 11> fields = {{
        {"H", &RoomParameters::H, 1, "m"},
        {"ExhaustSpeed", &RoomParameters::ExhaustSpeed, 100, "m/s"},
        {"RoomWidth", &RoomParameters::RoomWidth, 15, "m"},
        {"RoomHeight", &RoomParameters::RoomHeight, 10, "m"},
        {"LedgeWidth", &RoomParameters::LedgeWidth, 15, "m"},
        {"LedgeHeight", &RoomParameters::LedgeHeight, 15, "m"},
        {"LedgeDistance", &RoomParameters::LedgeDistance, 15, "m"},
        {"InflowHeight", &RoomParameters::InflowHeight, 15, "m"},
        {"InflowWidth", &RoomParameters::InflowWidth, 15, "m"},
        {"ExhaustHeight", &RoomParameters::ExhaustHeight, 15, "m"},
        {"ExhaustWidth", &RoomParameters::ExhaustWidth, 15, "m"},
    }};
    return fields;
}

const RoomParameterField* FindRoomParameterField(std::string_view name) {
    return FindParameterField(RoomParameterFields(), name);
}
