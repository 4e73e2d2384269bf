/*
 * Builds Russian label and status strings by joining fixed wording to numbers formatted by
 * numtext; the functions keep no state, and whether a message applies is left to the caller.
 */
#include "core/RunTexts.h"

#include <algorithm>

#include "core/NumberText.h"

std::string ElapsedTimeLabel(Extended curTime, int precision) {
    return "Прошло времени: " + numtext::FormatFixed(curTime, 3, precision) + " сек.";
}

std::string FreeVortexCountText(int32_t count) {
    return "Свободных вихрей: " + numtext::FormatInteger(count);
}

std::string BlockedBirthsText(int32_t maxFree, int64_t blocked) {
    return "Достигнут максимум свободных вихрей (" + numtext::FormatInteger(maxFree) +
           "): не родилось вихрей: " + numtext::FormatInteger(blocked);
}

std::string AttachedVortexCountText(int32_t count) {
    return "Количество присоединенных вихрей: " + numtext::FormatInteger(count);
}

std::string DroppedVortexesText(int32_t freeCount, int32_t maxFree) {
    // A negative maximum keeps no vortices, so 7 free with a maximum of -1 reports 7 removed,
    // though the text still shows -1. The 64-bit type widens the subtraction below; a maximum
    // above freeCount would make the result negative.
    const int64_t kept = std::max<int64_t>(maxFree, 0);
    return "Свободных вихрей сейчас " + numtext::FormatInteger(freeCount) +
           ", а максимальное количество " + numtext::FormatInteger(maxFree) + ": при продолжении " +
           numtext::FormatInteger(freeCount - kept) + " самых новых вихрей будут удалены.";
}

std::string AveragingWindowAfterRunText(double end) {
    return "окно осреднения начинается после конца расчета (" + numtext::FormatGeneral(end) + " с)";
}
