// One particle step: motion, floor, suction openings, walls, cylinder, rest, and the counting.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ShelterWalls.h"
#include "TestSupport.h"
#include "core/FaultFlags.h"
#include "shelterflow/engine/DustTransport.h"

using namespace shelter;

namespace {

/// The default shelter, 1 m wide and 0.7 m high, with the air at rest unless vortices are added.
struct ShelterFixture {
    std::vector<TRib> walls = shelterwalls::DefaultWalls();
    std::vector<TRib> inner;
    std::vector<TVortex> vortexes;
    ParticleSurroundings world;
    DustTransport dust;

    ShelterFixture() {
        const Extended h = 0.02L;
        // The walls moved H/2 into the flow.
        inner = shelterwalls::MovedInside(walls, h / 2, h / 2, 1 - h / 2, 0.7L - h / 2);
        world.RoomHeight = 0.7L;
        world.RoomWidth = 1;
        world.H = h;
        world.WallRibs = walls;
        Refresh();
        dust.ParticleDt = 0.0007L;
        dust.OutCounts.assign(dust.Properties.Fractions.size(), 0);
    }
    void Refresh() {
        world.InnerRibs = inner;
        world.Vortexes = vortexes;
    }
    int Add(TRealPoint p, TRealPoint v, Extended d = 4e-5L) {
        EXPECT_TRUE(dust.AddParticle({p, d, v}, 1));
        return dust.ParticleCount - 1;
    }
};

}  // namespace

TEST(ParticleStep, FallingAndDroppedParticles) {
    ShelterFixture f;
    f.Add({0.5L, 0.35L}, {0, 0});
    f.dust.ParticleStep(f.world);
    ASSERT_EQ(f.dust.ParticleCount, 1);
    const TParticle& p = f.dust.Particles[0];
    // Stokes settling from rest: v(t) = -g T (1 - exp(-t/T)) with T = m/C.
    const Extended d = 4e-5L, m = 3500 * kPi * d * d * d / 6, c = kThreePi * 1.78e-5L * d;
    const Extended relax = m / c, t = 0.0007L;
    const Extended exact = -9.81L * relax * (1 - std::exp(-t / relax));
    EXPECT_LT(p.V.Y, 0);
    EXPECT_NEAR(double(p.V.Y), double(exact), 1e-9);
    EXPECT_EQ(p.V.X, 0);
    EXPECT_LT(p.P.Y, 0.35L);

    // Over a step of 1e-12 s gravity gives less than 1e-10 m/s: a particle at rest is dropped,
    // not counted.
    ShelterFixture g;
    g.dust.ParticleDt = 1e-12L;
    std::vector<ParticleFate> fates;
    g.dust.OnFlightEnded = [&](const ParticleFlightEnd& e) { fates.push_back(e.Fate); };
    g.Add({0.5L, 0.35L}, {0, 0});
    g.Add({0.6L, 0.35L}, {0, 1e-9L});
    g.dust.ParticleStep(g.world);
    ASSERT_EQ(g.dust.ParticleCount, 1);
    EXPECT_EQ(g.dust.Particles[0].P.X, 0.6L);
    ASSERT_EQ(fates.size(), 1u);
    EXPECT_EQ(fates[0], ParticleFate::Rested);
    EXPECT_EQ(g.dust.OutCounts[0] + g.dust.OutCounts[1], 0);
}

