#pragma once
/// Texts that the room flow shows in its labels and status bar, shared by the window and the
/// command-line tool.

#include <cstdint>
#include <string>

#include "core/RunTexts.h"

std::string ElapsedTimeText(double curTime);  ///< "Прошло времени: 1,000 сек."
/// A maximum of free vortices beyond kMaxFreeVortexLimit, refused before anything is allocated.
std::string MaxFreeVortexTooLargeText(int64_t maxFree);
