// The concentration run over air that stands still: release, drain, stop, results, refusals.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "ShelterWalls.h"
#include "TestSupport.h"
#include "core/FaultFlags.h"
#include "shelterflow/engine/DustTexts.h"
#include "shelterflow/engine/DustTransport.h"

using namespace shelter;

namespace {

/// The default shelter with the air at rest; counts what the run asks of the vortex flow.
class StillAir : public DustCarrier {
  public:
    std::vector<TRib> walls = shelterwalls::DefaultWalls();
    std::vector<TRib> inner;
    int begun = 0, steps = 0, ended = 0;
    Extended vortexDt = 0;
    bool faultInStep = false;

    StillAir() { Rebuild(); }
    void Rebuild() { inner = shelterwalls::MovedInside(walls, 0.01L, 0.01L, 0.99L, 0.69L); }
    ParticleSurroundings Surroundings() override {
        ParticleSurroundings s;
        s.RoomHeight = 0.7L;
        s.RoomWidth = 1;
        s.H = 0.02L;
        s.WallRibs = walls;
        s.InnerRibs = inner;
        return s;
    }
    void BeginVortexSteps(Extended Dt) override {
        ++begun;
        vortexDt = Dt;
    }
    void VortexStep() override {
        ++steps;
        if (faultInStep) std::feraiseexcept(FE_OVERFLOW);
    }
    void EndVortexSteps() override { ++ended; }
    int32_t FreeVortexCount() const override { return 0; }
};

/// Records what the run shows, and stops or asks for results when told to.
class Watcher : public ConcentrationObserver {
  public:
    DustTransport* dust = nullptr;
    int stopAtMoment = 0, requestAtMoment = 0;
    int injections = 0, drainCalls = 0, shown = 0;
    Extended shownDt = 0;
    std::vector<TParticle> released;  // the particles of the first moment

    void ParticleDtKnown(Extended dt) override { shownDt = dt; }
    void AfterInjection(int32_t moment) override {
        ++injections;
        if (moment == 1)
            released.assign(dust->Particles.begin(), dust->Particles.begin() + dust->ParticleCount);
        if (moment == stopAtMoment) dust->ConcStopFlag = true;
        if (moment == requestAtMoment) dust->ShowConcRequest = true;
    }
    void AfterDrainSteps() override { ++drainCalls; }
    void ShowCurrentConcentration() override { ++shown; }
};

}  // namespace

TEST(ConcentrationRun, ReleaseSpanTimeStepAndPositions) {
    // The classic model releases on the offset line H/2 below CD and keeps H/2 off corner D; the
    // sound model releases at the opening itself (0.1 mm below it), whatever H.
    for (const bool classic : {true, false}) {
        SCOPED_TRACE(classic ? "classic" : "sound");
        StillAir air;
        air.walls[4].Speed = 0;  // a solid floor under CD: everything released settles
        air.Rebuild();
        DustTransport dust;
        dust.ClassicModel = classic;
        Watcher watch;
        watch.dust = &dust;
        RecordingReporter reporter;
        ASSERT_TRUE(dust.RunConcentration(air, 10, 3, false, &reporter, &watch));
        EXPECT_TRUE(reporter.messages.empty());

        const Extended band = classic ? 0.02L / 2 : 0;
        EXPECT_TRUE(SameBits(dust.InjectionSpan, (1 - 0.85L) - (band + 0.0001L)));
        const double span = classic ? 0.1399 : 0.1499;
        EXPECT_NEAR(double(dust.InjectionSpan), span, 1e-15);
        // The step carries the mass of the particles of one moment in the air that enters through
        // the span: inversely as the span.
        EXPECT_NEAR(double(dust.ParticleDt), 0.00070038 * 0.1399 / span, 1e-8);
        EXPECT_TRUE(SameBits(watch.shownDt, dust.ParticleDt));
        EXPECT_EQ(ParticleDtText(dust.ParticleDt),
                  classic ? "Шаг по времени: 0,0007004 c" : "Шаг по времени: 0,0006537 c");
        EXPECT_EQ(ParticleDtText(1.5e-8L), "Шаг по времени: 1,5E-8 c");

        ASSERT_EQ(watch.released.size(), 10u);
        for (int j = 0; j < 10; ++j) {
            const TParticle& p = watch.released[j];
            EXPECT_NEAR(double(p.P.X), 0.85 + (j + 0.5) * span / 10, 1e-15) << j;
            EXPECT_EQ(p.P.Y, classic ? 0.69L : 0.7L - 0.0001L);
            EXPECT_EQ(p.V.X, 0);
            EXPECT_EQ(p.V.Y, -1);
            EXPECT_GE(p.D, 3e-5L);
            EXPECT_LE(p.D, 7e-5L);
        }
        // Nothing was drawn off: zero shares and zero output, the input as injected.
        EXPECT_EQ(dust.ParticleCount, 0);
        ASSERT_EQ(dust.OutComposition.size(), 2u);
        EXPECT_EQ(dust.OutComposition[0].Share, 0);
        EXPECT_EQ(dust.OutComposition[1].Share, 0);
        EXPECT_EQ(dust.OutComposition[1].Upper, 7e-5L);
        EXPECT_EQ(dust.OutConcentration, 0);
        EXPECT_GT(dust.InConcentration, 0);
        EXPECT_EQ(watch.injections, 3);
        EXPECT_GT(watch.drainCalls, 0);
    }
}