TEST(ParticleStep, FloorSettlingAgainstOutflow) {
    // A particle that moves 1.4 mm down in the step: in the classic model across the offset line
    // y = H/2, in the sound model onto the floor itself (it settles within its radius of it and
    // is drawn off or falls out once past it).
    struct Case {
        const char* what;
        bool classic;
        Extended x, y;
        ParticleFate fate;
        int where;  // floor segment, or the rib of the opening
    };
    const Case cases[] = {
        {"over GH, a suction opening: drawn off", true, 0.15L, 0.0105L, ParticleFate::DrawnOffWall,
         6},
        {"over FG, solid: settles", true, 0.5L, 0.0105L, ParticleFate::Settled, 5},
        {"over EF, an inflow opening: neither", true, 0.85L, 0.0105L, ParticleFate::InFlight, -1},
        {"over GH, a suction opening: drawn off", false, 0.15L, 0.0005L, ParticleFate::DrawnOffWall,
         6},
        {"over FG, solid: settles", false, 0.5L, 0.0005L, ParticleFate::Settled, 5},
        {"over EF, an inflow opening: falls out", false, 0.85L, 0.0005L, ParticleFate::FellOut, 4},
        {"over FG, short of the floor: in flight", false, 0.5L, 0.0015L, ParticleFate::InFlight,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.classic ? "classic " : "sound ") << c.what);
        ShelterFixture f;
        f.dust.ClassicModel = c.classic;
        ParticleFlightEnd end;
        f.dust.OnFlightEnded = [&](const ParticleFlightEnd& e) { end = e; };
        f.Add({c.x, c.y}, {0, -2});
        f.dust.ParticleStep(f.world);
        EXPECT_EQ(end.Fate, c.fate);
        EXPECT_EQ(end.Where, c.where);
        EXPECT_EQ(f.dust.ParticleCount, c.fate == ParticleFate::InFlight ? 1 : 0);
        const int counted = f.dust.OutCounts[0] + f.dust.OutCounts[1];
        EXPECT_EQ(counted, c.fate == ParticleFate::DrawnOffWall ? 1 : 0);
        if (counted) {
            EXPECT_EQ(f.dust.OutCounts[0], 1);  // 40 um: the first fraction
            EXPECT_TRUE(SameBits(f.dust.OutMass, CountedMass(4e-5L, 3500)));
        }
    }
}

TEST(ParticleStep, TheSoundModelMeetsWallsWhereverHPutsTheVortexBoundary) {
    // The same particles in the same (still) air with the spacing H and H/2: the sound model
    // settles, bounces and draws them off at the same places and steps; the classic model, at
    // lines H/2 off the walls, does not.
    auto run = [](bool classic, Extended h) {
        ShelterFixture f;
        f.dust.ClassicModel = classic;
        f.world.H = h;
        f.inner = shelterwalls::MovedInside(f.walls, h / 2, h / 2, 1 - h / 2, 0.7L - h / 2);
        f.Refresh();
        std::vector<ParticleFlightEnd> ends;
        f.dust.OnFlightEnded = [&](const ParticleFlightEnd& e) { ends.push_back(e); };
        f.Add({0.5L, 0.025L}, {0, -1});   // onto the solid floor FG
        f.Add({0.15L, 0.025L}, {0, -1});  // into the suction opening GH
        f.Add({0.5L, 0.685L}, {0, 1});    // up against the solid roof BC
        for (int step = 0; step < 2000 && f.dust.ParticleCount > 1; ++step)
            f.dust.ParticleStep(f.world);
        std::vector<std::pair<ParticleFate, Extended>> result;
        for (const ParticleFlightEnd& e : ends)
            result.push_back({e.Fate, e.Time});
        result.push_back({ParticleFate::InFlight, f.dust.Particles[0].P.Y});
        return result;
    };
    const auto soundH = run(false, 0.02L), soundHalf = run(false, 0.01L);
    ASSERT_EQ(soundH.size(), 3u);
    EXPECT_EQ(soundH, soundHalf);
    const auto classicH = run(true, 0.02L), classicHalf = run(true, 0.01L);
    EXPECT_NE(classicH, classicHalf);
}

TEST(ParticleStep, CountingPicksTheFirstFractionNotBelowTheDiameter) {
    struct Case {
        Extended d;
        int fraction;
    };
    // Fractions 30-50 and 50-70 um.
    const Case cases[] = {{1e-5L, 0},      {3e-5L, 0}, {5e-5L, 0},
                          {5.0001e-5L, 1}, {7e-5L, 1}, {2e-4L, 1}};
    for (const Case& c : cases) {
        ShelterFixture f;
        f.Add({0.5L, 0.3L}, {0, 0}, c.d);
        f.dust.CountOutParticle(0);
        EXPECT_EQ(f.dust.OutCounts[c.fraction], 1) << double(c.d);
        EXPECT_EQ(f.dust.OutCounts[1 - c.fraction], 0) << double(c.d);
        EXPECT_EQ(f.dust.ParticleCount, 1);  // counting does not remove
    }
}

