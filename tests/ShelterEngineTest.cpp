#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/BinaryIO.h"
#include "core/FaultFlags.h"
#include "core/RecordIO.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterParameters.h"
#include "tests/EngineTestSupport.h"
#include "tests/TestSupport.h"

namespace {

std::vector<int> VortexesPerSegment(const ShelterEngine& e) {
    const auto s = e.SegmentStarts();
    std::vector<int> counts;
    for (int k = 0; k < kShelterWallRibCount; ++k)
        counts.push_back(s[k + 1] - s[k]);
    return counts;
}

/// Everything a run may change, as bytes, to compare two states exactly.
ByteBuffer Fingerprint(const ShelterEngine& e) {
    BinaryWriter w;
    for (Extended v : {e.CurTime, e.Dt, e.CylinderAngle})
        w.WriteExtended(v);
    for (int32_t v : {e.FixedVortexCount, e.FreeVortexCount, e.MaxFreeVortex, e.EdgeElementCount,
                      e.CalcPointCount, e.RibCount, e.InnerRibCount})
        w.WriteInt32(v);
    for (int i = 0; i < e.FixedVortexCount + e.FreeVortexCount; ++i)
        WriteRecord(w, e.Vortexes[i]);
    for (int k = 0; k < e.EdgeElementCount; ++k)
        WriteRecord(w, e.EdgeElements[k]);
    for (const shelter::TCalcPoint& c : e.CalcPoints)
        WriteRecord(w, c);
    for (const shelter::TRib& r : e.InnerRibs)
        WriteRecord(w, r);
    for (const shelter::TBreakPoint& b : e.BreakPoints) {
        w.WriteInt32(b.Index);
        w.WriteInt32(b.LastShed);
        w.WriteByte(b.Enabled);
    }
    return w.Data();
}

::testing::AssertionResult SameState(const ShelterEngine& a, const ShelterEngine& b) {
    return enginetests::SameBytes(Fingerprint(a), Fingerprint(b));
}

/// The default shelter with the cylinder, balanced by an inflow through FG.
void WithBalancedCylinder(ShelterEngine& e) {
    e.AreaWithCylinder = true;
    e.WallRibs[kFG].Speed = -0.25L;
}

void Enable(ShelterEngine& e, const char* mask) {
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        e.BreakPoints[k].Enabled = mask[k] == '1';
}

}  // namespace

TEST(ShelterGeometry, DefaultShelterSegmentsAndSeparationRecords) {
    ShelterEngine e;
    e.BuildArea();
    // 0.15 / 0.02 in Extended lies just above 7.5 for AB and just below it for CD.
    EXPECT_EQ(VortexesPerSegment(e), (std::vector<int>{8, 35, 7, 35, 15, 20, 15, 35}));
    EXPECT_EQ(e.FixedVortexCount, 170);
    EXPECT_EQ(e.CalcPointCount, 170);
    EXPECT_EQ(e.EdgeElementCount, 0);
    EXPECT_EQ(e.RibCount, 8);
    EXPECT_EQ(e.InnerRibCount, 8);
    EXPECT_EQ(e.Vortexes.size(), 170u + 100u);
    EXPECT_EQ(e.StatusText, "Количество присоединенных вихрей: 170");
    EXPECT_TRUE(e.Vortexes[0].P.X == 0 && e.Vortexes[0].P.Y == 0.7L);  // vortex 0 at A

    const Extended d = 0.02L / 2 + 1e-5L;
    const struct {
        int record, kind, index, from, to;
        TRealPoint offset;
        bool enabled;
    } rows[] = {
        {0, 0, 1, 0, 0, {0, -d}, false},   {1, 0, 8, 0, 0, {0, -d}, false},
        {2, 0, 43, 0, 0, {0, -d}, true},   {3, 0, 49, 0, 0, {0, -d}, true},
        {4, 0, 86, 0, 0, {0, d}, true},    {5, 0, 100, 0, 0, {0, d}, true},
        {6, 0, 120, 0, 0, {0, d}, false},  {7, 0, 134, 0, 0, {0, d}, false},
        {8, 1, 0, 1, 7, {0, -d}, false},   {11, 1, 0, 51, 84, {-d, 0}, false},
        {12, 1, 0, 86, 99, {0, d}, false}, {15, 1, 0, 136, 169, {d, 0}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.record);
        const shelter::TBreakPoint& b = e.BreakPoints[r.record];
        EXPECT_EQ(b.Kind, r.kind);
        EXPECT_EQ(b.Enabled, r.enabled);
        EXPECT_EQ(b.LastShed, -1);
        EXPECT_TRUE(SameBits(b.Offset.X, r.offset.X) && SameBits(b.Offset.Y, r.offset.Y));
        if (r.kind == 0) {
            EXPECT_EQ(b.Index, r.index);
        } else {
            EXPECT_EQ(b.RangeFrom, r.from);
            EXPECT_EQ(b.RangeTo, r.to);
        }
    }
    EXPECT_TRUE(SameBits(e.BreakPoints[11].Tangent.Y, 1) &&
                SameBits(e.BreakPoints[9].Tangent.X, 1));
    // Point D sheds from the last vortex of CD, one step left of D.
    EXPECT_EQ(e.BreakPoints[3].Index, e.SegmentStarts()[kDE] - 1);

    // Calculation points half a step after their vortex, with the outward normal and the speed.
    const shelter::TCalcPoint& onCD = e.CalcPoints[45];
    EXPECT_EQ(onCD.Vn, -1.0L);
    EXPECT_TRUE(onCD.N.X == 0 && onCD.N.Y == 1);
    EXPECT_EQ(e.CalcPoints[60].N.X, 1);  // DE, right wall
    // The inner boundary is the shelter shrunk by H/2.
    EXPECT_EQ(e.InnerRibs[kAB].P1.X, 0.01L);
    EXPECT_EQ(e.InnerRibs[kAB].P1.Y, 0.7L - 0.01L);
    EXPECT_EQ(e.InnerRibs[kAB].P2.X, 0.15L);
    EXPECT_EQ(e.InnerRibs[kGH].P2.Y, 0.01L);
}

