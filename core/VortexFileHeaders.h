#pragma once
/// The texts at the start of the two programs' vortex structure files. A reader skips its own
/// program's text without comparing it; the other program's text is recognised, so that a user
/// who picked the other program's file is told so instead of reading of an unknown version.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::string_view kRoomVortexFileHeader =
    "Room flow vortex structure: attached and free vortices.          \r\n";
static_assert(kRoomVortexFileHeader.size() == 67);

inline constexpr std::string_view kShelterVortexFileHeader =
    "Shelter flow vortex structure: attached and free vortices.   \r\n";
static_assert(kShelterVortexFileHeader.size() == 63);

inline constexpr std::string_view kRoomFileInShelterText =
    "Это файл вихревой структуры помещения (roomflow), а не укрытия";
inline constexpr std::string_view kShelterFileInRoomText =
    "Это файл вихревой структуры укрытия (shelterflow), а не помещения";

/// Whether the bytes begin with the header text.
inline bool StartsWithHeader(std::span<const uint8_t> bytes, std::string_view header) {
    return bytes.size() >= header.size() &&
           std::equal(header.begin(), header.end(), bytes.begin(),
                      [](char h, uint8_t b) { return static_cast<uint8_t>(h) == b; });
}