TEST(ParticleStep, BounceOffAWall) {
    // k = 0.5 throughout; f = 0.5 unless the case says otherwise.
    struct Case {
        bool classic;
        Extended f;
        Extended phi;
        TRealPoint before;
        TRealPoint after;
    };
    const Case cases[] = {
        // Roof: friction limited by rolling, then by sliding, mirror-symmetric along the wall.
        {false, 0.5L, 0, {0.1L, 1}, {0.1L * 5 / 7, -0.5L}},
        {false, 0.5L, 0, {-0.1L, 1}, {-0.1L * 5 / 7, -0.5L}},
        {false, 0.5L, 0, {-3, 1}, {-2.25L, -0.5L}},
        {false, 0.5L, 0, {3, 1}, {2.25L, -0.5L}},
        // No friction: nothing grips the particle along the wall.
        {false, 0, 0, {3, 1}, {3, -0.5L}},
        {false, 0, 0, {-3, 1}, {-3, -0.5L}},
        // Left wall (approached along -x) and right wall (along +x).
        {false, 0.5L, kHalfPi, {-1, 0.1L}, {0.5L, 0.1L * 5 / 7}},
        {false, 0.5L, -kHalfPi, {1, 3}, {-0.5L, 2.25L}},
        {false, 0.5L, -kHalfPi, {1, -3}, {-0.5L, -2.25L}},
        // Moving away from the wall or along it: no impact, the velocity after the step stays
        // (here the 9, 9 the particle was given).
        {false, 0.5L, 0, {0.7L, 0}, {9, 9}},
        {false, 0.5L, 0, {0.3L, -1}, {9, 9}},
        {false, 0.5L, kHalfPi, {1, 0.1L}, {9, 9}},
        {false, 0.5L, -kHalfPi, {-1, 3}, {9, 9}},
        {true, 0.5L, 0, {0.3L, -1}, {0.3L - 0.75L * 0.6L / 5.25L, 0.5L}},
        // The classic rule: the rolling limit as written for approach from the left, and 5/7
        // kept whenever the friction term vanishes.
        {true, 0.5L, 0, {0.1L, 1}, {0.1L * 5 / 7, -0.5L}},
        {true, 0.5L, 0, {-3, 1}, {-2.25L, -0.5L}},
        {true, 0.5L, 0, {3, 1}, {3 - 0.75L * 6 / 5.25L, -0.5L}},
        {true, 0.5L, 0, {0.7L, 0}, {0.5L, 0}},
        {true, 0, 0, {3, 1}, {3.0L * 5 / 7, -0.5L}},
    };
    for (const Case& c : cases) {
        ShelterFixture f;
        f.dust.ClassicModel = c.classic;
        f.dust.Properties.KoefF = c.f;
        f.Add({0.5L, 0.3L}, {9, 9});
        TParticle old = f.dust.Particles[0];
        old.V = c.before;
        f.dust.BounceParticle(0, old, c.phi);
        SCOPED_TRACE(testing::Message()
                     << (c.classic ? "classic " : "sound ") << double(c.phi) << " ("
                     << double(c.before.X) << ", " << double(c.before.Y) << ") f=" << double(c.f));
        EXPECT_NEAR(double(f.dust.Particles[0].V.X), double(c.after.X), 1e-15);
        EXPECT_NEAR(double(f.dust.Particles[0].V.Y), double(c.after.Y), 1e-15);
        EXPECT_EQ(f.dust.Particles[0].P.X, 0.5L);  // the position is not touched
    }
}

TEST(ParticleStep, RoofAndSideWallsStopTheStepAndBounce) {
    // The line a particle meets: H/2 off the wall in the classic model, the particle's radius
    // (20 um) off it in the sound model.
    for (const bool classic : {true, false}) {
        SCOPED_TRACE(classic ? "classic" : "sound");
        const Extended r = classic ? 0.01L : 2e-5L;
        ShelterFixture f;
        f.dust.ClassicModel = classic;
        f.Add({0.5L, 0.7L - r - 0.001L}, {0.3L, 3});  // into the solid roof BC
        f.Add({r + 0.001L, 0.3L}, {-3, 0.2L});        // into the solid left wall HA
        f.dust.ParticleStep(f.world);
        ASSERT_EQ(f.dust.ParticleCount, 2);
        const TParticle& roof = f.dust.Particles[0];
        // Set back 0.0001 m along the step from where it met the line.
        EXPECT_LT(roof.P.Y, 0.7L - r - 0.00009L);
        EXPECT_GT(roof.P.Y, 0.7L - r - 0.0001L);
        EXPECT_LT(roof.V.Y, 0);
        const TParticle& side = f.dust.Particles[1];
        EXPECT_GT(side.P.X, r + 0.00009L);
        EXPECT_LT(side.P.X, r + 0.0001L);
        EXPECT_GT(side.V.X, 0);
    }
}