TEST(ConcentrationRun, EverythingDrawnOffGivesTheInjectedConcentrationBack) {
    StillAir air;
    air.walls[4].Speed = 0.5L;  // the floor under CD sucks: every particle falls into it
    air.walls[6].Speed = -0.5L;
    air.Rebuild();
    DustTransport dust;
    ASSERT_TRUE(dust.RunConcentration(air, 100, 10, false, nullptr, nullptr));
    EXPECT_EQ(dust.ParticleCount, 0);
    EXPECT_EQ(dust.OutCounts[0] + dust.OutCounts[1], 1000);
    EXPECT_NEAR(double(dust.OutConcentration / dust.InConcentration), 1, 1e-12);
    // The mean cube of the drawn diameters is near that of the composition.
    EXPECT_NEAR(double(dust.InConcentration), 3e-5, 3e-6);
    const Extended shares = dust.OutComposition[0].Share + dust.OutComposition[1].Share;
    EXPECT_NEAR(double(shares), 1, 1e-15);
    EXPECT_NEAR(double(dust.OutComposition[0].Share), 0.4, 0.06);
    const auto row = CompositionRowTexts(2, dust.OutComposition[1]);
    EXPECT_EQ(row[0], "2");
    EXPECT_EQ(row[1], "50,0");
    EXPECT_EQ(row[2], "70,0");
    EXPECT_EQ(ConcentrationText(3e-5L), "0,0000300000 кг/м3");
}

TEST(ConcentrationRun, StopShowRequestAndDrainLimit) {
    {
        StillAir air;
        DustTransport dust;
        Watcher watch;
        watch.dust = &dust;
        watch.stopAtMoment = 3;
        ASSERT_TRUE(dust.RunConcentration(air, 10, 20, false, nullptr, &watch));
        EXPECT_EQ(watch.injections, 3);
        EXPECT_EQ(watch.drainCalls, 0);
        EXPECT_EQ(dust.ParticleCount, 30);  // those in flight stay
        EXPECT_EQ(dust.Iterations, 20);     // still divided by the air of all moments
        EXPECT_EQ(dust.OutConcentration, 0);
        EXPECT_GT(dust.InConcentration, 0);
    }
    {
        // Over the inflow opening EF still air lets particles fall out through the floor: only
        // the drain bound ends such a run, with the particles left reported.
        StillAir air;
        DustTransport dust;
        Watcher watch;
        watch.dust = &dust;
        watch.requestAtMoment = 1;  // served in the drain phase, at its second step
        dust.DrainLimit = 41;
        ASSERT_TRUE(dust.RunConcentration(air, 10, 2, false, nullptr, &watch));
        EXPECT_TRUE(dust.DrainLimitReached);
        EXPECT_EQ(dust.ParticleCount, 20);
        EXPECT_EQ(dust.ParticleSteps, 2 + 41);
        EXPECT_EQ(watch.shown, 1);
        EXPECT_FALSE(dust.ShowConcRequest);
        EXPECT_EQ(watch.drainCalls, 20);
    }
}

