#pragma once
/// The labels and status text that both programs show during and after a run, shared by the
/// windows and the command-line tools.

#include <cstdint>
#include <string>

#include "core/Numeric.h"

/// "Прошло времени: 1,000 сек.": the time with 3 decimals and at most `precision` significant
/// digits.
std::string ElapsedTimeLabel(Extended curTime, int precision);
std::string FreeVortexCountText(int32_t count);      ///< "Свободных вихрей: 7"
std::string AttachedVortexCountText(int32_t count);  ///< status bar: number of attached vortices
/// A run whose maximum of free vortices withheld births: "Достигнут максимум свободных вихрей
/// (400): не родилось вихрей: 404" (the count of births withheld).
std::string BlockedBirthsText(int32_t maxFree, int64_t blocked);
/// A Continue whose maximum is below the free vortices present: how many of them it drops.
std::string DroppedVortexesText(int32_t freeCount, int32_t maxFree);
/// A time-averaging window that a run ending at `end` would never reach:
/// "окно осреднения начинается после конца расчета (1 с)".
std::string AveragingWindowAfterRunText(double end);
