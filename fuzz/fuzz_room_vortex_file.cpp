// libFuzzer entry: any input must be loaded or refused; a crash, a sanitizer report, an
// exception other than a refusal or a save that does not survive loading is a finding.

#include "fuzz/LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loader_checks::LoadRoomVortexFile({data, size});
    return 0;
}