TEST(ConcentrationRun, TheSoundModelBoundsTheDrainInTimeWhateverTheInputConcentration) {
    // Still air: the particles sink from the roof and take seconds to reach the floor, so the
    // bound ends the drain. A ten times higher input concentration makes the particle step ten
    // times shorter; the sound model's bound in time then lets the air drain for the same time
    // (to within a step), and the particles have sunk as far. The classic bound in steps gives
    // the dense dust a tenth of the time.
    struct Outcome {
        Extended drained;  // s after the last release
        Extended lowest;   // m, the lowest particle in flight
        int64_t steps;
    };
    auto drain = [](bool classic, Extended inputConcentration) {
        StillAir air;
        DustTransport dust;
        dust.ClassicModel = classic;
        dust.Properties.InputConcentration = inputConcentration;
        dust.DrainTime = 0.5L;
        dust.DrainLimit = classic ? 200 : 0;
        EXPECT_TRUE(dust.RunConcentration(air, 4, 2, false, nullptr, nullptr));
        EXPECT_TRUE(dust.DrainLimitReached);
        EXPECT_EQ(dust.ParticleCount, 8);
        Extended lowest = 1;
        for (int32_t k = 0; k < dust.ParticleCount; ++k)
            lowest = std::min(lowest, dust.Particles[k].P.Y);
        return Outcome{dust.DrainSteps * dust.ParticleDt, lowest, dust.DrainSteps};
    };
    const Extended ic = TDustProperties().InputConcentration;
    const Outcome thin = drain(false, ic), dense = drain(false, 10 * ic);
    EXPECT_NEAR(double(thin.drained), 0.5, 0.001);
    EXPECT_NEAR(double(dense.drained), 0.5, 0.0001);
    EXPECT_GT(dense.steps, 9 * thin.steps);
    EXPECT_NEAR(double(thin.lowest), double(dense.lowest), 0.001);
    const Outcome classicThin = drain(true, ic), classicDense = drain(true, 10 * ic);
    EXPECT_EQ(classicThin.steps, 200);
    EXPECT_EQ(classicDense.steps, 200);
    EXPECT_NEAR(double(classicThin.drained / classicDense.drained), 10, 0.01);
}

TEST(ConcentrationRun, MovingVortexesTakeAStepWithEveryParticleStep) {
    StillAir air;
    air.walls[4].Speed = 0;
    air.Rebuild();
    DustTransport dust;
    ASSERT_TRUE(dust.RunConcentration(air, 5, 4, true, nullptr, nullptr));
    EXPECT_EQ(air.begun, 1);
    EXPECT_EQ(air.ended, 1);
    EXPECT_TRUE(SameBits(air.vortexDt, dust.ParticleDt));
    EXPECT_EQ(air.steps, dust.ParticleSteps);

    // A fault in a vortex step ends the run, and the vortex flow is still released.
    StillAir faulty;
    faulty.faultInStep = true;
    DustTransport dust2;
    EXPECT_THROW(dust2.RunConcentration(faulty, 5, 4, true, nullptr, nullptr), ArithmeticFault);
    EXPECT_EQ(faulty.ended, 1);
    EXPECT_EQ(std::fetestexcept(kCheckedFaults), 0);
}

TEST(ConcentrationRun, RefusalsChangeNothing) {
    const std::string noInflow =
        "Расчет концентрации возможен только в случае,\nкогда на отрезке CD происходит приток "
        "воздуха";
    struct Case {
        const char* what;
        void (*change)(StillAir&, DustTransport&);
        std::string message;
    };
    const Case cases[] = {
        {"CD a wall", [](StillAir& a, DustTransport&) { a.walls[2].Speed = 0; }, noInflow},
        {"CD sucks", [](StillAir& a, DustTransport&) { a.walls[2].Speed = 1; }, noInflow},
        {"a gap between fractions",
         [](StillAir&, DustTransport& d) { d.Properties.Fractions[1].Lower = 5.5e-5L; },
         "Ошибка в параметрах генератора случайных чисел"},
        {"a density of zero", [](StillAir&, DustTransport& d) { d.Properties.ParticleDensity = 0; },
         "Плотность пылевых частиц должна быть положительным числом"},
        {"CD shorter than the wall band (classic)",
         [](StillAir& a, DustTransport& d) {
             a.walls[2].P1.X = a.walls[1].P2.X = 0.995L;
             d.ClassicModel = true;
         },
         "Отрезок CD слишком короток для выпуска частиц"},
        {"CD shorter than the release clearance",
         [](StillAir& a, DustTransport&) { a.walls[2].P1.X = a.walls[1].P2.X = 0.99995L; },
         "Отрезок CD слишком короток для выпуска частиц"},
    };
    for (const Case& c : cases) {
        StillAir air;
        DustTransport dust;
        c.change(air, dust);
        dust.OutConcentration = 123;
        dust.ParticleCount = 0;
        RecordingReporter reporter;
        EXPECT_FALSE(dust.RunConcentration(air, 10, 10, true, &reporter, nullptr)) << c.what;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
        EXPECT_EQ(reporter.messages[0], c.message) << c.what;
        EXPECT_EQ(dust.OutConcentration, 123) << c.what;
        EXPECT_EQ(air.begun, 0) << c.what;
        EXPECT_EQ(dust.ParticleDt, 0) << c.what;
    }
}
