#include "roomflow/engine/RoomTexts.h"

#include <algorithm>

#include "platform/NumberText.h"
#include "roomflow/engine/RoomEngine.h"

std::string ElapsedTimeText(double curTime) {
    return ElapsedTimeLabel(curTime, 15);
}

std::string MaxFreeVortexTooLargeText(int64_t maxFree) {
    return "Максимальное количество свободных вихрей " + numtext::FormatInteger(maxFree) +
           " слишком велико: памяти для такого расчета не хватит (допускается не более " +
           numtext::FormatInteger(kMaxFreeVortexLimit) + ")";
}

std::string DroppedVortexesText(int32_t freeCount, int32_t maxFree) {
    const int64_t kept = std::max<int64_t>(maxFree, 0);
    return "Свободных вихрей сейчас " + numtext::FormatInteger(freeCount) +
           ", а максимальное количество " + numtext::FormatInteger(maxFree) + ": при продолжении " +
           numtext::FormatInteger(freeCount - kept) + " самых новых вихрей будут удалены.";
}
