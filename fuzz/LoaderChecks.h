#pragma once
/// The loaders of the three binary files, each called on a file's bytes as the programs call it,
/// with a refusal told apart from a fault. Shared by the fuzz targets and the corpus tests.

#include <cstdint>
#include <span>
#include <string>

namespace loader_checks {

/// What a loader made of a file: taken, or refused with the message the user would see.
struct LoadOutcome {
    bool Accepted = false;
    std::string Refusal;
};

/// Each loads the bytes as its program's load command does, then, for an accepted file, saves it
/// again, loads that and saves once more: both saves must be equal and the second load must
/// succeed, else std::logic_error. A refusal is the loader's own error; any other exception
/// (an allocation failure, a logic error) is a fault and passes through.
LoadOutcome LoadRoomVortexFile(std::span<const uint8_t> bytes);
LoadOutcome LoadPulsationFile(std::span<const uint8_t> bytes);
LoadOutcome LoadShelterVortexFile(std::span<const uint8_t> bytes);

}  // namespace loader_checks
