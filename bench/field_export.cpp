// The velocity on a grid as the field export computes it: the default room at 1 s and the
// default shelter at 1 s, 200 x 120 nodes, sampled on all threads and written as CSV and VTK
// texts; beside it the same sampling on one thread.
//
// Usage: bench_field_export

#include <omp.h>

#include <chrono>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/Threads.h"
#include "roomflow/engine/RoomField.h"
#include "shelterflow/engine/ShelterField.h"

namespace {

using bench::Clock;
using bench::Seconds;

void Measure(const char* name, const GridSpec& grid, const FlowProbe& probe, int vortexes) {
    const int threads = omp_get_max_threads();
    auto t0 = Clock::now();
    const VelocityGridField one = SampleVelocityGrid(grid, probe, 1);
    const double serial = Seconds(t0);
    t0 = Clock::now();
    const VelocityGridField all = SampleVelocityGrid(grid, probe, threads);
    const double sampled = Seconds(t0);
    t0 = Clock::now();
    const size_t bytes = VelocityGridCsv(all).size() + VelocityGridVtk(all, name).size();
    const double written = Seconds(t0);
    bool same = true;
    for (size_t k = 0; k < all.Nodes.size(); ++k)
        same &= all.Nodes[k].U == one.Nodes[k].U && all.Nodes[k].V == one.Nodes[k].V;
    std::printf("%s, %d vortices, %d x %d nodes:\n", name, vortexes, grid.NX, grid.NY);
    std::printf("  sampled on %d threads %7.3f s (one thread %7.3f s)%s\n", threads, sampled,
                serial, same ? "" : "  VALUES DIFFER");
    std::printf("  CSV and VTK texts    %7.3f s (%zu bytes)\n", written, bytes);
    std::printf("  export in all        %7.3f s\n", sampled + written);
}

}  // namespace

int main(int, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    RoomEngine room;
    room.BuildArea();
    room.Run(1400, 0, 0.005, 1, 0);
    Measure("default room at 1 s", RoomGridByCounts(room, 200, 120), RoomFlowProbe(room),
            room.FixedVortexCount + room.FreeVortexCount);

    ShelterEngine shelter;
    shelter.BuildArea();
    shelter.Run(400, 0, 0.005L, 1, 0);
    Measure("default shelter at 1 s", ShelterGridByCounts(shelter, 200, 120),
            ShelterFlowProbe(shelter), shelter.FixedVortexCount + shelter.FreeVortexCount);
    return 0;
}