TEST(ShelterGeometry, CountsTieToEvenAndShortSegments) {
    // H = 0.25: lengths 0.625 (ratio 2.5) get 2 vortices, 0.875 (3.5) get 4.
    ShelterEngine e;
    ShelterParameters p = ShelterParameters::From(e);
    p.H = 0.25L;
    p.RoomHeight = 0.875L;
    p.RoomWidth = 1.875L;
    p.Length = {0.625L, 0.625L, 0.625L, 0, 0.625L, 0.625L, 0.625L, 0};
    p.Speed = {};
    p.DeriveLengths();
    ASSERT_EQ(p.Refusal(), "");
    p.ApplyTo(e);
    e.BuildArea();
    EXPECT_EQ(VortexesPerSegment(e), (std::vector<int>{2, 2, 2, 4, 2, 2, 2, 4}));

    // A segment shorter than H/2: one vortex on its start, one point at its middle.
    ShelterEngine s;
    p = ShelterParameters::From(s);
    p.Length[kAB] = 0.005L;
    p.Speed[kAB] = 30;  // the same flow as before
    p.Length[kBC] = 0.845L;
    p.DeriveLengths();
    ASSERT_EQ(p.Refusal(), "");
    p.ApplyTo(s);
    s.BuildArea();
    EXPECT_EQ(VortexesPerSegment(s)[kAB], 1);
    EXPECT_EQ(s.CalcPoints[0].P.X, 0.005L / 2);
    EXPECT_EQ(s.Vortexes[1].P.X, 0.005L);  // BC's first vortex at B
    // The single-vortex segment's moving record searches nothing: it sheds from that vortex.
    EXPECT_EQ(s.FindBreakIndex(s.BreakPoints[8].RangeFrom, s.BreakPoints[8].RangeTo, kUnitX), 0);
}

TEST(ShelterGeometry, CylinderElementsRibsAndSwitchingItOff) {
    ShelterEngine e;
    e.AreaWithCylinder = true;
    e.BuildArea();
    EXPECT_TRUE(SameBits(e.CylExhaustAngle, 2 * std::asin(0.5L)));
    EXPECT_EQ(e.EdgeElementCount, 31);  // 5 on the opening, 26 on the surface
    EXPECT_EQ(e.CalcPointCount, 170 + 31);
    EXPECT_EQ(e.RibCount, 18);  // walls, the chord, 9 surface ribs
    EXPECT_EQ(e.InnerRibCount, 18);
    EXPECT_EQ(e.FixedVortexCount, 170);  // the elements are not attached vortices
    EXPECT_EQ(e.StatusText, "Количество присоединенных вихрей: 170");
    // The opening's points carry its suction speed and point into the cylinder.
    for (int k = 0; k < 31; ++k) {
        const shelter::TCalcPoint& c = e.CalcPoints[170 + k];
        EXPECT_EQ(c.Vn, k < 5 ? 1.0L : 0.0L) << k;
        const TRealPoint toCentre{e.CylinderX - c.P.X, e.CylinderY - c.P.Y};
        EXPECT_GT(ScalarProduct(toCentre, c.N), 0) << k;
    }
    EXPECT_EQ(e.InnerRibs[8].Speed, 1.0L);
    EXPECT_NEAR(static_cast<double>(RibLength(e.Ribs[8])), 0.1, 1e-15);

    e.AreaWithCylinder = false;
    e.BuildArea();
    EXPECT_EQ(e.EdgeElementCount, 0);
    EXPECT_EQ(e.RibCount, 8);
    e.Run(100, 0, 0.005L, 0, 0);
    EXPECT_EQ(e.SysSize, 171);
}

