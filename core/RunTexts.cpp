#include "core/RunTexts.h"

#include "platform/NumberText.h"

std::string ElapsedTimeLabel(Extended curTime, int precision) {
    return "Прошло времени: " + numtext::FormatFixed(curTime, 3, precision) + " сек.";
}

std::string FreeVortexCountText(int32_t count) {
    return "Свободных вихрей: " + numtext::FormatInteger(count);
}

std::string AttachedVortexCountText(int32_t count) {
    return "Количество присоединенных вихрей: " + numtext::FormatInteger(count);
}