TEST(ParticleStep, CylinderBandAndOpening) {
    // The classic model meets the cylinder H/2 off its surface, with the opening's chord offset
    // likewise; the sound model at the particle's radius off the surface, past the opening's
    // chord on the surface itself. The distances below are from the centre, along the opening's
    // middle or straight down: the classic band ends at 0.11, its chord at 0.0953 along the
    // middle; the sound band at 0.10002, its chord at 0.0866.
    struct Case {
        bool classic;
        Extended below, deep, shallow;  // m from the centre
        Extended band;                  // R + r
    };
    const Extended R = 0.1L;
    const Case cases[] = {{true, 0.105L, 0.095L, 0.1095L, R + 0.01L},
                          {false, 0.10001L, 0.08L, 0.09L, R + 2e-5L}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classic ? "classic" : "sound");
        ShelterFixture f;
        f.dust.ClassicModel = c.classic;
        const TRealPoint centre{0.5L, 0.35L};
        const Extended r = 0.01L;
        // The opening spans the polar angles 0 .. pi/3; its chord offset by H/2 is the exhaust
        // rib of the classic model.
        const Extended alpha = kTwoPi / 6;
        f.inner.push_back(
            {{centre.X + (R + r), centre.Y},
             {centre.X + (R + r) * std::cos(alpha), centre.Y + (R + r) * std::sin(alpha)},
             1});
        f.world.AreaWithCylinder = true;
        f.world.CylinderX = centre.X;
        f.world.CylinderY = centre.Y;
        f.world.CylinderR = R;
        f.world.CylExhaustAngle = alpha;
        f.Refresh();

        // Below the cylinder, inside the band and outside the opening: put back radially.
        f.Add({centre.X, centre.Y - c.below}, {0, 0});
        // In the opening's sector and deeper than its chord: drawn off into the cylinder.
        f.Add({centre.X + c.deep * std::cos(alpha / 2), centre.Y + c.deep * std::sin(alpha / 2)},
              {0, 0});
        // In the sector but not yet past the chord: nothing happens.
        f.Add({centre.X + c.shallow * std::cos(alpha / 2),
               centre.Y + c.shallow * std::sin(alpha / 2)},
              {0, 0});
        std::vector<ParticleFlightEnd> ends;
        f.dust.OnFlightEnded = [&](const ParticleFlightEnd& e) { ends.push_back(e); };
        f.dust.ParticleStep(f.world);

        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].Fate, ParticleFate::DrawnOffCylinder);
        EXPECT_EQ(f.dust.OutCounts[0], 1);
        ASSERT_EQ(f.dust.ParticleCount, 2);
        const TRealPoint below = f.dust.Particles[0].P - centre;
        EXPECT_NEAR(double(VectorLength(below)), double(c.band + 0.0001L), 1e-12);
        EXPECT_NEAR(double(below.X), 0, 1e-15);
        const TRealPoint shallow = f.dust.Particles[1].P - centre;
        EXPECT_LT(VectorLength(shallow), c.band);
    }
}

TEST(ParticleStep, RemoveKeepsTheOrder) {
    ShelterFixture f;
    for (int k = 0; k < 5; ++k)
        f.Add({0.1L * (k + 1), 0.3L}, {0, 0});
    f.dust.RemoveParticle(1);
    f.dust.RemoveParticle(3);
    ASSERT_EQ(f.dust.ParticleCount, 3);
    EXPECT_EQ(f.dust.Particles[0].P.X, 0.1L);
    EXPECT_EQ(f.dust.Particles[1].P.X, 0.3L);
    EXPECT_EQ(f.dust.Particles[2].P.X, 0.4L);
}

