#pragma once
/// Texts that the room flow shows in its labels and status bar, shared by the window and the
/// command-line tool.

#include <cstdint>
#include <string>

std::string ElapsedTimeText(double curTime);     ///< "Прошло времени: 1,000 сек."
std::string FreeVortexCountText(int32_t count);  ///< "Свободных вихрей: 7"
std::string AttachedVortexCountText(int32_t count);  ///< status bar: number of attached vortices
