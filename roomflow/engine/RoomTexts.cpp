#include "roomflow/engine/RoomTexts.h"

#include "platform/NumberText.h"

std::string ElapsedTimeText(double curTime) {
    return "Прошло времени: " + numtext::FormatFixed(curTime, 3, 15) + " сек.";
}

std::string FreeVortexCountText(int32_t count) {
    return "Свободных вихрей: " + numtext::FormatInteger(count);
}

std::string AttachedVortexCountText(int32_t count) {
    return "Количество присоединенных вихрей: " + numtext::FormatInteger(count);
}
