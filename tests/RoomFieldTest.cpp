// The room's velocity on a grid: the air marked, the velocity the engine's own.

#include <gtest/gtest.h>

#include "roomflow/engine/RoomField.h"
#include "tests/TestSupport.h"

// Samples the velocity on a grid after an engine run, expecting nodes strictly within the ledge to
// be marked not inside and the others to match a direct engine query bit for bit.
TEST(RoomField, NodesCarryTheEngineVelocityAndTheLedgeIsSolid) {
    RoomEngine e;
    e.BuildArea();
    e.Run(400, 0, 0.005, 0.1, 0);
    ASSERT_GT(e.FreeVortexCount, 0);

    const GridSpec grid = RoomGridByCounts(e, 51, 31);  // 0.1 m apart
    const VelocityGridField field = SampleVelocityGrid(grid, RoomFlowProbe(e), 2);
    int inLedge = 0, inAir = 0;
    for (int32_t j = 0; j < grid.NY; ++j) {
        for (int32_t i = 0; i < grid.NX; ++i) {
            const TRealPoint p = grid.Node(i, j);
            const GridVelocity& n = field.Nodes[j * grid.NX + i];
            // Nodes on the ledge's sides, x = 1.4 and 2.2, count as air, and the margin keeps
            // rounding from flipping them; y has no lower limit, so the floor row counts as ledge.
            const bool ledge = p.X > 1.4L + 1e-6L && p.X < 2.2L - 1e-6L && p.Y < 0.75L - 1e-6L;
            EXPECT_EQ(n.Inside, !ledge) << double(p.X) << ' ' << double(p.Y);
            if (!n.Inside) {
                ++inLedge;
                continue;
            }
            ++inAir;
            const VelocityXY w = e.VelocityXYAt(p, -1);
            ASSERT_TRUE(SameBits(n.U, Extended(w.U)) && SameBits(n.V, Extended(w.V)));
        }
    }
    EXPECT_EQ(inLedge, 7 * 8);  // x = 1.5 .. 2.1, y = 0 .. 0.7
    // 51 * 31 nodes less 56 leaves 1525.
    EXPECT_GT(inAir, 1000);
}