TEST(ParticleStep, AirFirstInParallelEqualsOneParticleAtATime) {
    // A swirl of vortices and a cloud of particles, some near walls: many steps on both paths.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> ux(0.02, 0.98), uy(0.02, 0.68), ug(-0.05, 0.05);
    ShelterFixture literal, fast;
    for (int k = 0; k < 300; ++k) {
        const TVortex v{{ux(random), uy(random)}, ug(random)};
        literal.vortexes.push_back(v);
        fast.vortexes.push_back(v);
    }
    literal.Refresh();
    fast.Refresh();
    literal.dust.LiteralPath = true;
    fast.dust.LiteralPath = false;
    literal.dust.ParticleDt = fast.dust.ParticleDt = 0.003L;
    for (int k = 0; k < 500; ++k) {
        // Every third one starts just above the floor, to settle or be drawn off.
        const TRealPoint p{ux(random), k % 3 ? uy(random) : 0.011 + uy(random) / 20};
        const TRealPoint v{ug(random) * 10, ug(random) * 10};
        const Extended d = 3e-5L + 4e-5L * (k % 7) / 7;
        literal.Add(p, v, d);
        fast.Add(p, v, d);
    }
    ClearFaults();
    for (int step = 0; step < 60; ++step) {
        literal.dust.ParticleStep(literal.world);
        fast.dust.ParticleStep(fast.world);
    }
    ThrowIfFaulted();
    ASSERT_EQ(literal.dust.ParticleCount, fast.dust.ParticleCount);
    EXPECT_LT(literal.dust.ParticleCount, 500);  // some have left or settled
    for (int k = 0; k < literal.dust.ParticleCount; ++k) {
        const TParticle &a = literal.dust.Particles[k], &b = fast.dust.Particles[k];
        ASSERT_TRUE(SameBits(a.P.X, b.P.X) && SameBits(a.P.Y, b.P.Y) && SameBits(a.V.X, b.V.X) &&
                    SameBits(a.V.Y, b.V.Y))
            << "particle " << k;
    }
    EXPECT_EQ(literal.dust.OutCounts, fast.dust.OutCounts);
    EXPECT_TRUE(SameBits(literal.dust.OutMass, fast.dust.OutMass));
}

TEST(ParticleStep, SettlingInStillAirAtTheStokesSpeedWhateverTheStep) {
    // Particle steps of fifty relaxation times, far beyond RK4's stability bound of 2.785: split
    // into stable sub-steps the particle settles at the Stokes speed g tp; taken whole, the drag
    // relaxation explodes.
    struct Case {
        Extended diameter, density, shape;
    };
    const Case cases[] = {{10e-6L, 3500, 1}, {20e-6L, 2600, 1.5L}, {5e-6L, 1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << double(c.diameter) << " m, " << double(c.density)
                                        << " kg/m3, shape " << double(c.shape));
        for (bool split : {true, false}) {
            ShelterFixture f;
            f.dust.Properties.ParticleDensity = c.density;
            f.dust.Properties.Hi = c.shape;
            f.dust.Properties.Fractions = {{c.diameter, 2 * c.diameter, 1}};
            const Extended tp =
                c.density * c.diameter * c.diameter / (18 * f.dust.Properties.Mu * c.shape);
            EXPECT_NEAR(double(f.dust.StableStepBound()), double(tp), 1e-12 * double(tp));
            f.dust.ParticleDt = 50 * tp;
            EXPECT_EQ(f.dust.SubStepsFor(f.dust.ParticleDt), 50);
            EXPECT_EQ(f.dust.SubStepsFor(tp / 2), 1);  // within the bound nothing changes
            f.dust.SubSteps = split ? f.dust.SubStepsFor(f.dust.ParticleDt) : 1;
            f.Add({0.5L, 0.35L}, {0, 0}, c.diameter);
            for (int k = 0; k < 6 && f.dust.ParticleCount == 1; ++k)
                f.dust.ParticleStep(f.world);
            const Extended stokes = -DustTransport::kGravity * tp;
            if (split) {
                ASSERT_EQ(f.dust.ParticleCount, 1);
                EXPECT_NEAR(double(f.dust.Particles[0].V.Y / stokes), 1, 1e-9);
                // Fallen 300 tp at that speed, less the start-up lag of one tp.
                EXPECT_NEAR(double((0.35L - f.dust.Particles[0].P.Y) / (-stokes * tp)), 299, 1e-6);
            } else {
                EXPECT_TRUE(f.dust.ParticleCount == 0 ||
                            std::fabs(f.dust.Particles[0].V.Y) > 1000 * std::fabs(stokes));
            }
        }
    }
}

