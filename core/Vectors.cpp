/*
 * Handles the fault path of DistPointAndPoint: it formats the two points into a message, hands it
 * to the reporter if there is one, and returns infinity in place of the distance.
 */
#include "core/Vectors.h"

#include <cfenv>
#include <limits>

#include "core/NumberText.h"

std::string DistanceFaultText(TRealPoint P1, TRealPoint P2, DistanceMessageForm form) {
    if (form == DistanceMessageForm::Shelter) {
        auto f = [](Extended v) { return numtext::FormatFixed(v, 5, 6); };
        return "DistPointAndPoint: " + f(P1.X) + " " + f(P1.Y) + "   " + f(P2.X) + " " + f(P2.Y);
    }
    auto f = [](Extended v) { return numtext::FormatFixed(v, 4, 6); };
    return "p1.x = " + f(P1.X) + "\np1.y = " + f(P1.Y) + "\np2.x = " + f(P2.X) +
           "\np2.y = " + f(P2.Y);
}

Extended DistPointAndPointFault(TRealPoint P1, TRealPoint P2, const DistanceFaultReport* onFault) {
    // The fault is handled here, like a guarded computation: its flags must not end the command.
    std::feclearexcept(FE_INVALID | FE_OVERFLOW);
    // Either pointer may be null; the fault is then silent and only the infinite result tells the
    // caller.
    if (onFault && onFault->Reporter)
        onFault->Reporter->ShowMessage(DistanceFaultText(P1, P2, onFault->Form));
    return std::numeric_limits<Extended>::infinity();
}
