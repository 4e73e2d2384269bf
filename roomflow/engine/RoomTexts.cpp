/*
 * Formats the room flow's time label and limit message; nothing is checked here, so callers
 * compare the count with kMaxFreeVortexLimit before asking for the refusal.
 */
#include "roomflow/engine/RoomTexts.h"

#include "core/NumberText.h"
#include "roomflow/engine/RoomEngine.h"

std::string ElapsedTimeText(double curTime) {
    return ElapsedTimeLabel(curTime, 15);
}

std::string MaxFreeVortexTooLargeText(int64_t maxFree) {
    return "Максимальное количество свободных вихрей " + numtext::FormatInteger(maxFree) +
           " слишком велико: памяти для такого расчета не хватит (допускается не более " +
           numtext::FormatInteger(kMaxFreeVortexLimit) + ")";
}