TEST(ShelterGeometry, BuildKeepsTheFreeCountAndClearsTheSlots) {
    ShelterEngine e;
    e.Run(400, 0, 0.005L, 0.02L, 0);
    const int M = e.FreeVortexCount;
    ASSERT_GT(M, 0);
    e.BuildArea();
    EXPECT_EQ(e.FreeVortexCount, M);
    EXPECT_EQ(e.Vortexes[e.FixedVortexCount].Gamma, 0);
    EXPECT_EQ(e.Vortexes[e.FixedVortexCount].P.X, 0);
}

TEST(ShelterGeometry, ConfigurationsTheBuildCannotUseAreRefusedUnchanged) {
    struct Case {
        const char* name;
        void (*change)(ShelterEngine&);
        const char* message;
    };
    const Case cases[] = {
        {"opening wider than the diameter",
         [](ShelterEngine& e) {
             e.AreaWithCylinder = true;
             e.CylExhaustWidth = 0.3L;
         },
         "не больше диаметра"},
        {"opening of zero width",
         [](ShelterEngine& e) {
             e.AreaWithCylinder = true;
             e.CylExhaustWidth = 0;
         },
         "не больше диаметра"},
        {"spacing beyond the diameter",
         [](ShelterEngine& e) {
             e.AreaWithCylinder = true;
             e.H = 0.25L;
         },
         "диаметр цилиндра"},
        {"spacing too fine for memory", [](ShelterEngine& e) { e.H = 0.0001L; }, "неизвестных"},
        {"spacing not a number", [](ShelterEngine& e) { e.H = NAN; }, "положительным"},
        {"segment of no length", [](ShelterEngine& e) { e.WallRibs[kBC].P2 = e.WallRibs[kBC].P1; },
         "Размеры граничных"},
        {"absurd maximum", [](ShelterEngine& e) { e.MaxFreeVortex = 2'000'000'000; }, "0 … "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShelterEngine e;
        e.BuildArea();
        c.change(e);
        const ByteBuffer before = Fingerprint(e);
        try {
            e.BuildArea();
            ADD_FAILURE() << "accepted";
        } catch (const InvalidInput& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_EQ(Fingerprint(e), before);
    }
    // Without the cylinder its opening is not used, and a wide one is no reason to refuse.
    ShelterEngine e;
    e.CylExhaustWidth = 0.3L;
    EXPECT_NO_THROW(e.BuildArea());
    EXPECT_EQ(e.CylExhaustAngle, 0);
}

TEST(ShelterRun, SheddingTable) {
    struct Case {
        const char* name;
        int maxFree;
        const char* mask;
        int steps, expected;
    };
    const Case cases[] = {
        {"C, D, E, F as the engine starts", 400, "0011110000000000", 1, 4},
        {"maximum reached part-way", 3, "0011110000000000", 1, 3},
        {"maximum 0", 0, "0011110000000000", 3, 0},
        {"nothing enabled", 400, "0000000000000000", 3, 0},
        {"all sixteen", 400, "1111111111111111", 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShelterEngine e;
        Enable(e, c.mask);
        StopAfterSteps stop(e.StopFlag, c.steps);
        e.Observer = &stop;
        e.Run(c.maxFree, 0, 0.005L, 1, 0);
        EXPECT_EQ(e.FreeVortexCount, c.expected);
        EXPECT_TRUE(e.SysMatr.empty() && e.SysMatrCopy.empty() && e.SysSolution.empty());
    }
}

TEST(ShelterRun, NothingEnabledGivesThePotentialFlowAtEveryStep) {
    ShelterEngine e;
    Enable(e, "0000000000000000");
    e.Run(400, 0, 0.005L, 0, 0);  // the initial solve alone
    const Extended u = e.VelocityAt({0.5L, 0.35L}, kUnitX);
    e.Run(400, 0, 0.005L, 0.05L, 0);
    EXPECT_EQ(e.FreeVortexCount, 0);
    EXPECT_TRUE(SameBits(e.VelocityAt({0.5L, 0.35L}, kUnitX), u));
    // The calculation points see the prescribed normal speeds less the system's free constant
    // (on segments whose points lie outside the vortices' cores).
    const auto excess = [&](int i) {
        return static_cast<double>(e.VelocityAt(e.CalcPoints[i].P, e.CalcPoints[i].N) -
                                   e.CalcPoints[i].Vn);
    };
    for (int i : {20, 45, 90, 110, 125})
        EXPECT_NEAR(excess(i), excess(60), 1e-12) << i;
}

TEST(ShelterRun, MovingSeparationPointSearch) {
    // The potential flow of the default openings: along BC the air runs left at every point, so
    // the search ends one before RangeTo; along DE and HA it turns once.
    const struct { int record, expected; } rows[] = {{9, 41}, {11, 67}, {15, 151}};
    for (bool literal : {true, false}) {
        ShelterEngine e;
        e.LiteralPath = literal;
        e.Run(400, 0, 0.005L, 0, 0);
        for (const auto& r : rows) {
            SCOPED_TRACE(r.record);
            const shelter::TBreakPoint& b = e.BreakPoints[r.record];
            // The last point before the along-wall velocity changes its sign.
            const Extended first = e.VelocityAt(e.CalcPoints[b.RangeFrom].P, b.Tangent);
            for (int g = b.RangeFrom; g <= r.expected; ++g)
                EXPECT_EQ(e.VelocityAt(e.CalcPoints[g].P, b.Tangent) > 0, first > 0) << g;
            if (r.expected + 1 < b.RangeTo) {
                EXPECT_NE(e.VelocityAt(e.CalcPoints[r.expected + 1].P, b.Tangent) > 0, first > 0);
            }
            EXPECT_EQ(e.FindBreakIndex(b.RangeFrom, b.RangeTo, b.Tangent), r.expected);
        }
    }
}

TEST(ShelterRun, ARunAtItsEndTimeSolvesOnceAndMakesNoStep) {
    ShelterEngine e;
    e.Run(400, 0, 0.005L, 0.5L, 0.5L);
    EXPECT_EQ(e.CurTime, 0.5L);
    EXPECT_EQ(e.FreeVortexCount, 0);
    Extended sum = 0;
    for (int i = 0; i < e.FixedVortexCount; ++i)
        sum += std::fabs(e.Vortexes[i].Gamma);
    EXPECT_GT(sum, 0);  // the initial solve ran
    EXPECT_FALSE(e.Running());
    // The end time is reached by 100 steps of 0.005 from 0.5 to 1.
    ShelterEngine f;
    int steps = 0;
    struct Count : RunObserver {
        int& n;
        explicit Count(int& c) : n(c) {}
        void AfterStep() override { ++n; }
    } count(steps);
    f.Observer = &count;
    f.Run(400, 0, 0.005L, 0.1L, 0);
    EXPECT_EQ(steps, 20);
}

TEST(ShelterRun, WithdrawalByHPreviousAndSheddingAfterARemoval) {
    ShelterEngine e;
    e.HPrevious = 10;  // no newest vortex ever goes this far
    StopAfterSteps stop(e.StopFlag, 3);
    e.Observer = &stop;
    e.Run(400, 0, 0.005L, 1, 0);
    EXPECT_EQ(e.FreeVortexCount, 4);  // one per choice, the later ones withdrawn
    const int F = e.FixedVortexCount;
    EXPECT_EQ(e.BreakPoints[2].LastShed, F);
    EXPECT_EQ(e.BreakPoints[5].LastShed, F + 3);

    // Carry point C's vortex into the suction opening AB: it is removed, its record forgets it
    // (-2) and the later records follow their vortices down by one.
    e.Vortexes[F].P = {0.1L, 0.69L - 1e-6L};
    e.Dt = 0.005L;
    e.MaxFreeVortex = 400;
    // A driver at the same height pushes it upwards across the offset line of AB.
    e.Vortexes[F + 1].P = {0.05L, 0.69L - 1e-6L};
    e.Vortexes[F + 1].Gamma = 1;
    e.SysSize = e.FixedVortexCount + 1;
    e.FillSysMatr();
    e.MoveFreeVortexes();
    EXPECT_EQ(e.BreakPoints[2].LastShed, -2);
    EXPECT_LE(e.FreeVortexCount, 3);
    const int32_t before = e.FreeVortexCount;
    e.DoTimeStep(e.FreeVortexCount, 400);
    EXPECT_EQ(e.BreakPoints[2].LastShed >= F, true);  // shed again at once
    EXPECT_GE(e.FreeVortexCount, before + 1);
}

TEST(ShelterRun, RemovalAtASuctionOpeningAndSlidingInsideAWall) {
    // Two free vortices and no attached circulation: the driver at (x - 0.2, y) carries the
    // tracer at (x, y) straight upwards by 0.2 m in one step of 1 s.
    const Extended gamma = -0.2L * kTwoPi * 0.2L;
    struct Case {
        const char* name;
        Extended x;
        bool removed;
    };
    const Case cases[] = {{"under BC, a wall: slides", 0.5L, false},
                          {"under AB, a suction opening: removed", 0.1L, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShelterEngine e;
        e.BuildArea();
        const int F = e.FixedVortexCount;
        e.Vortexes[F] = {{c.x, 0.6L}, 0};
        e.Vortexes[F + 1] = {{c.x + 0.2L, 0.6L}, gamma};
        e.FreeVortexCount = 2;
        e.Dt = 1;
        e.MoveFreeVortexes();
        const bool tracerLeft = e.FreeVortexCount == 1;
        EXPECT_EQ(tracerLeft, c.removed);
        if (!c.removed) {
            const TRealPoint p = e.Vortexes[F].P;
            EXPECT_NEAR(static_cast<double>(p.Y), 0.69 - 1e-4, 1e-12);
            EXPECT_NEAR(static_cast<double>(p.X), static_cast<double>(c.x), 1e-12);
        }
    }
}

TEST(ShelterRun, ClockwiseCylinderTurnsBackwardsAndKeepsItsAngleInRange) {
    ShelterEngine e;
    WithBalancedCylinder(e);
    e.CylinderSpeed = -0.1L;
    StopAfterSteps stop(e.StopFlag, 1);
    e.Observer = &stop;
    e.Run(400, 0, 0.005L, 1, 0);
    EXPECT_TRUE(SameBits(e.CylinderAngle, -0.1L / 0.1L * 0.005L));
    // The opening's first point turned clockwise about the centre.
    const TRealPoint p = e.EdgeElements[0].P1;
    EXPECT_LT(p.Y, e.CylinderY);

    ShelterEngine f;
    WithBalancedCylinder(f);
    f.CylinderSpeed = -20;  // 1 rad per step
    f.Run(50, 0, 0.005L, 0.05L, 0);
    EXPECT_LE(std::fabs(f.CylinderAngle), kTwoPi / 2);
    EXPECT_GT(f.FreeVortexCount, 0);
}

TEST(ShelterRun, LiteralAndFastPathsEndIdentical) {
    for (auto [cylinder, classic] : {std::pair{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(cylinder ? "with the cylinder" : "without the cylinder");
        SCOPED_TRACE(classic ? "classic" : "sound");
        ShelterEngine literal, fast;
        literal.LiteralPath = true;
        literal.ClassicModel = fast.ClassicModel = classic;
        if (cylinder) {
            WithBalancedCylinder(literal);
            WithBalancedCylinder(fast);
        }
        literal.Run(400, 0, 0.005L, 0.4L, 0);
        fast.Run(400, 0, 0.005L, 0.4L, 0);
        EXPECT_GT(fast.FreeVortexCount, 200);  // enough for the pairwise sums
        EXPECT_TRUE(SameState(literal, fast));
        const TRealPoint points[] = {{0.3L, 0.3L}, {0.7L, 0.62L}, {0.95L, 0.05L}};
        shelter::Velocity v[3];
        fast.VelocitiesAt(points, v);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(SameBits(v[k].U, literal.VelocityAt(points[k], kUnitX)));
            EXPECT_TRUE(SameBits(v[k].V, literal.VelocityAt(points[k], kUnitY)));
        }
    }
}

TEST(ShelterRun, AFaultingStepRestoresTheStateAndEndsTheRun) {
    ShelterEngine e;
    e.BeginRun(400, 0, 0.005L, 1, 0);
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(e.Step());
    // A circulation at the top of the range makes the velocity sums overflow.
    e.Vortexes[e.FixedVortexCount].Gamma = LDBL_MAX;
    const ByteBuffer before = Fingerprint(e);
    EXPECT_THROW(e.Step(), ArithmeticFault);
    EXPECT_EQ(Fingerprint(e), before);
    EXPECT_FALSE(e.Running());
    EXPECT_TRUE(e.SysMatr.empty());
}

TEST(ShelterRun, InputsARunCannotWorkWith) {
    struct Case {
        const char* name;
        int maxFree;
        Extended dt, maxTime, start;
    };
    const Case cases[] = {
        {"zero step", 400, 0, 1, 0},
        {"step not a number", 400, NAN, 1, 0},
        {"end time infinite", 400, 0.005L, INFINITY, 0},
        {"step too small to move the time", 400, 1e-30L, 1e10L, 0},
        {"negative maximum", -1, 0.005L, 1, 0},
        {"maximum beyond memory", 2'000'000'000, 0.005L, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShelterEngine e;
        e.BuildArea();
        const ByteBuffer before = Fingerprint(e);
        EXPECT_THROW(e.Run(c.maxFree, 0, c.dt, c.maxTime, c.start), InvalidInput);
        EXPECT_EQ(Fingerprint(e), before);
        EXPECT_FALSE(e.Running());
    }
    // A shelter the build cannot use, found when the run rebuilds it: nothing changes either.
    ShelterEngine e;
    e.BuildArea();
    e.AreaWithCylinder = true;
    e.CylExhaustWidth = 0.3L;
    const ByteBuffer before = Fingerprint(e);
    EXPECT_THROW(e.Run(200, 0, 0.01L, 1, 0), InvalidInput);
    EXPECT_EQ(Fingerprint(e), before);
    EXPECT_FALSE(e.Running());
}

TEST(ShelterRun, ContinueWithALargerMaximumMakesRoom) {
    ShelterEngine e;
    e.Run(20, 0, 0.005L, 0.05L, 0);
    ASSERT_EQ(e.FreeVortexCount, 20);
    e.Run(400, e.FreeVortexCount, 0.005L, 0.1L, e.CurTime);
    EXPECT_GT(e.FreeVortexCount, 20);
    EXPECT_EQ(e.Vortexes.size(), static_cast<size_t>(e.FixedVortexCount) + 400);
    // A smaller one keeps the oldest.
    const TRealPoint oldest = e.Vortexes[e.FixedVortexCount].P;
    e.Run(5, e.FreeVortexCount, 0.005L, e.CurTime, e.CurTime);
    EXPECT_EQ(e.FreeVortexCount, 5);
    EXPECT_TRUE(SameBits(e.Vortexes[e.FixedVortexCount].P.X, oldest.X));
}

TEST(ShelterFlowLines, EndOnAWallAfterOneStepAndRefuseEndlessLines) {
    ShelterEngine e;
    e.Run(400, 0, 0.005L, 0.1L, 0);
    // Upwards into the inflow CD: the line ends exactly on the top wall.
    e.BuildFlowLine(0.92, 0.6, 0.01, 5);
    const TRealPointArray& line = e.FlowLines.back();
    ASSERT_GE(line.size(), 2u);
    EXPECT_NEAR(static_cast<double>(line.back().Y), 0.7, 1e-12)
        << static_cast<double>(line.back().X);
    // A MaxLen shorter than the step still makes one step.
    e.BuildFlowLine(0.5, 0.35, 0.01, 0.001);
    EXPECT_EQ(e.FlowLines.back().size(), 2u);
    EXPECT_EQ(e.FlowLineCount, 2);
    for (double step : {1e-300, 0.0, -1.0})
        EXPECT_THROW(e.BuildFlowLine(0.5, 0.35, step, 1), InvalidInput) << step;
    EXPECT_THROW(e.BuildFlowLine(0.5, 0.35, 0.01, INFINITY), InvalidInput);
    EXPECT_EQ(e.FlowLineCount, 2);
    e.EraseFlowLines();
    EXPECT_EQ(e.FlowLineCount, 0);
    EXPECT_TRUE(e.FlowLines.empty());
}

TEST(ShelterSoundModel, TheTurningCylinderKeepsItsBoundaryCondition) {
    // The normal speeds at the calculation points after a run with the turning cylinder, and
    // after loading its file: kept in the sound model, lost in the classic one, which keeps the
    // matrix of the run's start.
    for (const char* breaks : {"0000000000000000", "0011110000000000"}) {
        for (bool classic : {false, true}) {
            SCOPED_TRACE(breaks);
            SCOPED_TRACE(classic ? "classic" : "sound");
            ShelterEngine e;
            e.ClassicModel = classic;
            WithBalancedCylinder(e);
            Enable(e, breaks);
            e.Run(400, 0, 0.005L, 0.25L, 0);
            ASSERT_NE(e.CylinderAngle, 0);
            const std::filesystem::path file =
                std::filesystem::temp_directory_path() / "turned-cylinder.evt";
            e.SaveVortexFile(file);
            ShelterEngine loaded;
            loaded.ClassicModel = classic;
            loaded.LoadVortexFile(file);
            std::filesystem::remove(file);
            for (const ShelterEngine* state : {&e, &loaded}) {
                const Extended residual = state->BoundaryResidual().Residual;
                if (classic)
                    EXPECT_GT(residual, 0.01L);
                else
                    EXPECT_LT(residual, 1e-9L);
            }
            if (!classic) {
                // The loaded field is the running program's, bit for bit.
                for (int i = 0; i < e.FixedVortexCount; ++i)
                    ASSERT_TRUE(SameBits(loaded.Vortexes[i].Gamma, e.Vortexes[i].Gamma)) << i;
                for (int k = 0; k < e.EdgeElementCount; ++k)
                    ASSERT_TRUE(SameBits(loaded.EdgeElements[k].Sigma, e.EdgeElements[k].Sigma));
            }
        }
    }
}

TEST(ShelterSoundModel, AStillCylinderNeedsNoNewSystem) {
    // Without a turn the boundary stays where it was built and the run's first system keeps it:
    // a run ends with the places it started from and the boundary condition held.
    ShelterEngine e;
    WithBalancedCylinder(e);
    e.CylinderSpeed = 0;
    e.BuildArea();
    const std::vector<shelter::TCalcPoint> points(e.CalcPoints.begin(), e.CalcPoints.end());
    const std::vector<shelter::TEdgeElement> elements(e.EdgeElements.begin(),
                                                      e.EdgeElements.begin() + e.EdgeElementCount);
    e.Run(400, 0, 0.005L, 0.2L, 0);
    EXPECT_GT(e.FreeVortexCount, 100);
    EXPECT_EQ(e.CylinderAngle, 0);
    ASSERT_EQ(e.CalcPointCount, static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(SameBits(e.CalcPoints[i].P.X, points[i].P.X)) << i;
        EXPECT_TRUE(SameBits(e.CalcPoints[i].P.Y, points[i].P.Y)) << i;
        EXPECT_TRUE(SameBits(e.CalcPoints[i].N.X, points[i].N.X)) << i;
    }
    ASSERT_EQ(e.EdgeElementCount, static_cast<int>(elements.size()));
    for (size_t k = 0; k < elements.size(); ++k)
        EXPECT_TRUE(SameBits(e.EdgeElements[k].P1.X, elements[k].P1.X)) << k;
    EXPECT_LT(e.BoundaryResidual().Residual, 1e-9L);
}

TEST(ShelterClassicModel, ReproducesTheRulesAsFirstWritten) {
    struct Case {
        const char* name;
        const char* breaks;
        Extended cylinderSpeed;  // 0: no cylinder
        int classicFree, soundFree;
        Extended classicAngle;
    };
    // One moving separation point on BC: after several removals in one pass the classic records
    // compare their old indices with already decremented ones and withdraw more new vortices.
    // A clockwise cylinder: the classic angle wraps only at +pi.
    const Case cases[] = {
        {"moving point on BC", "0000000001000000", 0, 74, 81, 0},
        {"clockwise cylinder", "0011110000000000", -1, 400, 400, -10.05L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool classic : {true, false}) {
            ShelterEngine e;
            e.ClassicModel = classic;
            Enable(e, c.breaks);
            if (c.cylinderSpeed != 0) {
                WithBalancedCylinder(e);
                e.CylinderSpeed = c.cylinderSpeed;
            }
            e.Run(400, 0, 0.005L, 1, 0);
            EXPECT_EQ(e.FreeVortexCount, classic ? c.classicFree : c.soundFree);
            if (classic)
                EXPECT_NEAR(double(e.CylinderAngle), double(c.classicAngle), 1e-12);
            else
                EXPECT_LE(std::fabs(e.CylinderAngle), kTwoPi / 2);
        }
    }
}

/// The circulation each fixed separation point sheds between `from` and `to`, per second, in a
/// run of the default shelter with the step dt: the vortices born in a step still sit at their
/// birth place after it.
std::vector<double> ShedPerSecond(bool classic, Extended dt, Extended from, Extended to) {
    ShelterEngine e;
    e.ClassicModel = classic;
    std::vector<double> shed(e.BreakPoints.size(), 0);
    e.BeginRun(20000, 0, dt, to, 0);
    while (e.Step())
        for (size_t k = 0; k < e.BreakPoints.size(); ++k) {
            const shelter::TBreakPoint& b = e.BreakPoints[k];
            if (b.Kind != 0 || b.LastShed < e.FixedVortexCount || e.CurTime <= from) continue;
            const shelter::TVortex& v = e.Vortexes[b.LastShed];
            const TRealPoint birth = e.Vortexes[b.Index].P + b.Offset;
            if (v.P.X == birth.X && v.P.Y == birth.Y) shed[k] += double(v.Gamma);
        }
    e.EndRun();
    for (double& g : shed)
        g /= double(to - from);
    return shed;
}

TEST(ShelterSoundModel, TheCirculationShedPerSecondDoesNotDependOnTheStep) {
    // The wall's vortex sheet leaves a separation point at a rate set by the flow, so halving the
    // step must shed about the same circulation per second at every point (C, D, E and F shed in
    // the default shelter). Shedding the attached circulation at every birth, as the classic
    // model does, sheds more the shorter the step: the measure below tells the two apart.
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "sound");
        const std::vector<double> dt = ShedPerSecond(classic, 0.005L, 0.5L, 1);
        const std::vector<double> dt2 = ShedPerSecond(classic, 0.0025L, 0.5L, 1);
        double largestChange = 0;
        int shedding = 0;
        for (size_t k = 0; k < dt.size(); ++k) {
            if (dt[k] == 0) continue;
            ++shedding;
            largestChange = std::max(largestChange, std::fabs(dt2[k] / dt[k] - 1));
        }
        EXPECT_EQ(shedding, 4);
        if (classic)
            EXPECT_GT(largestChange, 0.15);
        else
            EXPECT_LT(largestChange, 0.08);
    }
}

TEST(ShelterSoundModel, NoVortexIsBornInTheCoreOfANeighbouringWall) {
    // A single-vortex segment at a corner, with a strong suction: the classic search sheds GH's
    // moving point from HA's first vortex, on HA's line, and the run blows up; the mirror case on
    // AB sheds at the corner A itself in the sound model's search, which the core rule withholds.
    struct Case {
        const char* name;
        int segment;
        Extended width, neighbourWidth;
        int neighbour;
        const char* breaks;
    };
    const Case cases[] = {
        {"G and GH", kGH, 0.01L, 0.69L, kFG, "0000001000000010"},
        {"A and AB", kAB, 0.01L, 0.84L, kBC, "1000000010000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool classic : {false, true}) {
            ShelterEngine e;
            e.ClassicModel = classic;
            ShelterParameters p = ShelterParameters::From(e);
            p.Length[c.segment] = c.width;
            p.Length[c.neighbour] = c.neighbourWidth;
            p.Speed[c.segment] = 15;
            p.DeriveLengths();
            p.RoundAsFields();
            ASSERT_EQ(p.Refusal(), "");
            p.ApplyTo(e);
            Enable(e, c.breaks);
            e.BuildArea();
            if (classic && c.segment == kGH) {
                EXPECT_THROW(e.Run(400, 0, 0.005L, 1, 0), ArithmeticFault);
                continue;
            }
            e.BeginRun(400, 0, 0.005L, 0.5L, 0);
            int births = 0;
            while (e.Step()) {
                // Every vortex born in the step (still where it was born) lies outside every
                // calculation point's core.
                for (const shelter::TBreakPoint& b : e.BreakPoints) {
                    if (b.LastShed < e.FixedVortexCount) continue;
                    const TRealPoint at = e.Vortexes[b.LastShed].P;
                    const TRealPoint birth = e.Vortexes[b.Index].P + b.Offset;
                    if (at.X != birth.X || at.Y != birth.Y) continue;
                    ++births;
                    for (int i = 0; i < e.CalcPointCount; ++i)
                        ASSERT_GE(DistPointAndPoint(at, e.CalcPoints[i].P), e.H / 2);
                }
            }
            EXPECT_GT(births, 50);
            e.EndRun();
            EXPECT_LT(e.BoundaryResidual().Residual, 1e-9L);
            EXPECT_LT(std::fabs(e.Vortexes[0].Gamma), 100);
        }
    }
}

TEST(ShelterSoundModel, EveryFreeVortexStaysInsideTheShelterAndOneAttachedVortexShedsOnceAStep) {
    // The corner case above: point G and GH's moving point both point at GH's single attached
    // vortex. In the classic model two identical vortices were born there every step, and pairs
    // that passed corner H stayed outside the shelter for good (390 of 400 after 1 s, with 98 %
    // of the free circulation). The sound model sheds once from one attached vortex, and a
    // vortex that leaves the inner boundary is gone through a suction opening or put back.
    ShelterEngine e;
    ShelterParameters p = ShelterParameters::From(e);
    p.Length[kGH] = 0.01L;
    p.Length[kFG] = 0.69L;
    p.Speed[kGH] = 15;
    p.DeriveLengths();
    p.RoundAsFields();
    ASSERT_EQ(p.Refusal(), "");
    p.ApplyTo(e);
    Enable(e, "0000001000000010");
    e.BuildArea();
    e.BeginRun(400, 0, 0.005L, 1, 0);
    int steps = 0;
    while (e.Step()) {
        ++steps;
        const int F = e.FixedVortexCount;
        for (int k = F; k < F + e.FreeVortexCount; ++k) {
            const TRealPoint v = e.Vortexes[k].P;
            // Inside the inner boundary, or on it where a vortex is born (up to rounding).
            const Extended edge = e.H / 2 - 1e-12L;
            ASSERT_TRUE(v.X >= edge && v.X <= e.RoomWidth - edge && v.Y >= edge &&
                        v.Y <= e.RoomHeight - edge)
                << "step " << steps << ": " << double(v.X) << ", " << double(v.Y);
            for (int j = F; j < k; ++j)
                ASSERT_FALSE(e.Vortexes[j].P.X == v.X && e.Vortexes[j].P.Y == v.Y)
                    << "two vortices at one place, step " << steps;
        }
    }
    e.EndRun();
    EXPECT_GT(steps, 190);
    EXPECT_LT(e.BoundaryResidual().Residual, 1e-9L);
}
