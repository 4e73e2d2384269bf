// The concentration run on the shelter's own flow: both paths alike, frozen and moving vortices.

#include <gtest/gtest.h>

#include <chrono>

#include "shelterflow/engine/ShelterEngine.h"
#include "tests/TestSupport.h"

namespace {

// Results copied out of the engine, which is local to DustRun, so that two runs can be compared
// after both engines are gone.
struct DustOutcome {
    std::vector<int32_t> counts;
    Extended outMass = 0, inMass = 0, outConc = 0;
    int64_t steps = 0;
    std::vector<shelter::TParticle> left;
    int32_t free = 0;
    Extended lastGamma = 0;
};

/// A shelter flow built for 0.15 s, then a concentration run of 10 x 6 particles.
DustOutcome DustRun(bool literal, bool moving, bool cylinder) {
    ShelterEngine e;
    e.AreaWithCylinder = cylinder;
    e.LiteralPath = literal;
    e.BuildArea();
    // Thirty steps of 0.005 s, so the particles enter a flow that has already developed.
    e.Run(400, 0, 0.005L, 0.15L, 0);
    e.Dust.DrainLimit = 60;
    EXPECT_TRUE(e.RunConcentration(10, 6, moving));
    DustOutcome o;
    o.counts = e.Dust.OutCounts;
    o.outMass = e.Dust.OutMass;
    o.inMass = e.Dust.InjectedMass;
    o.outConc = e.Dust.OutConcentration;
    o.steps = e.Dust.ParticleSteps;
    // Only the first ParticleCount entries count as particles left in the flow, so anything beyond
    // them is not copied.
    o.left.assign(e.Dust.Particles.begin(), e.Dust.Particles.begin() + e.Dust.ParticleCount);
    o.free = e.FreeVortexCount;
    // Free vortices follow the fixed ones: with 170 fixed and 4 free, the newest slot is 173. With
    // none free this would read the last fixed vortex.
    o.lastGamma = e.Vortexes[e.FixedVortexCount + e.FreeVortexCount - 1].Gamma;
    return o;
}

}  // namespace

// Runs each case once per path and compares the floating-point results bit for bit, because a
// tolerance would let a small difference in rounding pass.
TEST(ShelterDust, LiteralAndFastPathsEndAlike) {
    struct Case {
        bool moving, cylinder;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        const DustOutcome a = DustRun(true, c.moving, c.cylinder);
        const DustOutcome b = DustRun(false, c.moving, c.cylinder);
        const std::string what =
            std::string(c.moving ? "moving" : "frozen") + (c.cylinder ? " with cylinder" : "");
        EXPECT_EQ(a.counts, b.counts) << what;
        EXPECT_TRUE(SameBits(a.outMass, b.outMass)) << what;
        EXPECT_TRUE(SameBits(a.inMass, b.inMass)) << what;
        EXPECT_EQ(a.steps, b.steps) << what;
        EXPECT_EQ(a.free, b.free) << what;
        EXPECT_TRUE(SameBits(a.lastGamma, b.lastGamma)) << what;
        // Must stop here on a mismatch, since the loop below indexes b.left by the size of a.left.
        ASSERT_EQ(a.left.size(), b.left.size()) << what;
        for (size_t k = 0; k < a.left.size(); ++k)
            ASSERT_TRUE(SameBits(a.left[k].P.X, b.left[k].P.X) &&
                        SameBits(a.left[k].V.Y, b.left[k].V.Y))
                << what << " particle " << k;
        // Two runs that injected nothing would also agree, so this keeps the comparison
        // meaningful.
        EXPECT_GT(a.inMass, 0) << what;
    }
}

TEST(ShelterDust, MovingVortexesTakeTheParticleStepAndReleaseTheMatrices) {
    ShelterEngine e;
    e.BuildArea();
    e.Run(400, 0, 0.005L, 0.1L, 0);
    e.Dust.DrainLimit = 4;
    ASSERT_TRUE(e.RunConcentration(5, 3, true));
    EXPECT_TRUE(SameBits(e.Dt, e.Dust.ParticleDt));  // kept after the run
    EXPECT_TRUE(e.SysMatr.empty());
    EXPECT_TRUE(e.SysSolution.empty());
    EXPECT_FALSE(e.Running());
    EXPECT_NE(e.FreeVortexCount, 0);

    // A refusal changes nothing and reports through the engine's reporter.
    RecordingReporter reporter;
    e.Reporter = &reporter;
    // The same call succeeded above; with no speed on CD it is refused, returning false with
    // exactly one message and leaving Dt as it was.
    e.WallRibs[kCD].Speed = 0;
    const Extended dt = e.Dt;
    EXPECT_FALSE(e.RunConcentration(5, 3, true));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(SameBits(e.Dt, dt));
}