TEST(ParticleStep, DustThatFallsThroughAnInflowOpeningIsGoneAndThroughASuctionOpeningDrawnOff) {
    // Above the inflow EF nothing stops a falling particle; above the solid FG it settles. In
    // corner H, beyond the end of the suction opening GH's offset line (x < H/2), a falling
    // particle leaves through GH itself: drawn off in the sound model, fallen out in the classic.
    struct Case {
        bool classic;
        Extended x;
        ParticleFate fate;
        int32_t where;
    };
    const Case cases[] = {{false, 0.85L, ParticleFate::FellOut, 4},
                          {false, 0.5L, ParticleFate::Settled, 5},
                          {false, 0.005L, ParticleFate::DrawnOffWall, 6},
                          {true, 0.005L, ParticleFate::FellOut, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.classic ? "classic " : "sound ") << double(c.x));
        ShelterFixture f;
        f.dust.ClassicModel = c.classic;
        f.Add({c.x, 0.015L}, {0, -30});
        std::vector<ParticleFlightEnd> ends;
        f.dust.OnFlightEnded = [&](const ParticleFlightEnd& e) { ends.push_back(e); };
        f.dust.ParticleStep(f.world);
        EXPECT_EQ(f.dust.ParticleCount, 0);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].Fate, c.fate);
        EXPECT_EQ(ends[0].Where, c.where);
        EXPECT_EQ(f.dust.EscapedCount, c.fate == ParticleFate::FellOut ? 1 : 0);
        // Only what leaves through a suction opening is part of the dust drawn off.
        EXPECT_EQ(f.dust.OutCounts[0], c.fate == ParticleFate::DrawnOffWall ? 1 : 0);
    }
}

TEST(ParticleStep, ThePathThroughAVaryingFlowIsOfFourthOrderInTheSoundModel) {
    // A particle released into the steady swirl of one vortex: its place after 0.2 s at the
    // steps tau, tau/2 and tau/4 against a step of tau/32. Halving the step divides the error by
    // 2^4 when the air is taken at every stage's place, and only by about 2 when it is frozen
    // at the step's start (the classic model).
    auto placeAfter = [](bool classic, Extended tau) {
        ShelterFixture f;
        f.dust.ClassicModel = classic;
        f.vortexes.push_back({{0.5L, 0.35L}, 0.5L});
        f.Refresh();
        f.dust.ParticleDt = tau;
        f.Add({0.6L, 0.35L}, {0, 0.8L});
        for (Extended t = 0; t < 0.2L - tau / 2; t += tau)
            f.dust.ParticleStep(f.world);
        EXPECT_EQ(f.dust.ParticleCount, 1);
        return f.dust.Particles[0].P;
    };
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "sound");
        const TRealPoint reference = placeAfter(classic, 0.004L / 32);
        Extended error[3];
        for (int level = 0; level < 3; ++level) {
            const TRealPoint p = placeAfter(classic, 0.004L / (1 << level));
            error[level] = std::hypot(p.X - reference.X, p.Y - reference.Y);
        }
        const double order1 = std::log2(double(error[0] / error[1]));
        const double order2 = std::log2(double(error[1] / error[2]));
        if (classic) {
            EXPECT_NEAR(order1, 1, 0.3);
            EXPECT_NEAR(order2, 1, 0.3);
        } else {
            EXPECT_GT(order1, 3.5);
            EXPECT_GT(order2, 3.5);
        }
        std::printf("%s: errors %.3g %.3g %.3g m, observed orders %.2f %.2f\n",
                    classic ? "classic" : "sound", double(error[0]), double(error[1]),
                    double(error[2]), order1, order2);
    }
}
