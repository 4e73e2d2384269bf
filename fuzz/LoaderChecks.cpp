#include "fuzz/LoaderChecks.h"

#include <stdexcept>
#include <vector>

#include "core/BinaryIO.h"
#include "core/FaultFlags.h"
#include "core/RunControl.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomPulsation.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace loader_checks {
namespace {

LoadOutcome Refused(const std::exception& e) {
    return {false, e.what()};
}

/// Runs load(bytes) and turns the loader's own refusals into an outcome.
template <typename Load>
LoadOutcome Attempt(Load&& load) {
    try {
        load();
    } catch (const VortexFileError& e) {
        return Refused(e);
    } catch (const BinaryIOError& e) {
        return Refused(e);
    }
    return {true, {}};
}

/// The bytes saved after loading a saved file must be the saved bytes: what a load keeps is what
/// a save writes.
template <typename Reload>
void RequireStableSave(const char* file, const std::vector<uint8_t>& saved, Reload&& reload) {
    std::vector<uint8_t> savedAgain;
    const LoadOutcome again = Attempt([&] { savedAgain = reload(saved); });
    if (!again.Accepted)
        throw std::logic_error(std::string(file) + ": the saved file is refused: " + again.Refusal);
    if (savedAgain != saved)
        throw std::logic_error(std::string(file) + ": saving the loaded file again changes it");
}

std::vector<uint8_t> RoomSavedAfterLoad(std::span<const uint8_t> bytes) {
    RoomEngine engine;
    engine.LoadVortexData(bytes);
    return engine.VortexFileBytes();
}

std::vector<uint8_t> ShelterSavedAfterLoad(std::span<const uint8_t> bytes) {
    ShelterEngine engine;
    engine.LoadVortexBytes(bytes);
    return engine.VortexFileBytes();
}

std::vector<uint8_t> PulsationEncoded(const PulsationRecord& r) {
    return EncodePulsationFile(r.T0, r.Dt, r.Points, r.Samples, r.U, r.V);
}

}  // namespace

LoadOutcome LoadRoomVortexFile(std::span<const uint8_t> bytes) {
    RoomEngine engine;
    const LoadOutcome outcome = Attempt([&] { engine.LoadVortexData(bytes); });
    if (!outcome.Accepted) return outcome;
    // The window proposes the next run from what it loaded.
    engine.ProposeRun();
    RequireStableSave("room vortex file", engine.VortexFileBytes(), RoomSavedAfterLoad);
    return outcome;
}

LoadOutcome LoadPulsationFile(std::span<const uint8_t> bytes) {
    PulsationRecord record;
    LoadOutcome outcome;
    try {
        outcome = Attempt([&] {
            record = DecodePulsationFile(bytes);
            // The viewer needs a sample to show and forms every point's statistics on loading.
            RequireSamples(record, "pulsation file");
            for (size_t k = 0; k < record.Points.size(); ++k)
                ComputePulsationStats(record, static_cast<int>(k));
        });
    } catch (const ArithmeticFault& e) {
        return Refused(e);
    }
    if (!outcome.Accepted) return outcome;
    RequireStableSave("pulsation file", PulsationEncoded(record), [](std::span<const uint8_t> b) {
        return PulsationEncoded(DecodePulsationFile(b));
    });
    return outcome;
}

LoadOutcome LoadShelterVortexFile(std::span<const uint8_t> bytes) {
    ShelterEngine engine;
    const LoadOutcome outcome = Attempt([&] { engine.LoadVortexBytes(bytes); });
    if (!outcome.Accepted) return outcome;
    // A continued run starts from what the load proposes.
    engine.ProposalsAfterLoad();
    RequireStableSave("shelter vortex file", engine.VortexFileBytes(), ShelterSavedAfterLoad);
    return outcome;
}

}  // namespace loader_checks
