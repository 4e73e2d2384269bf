#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>

#include "core/BinaryIO.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomParameters.h"
#include "roomflow/engine/RoomPulsation.h"
#include "roomflow/engine/RoomTexts.h"
#include "tests/EngineTestSupport.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using enginetests::SameBytes;

namespace {

/// A fresh engine as the window has it after start-up.
struct FreshRoom {
    RoomEngine engine;
    FreshRoom() { engine.BuildArea(); }
};

/// Number of attached vortices on each wall segment: they run in wall order from each
/// segment's start point.
std::vector<int> VortexesPerRib(const RoomEngine& e) {
    std::vector<int> counts(e.RibCount, 0);
    int rib = 0;
    for (int i = 0; i < e.FixedVortexCount; ++i) {
        while (rib + 1 < e.RibCount && e.Vortexes[i].P.X == e.Ribs[rib + 1].P1.X &&
               e.Vortexes[i].P.Y == e.Ribs[rib + 1].P1.Y)
            ++rib;
        ++counts[rib];
    }
    return counts;
}

/// Everything a run or a load may change, as bytes, to compare two states exactly.
ByteBuffer Fingerprint(const RoomEngine& e) {
    BinaryWriter w;
    for (double v : {e.RoomHeight, e.RoomWidth, e.ExhaustWidth, e.ExhaustHeight, e.InflowWidth,
                     e.InflowHeight, e.LedgeWidth, e.LedgeHeight, e.LedgeDistance, e.H,
                     e.ExhaustSpeed, e.InflowSpeed, e.CurTime, e.Dt})
        w.WriteDouble(v);
    for (int32_t v : {e.FixedVortexCount, e.FreeVortexCount, e.MaxFreeVortex, e.RibCount,
                      static_cast<int32_t>(e.Vortexes.size())})
        w.WriteInt32(v);
    for (int i = 0; i < e.FixedVortexCount + e.FreeVortexCount; ++i) {
        w.WriteExtended(e.Vortexes[i].P.X);
        w.WriteExtended(e.Vortexes[i].P.Y);
        w.WriteDouble(e.Vortexes[i].Gamma);
    }
    for (const room::TCalcPoint& c : e.CalcPoints) {
        w.WriteExtended(c.P.X);
        w.WriteExtended(c.P.Y);
        w.WriteDouble(c.Vn);
    }
    for (const room::TRib& r : e.Ribs) {
        w.WriteExtended(r.P1.X);
        w.WriteExtended(r.P2.Y);
    }
    for (const TBreakPoint& b : e.BreakPoints) {
        w.WriteInt32(b.Kind);
        w.WriteInt32(b.Index);
        w.WriteInt32(b.RangeFrom);
        w.WriteInt32(b.RangeTo);
        w.WriteByte(b.Enabled);
    }
    return w.Data();
}

/// Compares two states byte for byte and names the first difference.
::testing::AssertionResult SameState(const RoomEngine& a, const RoomEngine& b) {
    return SameBytes(Fingerprint(a), Fingerprint(b));
}

/// The test's scratch folder.
class TempDir : public enginetests::TempDir {
  public:
    TempDir() : enginetests::TempDir("roomflow_test") {}
};

/// Stops the run after a given number of steps.
class StopAfter : public StopAfterSteps {
  public:
    StopAfter(RoomEngine& e, int steps) : StopAfterSteps(e.StopFlag, steps) {}
};

}  // namespace

TEST(RoomGeometry, InitialRoom) {
    FreshRoom room;
    const RoomEngine& e = room.engine;
    EXPECT_EQ(e.FixedVortexCount, 350);
    EXPECT_EQ(VortexesPerRib(e), (std::vector<int>{100, 16, 4, 40, 56, 15, 16, 15, 28, 14, 40, 6}));
    EXPECT_EQ(e.StatusText, "Количество присоединенных вихрей: 350");
    EXPECT_EQ(e.Vortexes.size(), 350u + 100u);
    EXPECT_EQ(e.CalcPoints.size(), 350u);

    const struct {
        int record, kind, index, from, to;
    } records[] = {{0, 1, -1, 99, 1},   {1, 1, -1, 161, 215}, {2, 0, 231, -1, -1},
                   {3, 0, 247, -1, -1}, {4, 1, -1, 263, 289}, {5, 0, 344, -1, -1},
                   {6, 0, 304, -1, -1}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.record);
        const TBreakPoint& b = e.BreakPoints[r.record];
        EXPECT_EQ(b.Kind, r.kind);
        EXPECT_TRUE(b.Enabled);
        if (r.kind == 0) {
            EXPECT_EQ(b.Index, r.index);
        } else {
            EXPECT_EQ(b.RangeFrom, r.from);
            EXPECT_EQ(b.RangeTo, r.to);
        }
    }

    for (int i = 0; i < 350; ++i) {
        const room::TCalcPoint& c = e.CalcPoints[i];
        const bool exhaust = i >= 116 && i <= 119, inflow = i >= 304 && i <= 343;
        EXPECT_EQ(c.Vn, exhaust ? 0.015 : inflow ? -e.InflowSpeed : 0.0) << i;
        const TRealPoint normal = exhaust   ? TRealPoint{1, 0}
                                  : inflow  ? TRealPoint{-1, 0}
                                  : i < 100 ? TRealPoint{0, 1}
                                            : c.N;
        EXPECT_TRUE(c.N.X == normal.X && c.N.Y == normal.Y) << i;
        EXPECT_EQ(e.Vortexes[i].Gamma, 0);
    }
    // Each segment's first vortex sits on its start point; calculation points half a step on.
    EXPECT_TRUE(SameBits(e.Vortexes[231].P.X, 1.4L + static_cast<Extended>(0.8)) ||
                e.Vortexes[231].P.X == static_cast<Extended>(1.4) + 0.8);
    EXPECT_EQ(e.Vortexes[231].P.Y, static_cast<Extended>(0.75));
    EXPECT_NEAR(static_cast<double>(e.CalcPoints[0].P.X), 0.025, 1e-15);
    EXPECT_EQ(e.CalcPoints[0].P.Y, 3);

    // The band of the floor left of the ledge: inner side H/2 above the floor.
    const room::TRibBand& band = e.RibBands[8];
    EXPECT_NEAR(static_cast<double>(band[1].P1.Y), 0.025, 1e-18);
    EXPECT_NEAR(static_cast<double>(band[3].P1.Y), -0.025, 1e-18);
}

TEST(RoomGeometry, CountsTieToEvenAndShortSegments) {
    const struct {
        double h, ledgeHeight;
        int sideCount;
    } cases[] = {{0.5, 1.25, 2}, {0.5, 1.75, 4}, {0.05, 0.02, 1}};
    for (const auto& c : cases) {
        RoomEngine e;
        e.H = c.h;
        e.LedgeHeight = c.ledgeHeight;
        e.BuildArea();
        const std::vector<int> counts = VortexesPerRib(e);
        EXPECT_EQ(counts[5], c.sideCount) << c.h << " " << c.ledgeHeight;
        EXPECT_EQ(counts[7], c.sideCount) << c.h << " " << c.ledgeHeight;
    }
    // A segment shorter than H/2 keeps one vortex on its start and one point at its middle.
    RoomEngine e;
    e.LedgeHeight = 0.02;
    e.BuildArea();
    const int first = 100 + 16 + 4 + 40 + 56;  // segment 5
    EXPECT_EQ(e.CalcPoints[first].P.Y, static_cast<Extended>(0.5L) * static_cast<Extended>(0.02));
}

TEST(RoomGeometry, RebuildIsIdentical) {
    FreshRoom a;
    RoomEngine b;
    b.BuildArea();
    b.BuildArea();
    EXPECT_EQ(Fingerprint(a.engine), Fingerprint(b));
}

TEST(RoomRun, FirstStepShedsSevenAndTwoHundredStepsEndJustPastOne) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    StopAfter stop(e, 1);
    e.Observer = &stop;
    e.Run(1400, 0, 0.005, 1, 0);
    EXPECT_EQ(e.FreeVortexCount, 7);
    EXPECT_EQ(FreeVortexCountText(e.FreeVortexCount), "Свободных вихрей: 7");
    EXPECT_TRUE(e.SysMatr.empty() && e.SysMatrCopy.empty() && e.SysSolution.empty());

    // The time sum: 200 steps of 0.005 end at 1.0000000000000007, shown as 1,000.
    double t = 0;
    int steps = 0;
    while (t <= 1) {
        t = static_cast<double>(static_cast<Extended>(t) + 0.005);
        ++steps;
    }
    EXPECT_EQ(steps, 200);
    EXPECT_EQ(t, 1.0000000000000007);
    EXPECT_EQ(ElapsedTimeText(t), "Прошло времени: 1,000 сек.");
}

TEST(RoomRun, SheddingLimitsAndDisabledPoints) {
    struct Case {
        const char* name;
        int maxFree;
        const char* mask;
        int expected;
    };
    const Case cases[] = {{"all seven", 1400, "1111111", 7},
                          {"maximum reached part-way", 3, "1111111", 3},
                          {"only the ledge corners", 1400, "0011000", 2},
                          {"none", 1400, "0000000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRoom room;
        RoomEngine& e = room.engine;
        for (int k = 0; k < kBreakPointCount; ++k)
            e.BreakPoints[k].Enabled = c.mask[k] == '1';
        StopAfter stop(e, 1);
        e.Observer = &stop;
        e.Run(c.maxFree, 0, 0.005, 1, 0);
        EXPECT_EQ(e.FreeVortexCount, c.expected);
    }
}

TEST(RoomRun, StillAirAtACornerShedsNothingThere) {
    FreshRoom room;  // all circulations 0: no air moves anywhere
    RoomEngine& e = room.engine;
    e.MaxFreeVortex = 100;
    e.ShedVortexes();
    EXPECT_EQ(e.FreeVortexCount, 3);  // only the three moving points on ceiling and floors
    for (int i = e.FixedVortexCount; i < e.FixedVortexCount + 3; ++i)
        EXPECT_TRUE(std::isfinite(e.Vortexes[i].P.X) && std::isfinite(e.Vortexes[i].P.Y));
}

TEST(RoomRun, LiteralAndFastPathsEndIdentical) {
    // Long enough for the fast path to take the free vortices pairwise for most of the run, with
    // many pairs inside each other's cores.
    FreshRoom literal, fast;
    literal.engine.LiteralPath = true;
    literal.engine.Run(1400, 0, 0.005, 0.3, 0);
    fast.engine.Run(1400, 0, 0.005, 0.3, 0);
    EXPECT_GT(fast.engine.FreeVortexCount, 400);
    EXPECT_TRUE(SameState(literal.engine, fast.engine));
}

TEST(RoomRun, RunToOneEqualsHalfSavedLoadedAndContinued) {
    TempDir dir;
    FreshRoom whole;
    whole.engine.Run(1400, 0, 0.005, 1, 0);

    FreshRoom first;
    first.engine.Run(1400, 0, 0.005, 0.5, 0);
    first.engine.SaveVortexFile(dir / "half.evt");
    FreshRoom second;
    second.engine.LoadVortexFile(dir / "half.evt");
    second.engine.SaveVortexFile(dir / "again.evt");
    EXPECT_EQ(ReadWholeFile(dir / "again.evt"), ReadWholeFile(dir / "half.evt"));
    second.engine.Run(1400, second.engine.FreeVortexCount, 0.005, 1, second.engine.CurTime);

    EXPECT_EQ(second.engine.CurTime, 1.0000000000000007);
    EXPECT_TRUE(SameState(second.engine, whole.engine));
}

TEST(RoomRun, StopAndContinue) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    StopAfter stop(e, 3);
    e.Observer = &stop;
    e.Run(1400, 0, 0.005, 1, 0);
    EXPECT_EQ(e.CurTime, 0.015);
    EXPECT_EQ(e.FreeVortexCount, 21);
    StopAfter stopAgain(e, 2);
    e.Observer = &stopAgain;
    e.Run(1400, e.FreeVortexCount, 0.005, 1, e.CurTime);
    EXPECT_EQ(e.FreeVortexCount, 35);

    FreshRoom straight;
    StopAfter five(straight.engine, 5);
    straight.engine.Observer = &five;
    straight.engine.Run(1400, 0, 0.005, 1, 0);
    EXPECT_TRUE(SameState(e, straight.engine));
}

TEST(RoomRun, ContinueWithOtherMaximum) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    e.Run(1400, 0, 0.005, 0.02, 0);  // 5 steps: 35 free vortices
    ASSERT_EQ(e.FreeVortexCount, 35);
    const room::TVortexArray before(e.Vortexes.begin(), e.Vortexes.begin() + 350 + 35);

    // A smaller maximum keeps the oldest; the run then sheds nothing new.
    StopAfter stop(e, 1);
    e.Observer = &stop;
    e.Run(10, e.FreeVortexCount, 0.005, 1, e.CurTime);
    EXPECT_EQ(e.FreeVortexCount, 10);
    EXPECT_EQ(e.Vortexes.size(), 360u);
    EXPECT_EQ(e.Vortexes[350].Gamma, before[350].Gamma);

    // A larger maximum makes room: nothing is written past the array.
    StopAfter more(e, 1);
    e.Observer = &more;
    e.Run(3000, e.FreeVortexCount, 0.005, 1, e.CurTime);
    EXPECT_EQ(e.Vortexes.size(), 3350u);
    EXPECT_EQ(e.FreeVortexCount, 17);
}

TEST(RoomRun, RunWithoutStepsStillSolvesAndRecords) {
    TempDir dir;
    FreshRoom room;
    RoomEngine& e = room.engine;
    e.UsePulsation = true;
    e.PulsePoints = {{1, 1}, {2, 2}};
    e.PulsePointCnt = 2;
    e.PulseFileName = (dir / "none.pls").string();
    e.Run(1400, 0, 0.005, -1, 0);
    EXPECT_EQ(e.CurTime, 0);
    EXPECT_EQ(e.FreeVortexCount, 0);
    EXPECT_NE(e.Vortexes[116].Gamma, 0);  // the attached circulations were refreshed
    EXPECT_EQ(fs::file_size(dir / "none.pls"), PulsationFileSize(2, 0));
    EXPECT_EQ(fs::file_size(dir / "none.pls"), 24u + 48u);
}

TEST(RoomRun, PulsationRecording) {
    TempDir dir;
    FreshRoom room;
    RoomEngine& e = room.engine;
    e.UsePulsation = true;
    e.PulsePoints = {{1, 1}, {3, 2.1L}};
    e.PulsePointCnt = 2;
    e.PulseFileName = (dir / "p.pls").string();
    e.Run(1400, 0, 0.005, 1, 0);
    EXPECT_EQ(fs::file_size(dir / "p.pls"), 8072u);
    PulsationRecord rec = ReadPulsationFile(dir / "p.pls");
    EXPECT_EQ(rec.Samples, 200);
    EXPECT_EQ(rec.T0, 0);
    EXPECT_EQ(rec.Dt, 0.005);
    EXPECT_EQ(rec.Points[1].Y, 2.1L);

    // Continue with recording: the file holds this run's samples from its own start time, and
    // sample 0 is the field left by the previous solve.
    const double start = e.CurTime;
    const double u0 = e.VelocityAt(e.PulsePoints[0], {1, 0}, -1);
    StopAfter stop(e, 3);
    e.Observer = &stop;
    e.Run(1400, e.FreeVortexCount, 0.005, 2, e.CurTime);
    rec = ReadPulsationFile(dir / "p.pls");
    EXPECT_EQ(rec.Samples, 3);
    EXPECT_EQ(rec.T0, start);
    EXPECT_EQ(rec.U[0][0], u0);
}

TEST(RoomRun, BadRunInputIsRefused) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    const ByteBuffer before = Fingerprint(e);
    EXPECT_THROW(e.Run(1400, 0, 0, 1, 0), InvalidInput);
    EXPECT_THROW(e.Run(1400, 0, -0.005, 1, 0), InvalidInput);
    EXPECT_THROW(e.Run(-1, 0, 0.005, 1, 0), InvalidInput);
    EXPECT_THROW(e.Run(1400, 101, 0.005, 1, 0), InvalidInput);  // beyond the vortex array
    // A maximum whose arrays cannot be had is refused before anything is sized by it.
    for (int absurd : {kMaxFreeVortexLimit + 1, 100'000'000, 2'147'483'647}) {
        try {
            e.Run(absurd, 0, 0.005, 1, 0);
            ADD_FAILURE() << absurd << " accepted";
        } catch (const InvalidInput& error) {
            EXPECT_EQ(error.what(), MaxFreeVortexTooLargeText(absurd));
        }
    }
    e.UsePulsation = true;
    EXPECT_THROW(e.Run(1400, 0, 0.005, 1, 0), InvalidInput);  // recording without points
    EXPECT_EQ(Fingerprint(e), before);
    EXPECT_FALSE(e.Running());
}

TEST(RoomRun, RunAtTheBoundReleasesItsArraysAtTheEnd) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    EXPECT_EQ(e.RunStorageBytes(), 0u);
    // Five steps with room for the largest maximum allowed.
    e.Run(kMaxFreeVortexLimit, 0, 0.005, 0.02, 0);
    EXPECT_EQ(e.FreeVortexCount, 35);
    EXPECT_EQ(e.Vortexes.size(), 350u + kMaxFreeVortexLimit);
    EXPECT_EQ(e.NewVortexes.capacity(), 0u);
    EXPECT_EQ(e.RunStorageBytes(), 0u);

    // Also when a step faults: the run ends and its arrays go.
    e.CalcPoints[5].P = e.Vortexes[5].P;
    EXPECT_THROW(e.Run(1000, e.FreeVortexCount, 0.005, 1, e.CurTime), ArithmeticFault);
    EXPECT_EQ(e.RunStorageBytes(), 0u);

    // During a run they are there.
    class Measure : public RoomRunObserver {
      public:
        explicit Measure(RoomEngine& e) : e_(e) {}
        void AfterStep() override {
            bytes = e_.RunStorageBytes();
            e_.StopFlag = true;
        }
        size_t bytes = 0;

      private:
        RoomEngine& e_;
    };
    FreshRoom other;
    Measure measure(other.engine);
    other.engine.Observer = &measure;
    other.engine.Run(1400, 0, 0.005, 1, 0);
    EXPECT_GT(measure.bytes, 2 * 351u * 352u * sizeof(Extended));
    EXPECT_EQ(other.engine.RunStorageBytes(), 0u);
}

TEST(RoomRun, ProposalsForTheNextRun) {
    struct Case {
        const char* name;
        double curTime, dt;
        int freeCount;
        double maxTime;
        int maxFree;
    };
    const Case cases[] = {
        {"after 200 steps of 0.005", 1.0000000000000007, 0.005, 35, 2, 400},
        {"more free vortices than steps", 1.0000000000000007, 0.005, 1400, 2, 1400},
        {"half a step rounds to even", 4.5, 2, 0, 5, 2},
        {"a step of many digits", 1, 0.0123, 10, 2, 163},
        {"steps beyond the bound", 0.5, 1e-7, 0, 1, kMaxFreeVortexLimit},
        {"steps beyond the integers", 0.5, 1e-300, 3, 1, kMaxFreeVortexLimit},
        {"time beyond the integers", 1e300, 0.005, 7, 1e300, kMaxFreeVortexLimit},
        {"negative time", -0.5, 0.005, 0, 1, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomEngine e;
        e.BuildArea();
        e.CurTime = c.curTime;
        e.Dt = c.dt;
        e.FreeVortexCount = c.freeCount;
        const RunProposal p = e.ProposeRun();
        EXPECT_EQ(p.MaxTime, c.maxTime);
        EXPECT_EQ(p.MaxFree, c.maxFree);
        EXPECT_EQ(p.Dt, c.dt);
    }
}

TEST(RoomRun, ArithmeticFaultEndsTheCommandAndKeepsTheState) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    e.Run(1400, 0, 0.005, 0.01, 0);
    // A calculation point on an attached vortex makes the kernel divide zero by zero.
    e.CalcPoints[5].P = e.Vortexes[5].P;
    const ByteBuffer before = Fingerprint(e);
    try {
        e.Run(1400, e.FreeVortexCount, 0.005, 1, e.CurTime);
        ADD_FAILURE() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_STREQ(fault.what(), "Недопустимая операция при вычислениях");
    }
    EXPECT_FALSE(e.Running());
    EXPECT_TRUE(e.SysMatr.empty());
    EXPECT_EQ(Fingerprint(e), before);
}

TEST(RoomRun, FlagsRaisedBetweenStepsDoNotEndTheRun) {
    // Between steps the window processes events, and the toolkit's own code (a file dialog, say)
    // raises flags of its own. Only the engine's arithmetic may end a run.
    class RaisingObserver : public RoomRunObserver {
      public:
        explicit RaisingObserver(int how) : how_(how) {}
        void AfterStep() override {
            volatile double zero = 0, one = 1, huge = 1e308;
            volatile double r = 0;
            switch (how_) {
                case 0:
                    r = zero / zero;
                    break;  // invalid
                case 1:
                    r = one / zero;
                    break;  // division by zero
                case 2:
                    r = huge * huge;
                    break;  // overflow
                default:
                    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
            }
            (void)r;
            ++steps;
        }
        int steps = 0;

      private:
        int how_;
    };
    FreshRoom undisturbed;
    undisturbed.engine.Run(1400, 0, 0.005, 0.02, 0);
    for (int how : {0, 1, 2, 3}) {
        SCOPED_TRACE(how);
        FreshRoom room;
        RaisingObserver raising(how);
        room.engine.Observer = &raising;
        EXPECT_NO_THROW(room.engine.Run(1400, 0, 0.005, 0.02, 0));
        EXPECT_EQ(raising.steps, 5);
        EXPECT_TRUE(SameState(room.engine, undisturbed.engine));
        // Continuing after such a step goes on as well.
        EXPECT_NO_THROW(
            room.engine.Run(1400, room.engine.FreeVortexCount, 0.005, 0.03, room.engine.CurTime));
        EXPECT_EQ(raising.steps, 6);
    }
}

TEST(RoomFlowLines, Tracing) {
    FreshRoom room;
    RoomEngine& e = room.engine;
    e.Run(1400, 0, 0.005, 0.05, 0);

    e.BuildFlowLine(0.1, 0.005, 0.005, 1);
    const TRealPointArray& line = e.FlowLines.back();
    EXPECT_GT(line.size(), 2u);
    EXPECT_EQ(line.front().X, static_cast<Extended>(0.1));
    EXPECT_EQ(e.FlowLineCount, 1);

    // Starting beside the exhaust, the first step leaves the room: it stops on the wall.
    e.BuildFlowLine(4.999, 2.1, 0.01, 1);
    EXPECT_EQ(e.FlowLines.back().size(), 2u);
    EXPECT_NEAR(static_cast<double>(e.FlowLines.back()[1].X), 5, 1e-12);

    e.BuildFlowLine(1, 1, 0.005, -1);  // a negative length stores the start alone
    EXPECT_EQ(e.FlowLines.back().size(), 1u);
    EXPECT_EQ(e.FlowLineCount, 3);

    EXPECT_THROW(e.BuildFlowLine(1, 1, 0, 1), InvalidInput);
    EXPECT_THROW(e.BuildFlowLine(1, 1, -0.1, 1), InvalidInput);
    EXPECT_EQ(e.FlowLineCount, 3);

    e.EraseFlowLines();
    EXPECT_EQ(e.FlowLineCount, 0);
    EXPECT_TRUE(e.FlowLines.empty());

    // In still air (before any run) the line has nowhere to go.
    FreshRoom still;
    still.engine.BuildFlowLine(1, 1, 0.005, 1);
    EXPECT_EQ(still.engine.FlowLines.back().size(), 1u);
}

TEST(RoomFlowLines, ArithmeticFaultsEndTheCommand) {
    // A vortex so far away that its distance overflows: the velocity there is undefined.
    FreshRoom room;
    RoomEngine& e = room.engine;
    RecordingReporter reporter;
    e.Reporter = &reporter;
    e.Vortexes[3] = {{1e3000L, 0}, 0.5};
    e.Vortexes[4] = {{1e3000L, 1}, 0.5};
    EXPECT_THROW(e.BuildFlowLine(1, 1, 0.005, 0.01), ArithmeticFault);
    EXPECT_EQ(e.FlowLineCount, 0);  // nothing kept
    // The fault is reported once, with the count of its repeats (the two far vortices seen from
    // the two velocity components), not once per pair of points.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].rfind("p1.x = ", 0), 0u) << reporter.messages[0];
    EXPECT_NE(reporter.messages[0].find("\n(и еще "), std::string::npos) << reporter.messages[0];
    EXPECT_THROW(e.InformationReport(), ArithmeticFault);
    // The next command starts afresh.
    e.Vortexes[3] = {{e.CalcPoints[3].P.X, 3}, 0};
    e.Vortexes[4] = {{e.CalcPoints[4].P.X, 3}, 0};
    EXPECT_NO_THROW(e.InformationReport());
}

TEST(RoomFlowLines, InformationReportAfterStartUp) {
    FreshRoom room;
    std::string expected;
    for (const char* x :
         {"0,250", "0,750", "1,250", "1,750", "2,250", "2,750", "3,250", "3,750", "4,250", "4,750"})
        expected += std::string("Средняя скорость по профилю x=") + x + " : 0,000000 м/с\r";
    expected +=
        "Сумма циркуляций присоединенных вихрей = 0,000000\r"
        "Сумма циркуляций свободных вихрей = 0,000000\r"
        "Сумма циркуляций всех вихрей = 0,000000";
    EXPECT_EQ(room.engine.InformationReport(), expected);

    // After a run the mean horizontal speed is the flow rate over the height: 0.003 / 3.
    room.engine.Run(1400, 0, 0.005, 0.1, 0);
    const std::string report = room.engine.InformationReport();
    EXPECT_NE(report.find("x=0,250 : 0,0009"), std::string::npos) << report;
}

TEST(RoomParameters, ChecksAndDerivedInflowSpeed) {
    RoomParameters p;
    EXPECT_TRUE(p.Valid());
    EXPECT_NEAR(p.InflowSpeed(), 0.0015, 1e-18);
    struct Case {
        const char* name;
        double RoomParameters::*member;
        double value;
    };
    const Case invalid[] = {
        {"inflow above the ceiling", &RoomParameters::InflowWidth, 2.5},
        {"exhaust above the ceiling", &RoomParameters::ExhaustHeight, 2.9},
        {"ledge beyond the right wall", &RoomParameters::LedgeDistance, 4.2},
        {"ledge as high as the room", &RoomParameters::LedgeHeight, 3},
        {"zero spacing", &RoomParameters::H, 0},
        {"negative speed", &RoomParameters::ExhaustSpeed, -0.01},
    };
    for (const Case& c : invalid) {
        RoomParameters q;
        q.*(c.member) = c.value;
        EXPECT_FALSE(q.Valid()) << c.name;
    }
    ASSERT_NE(FindRoomParameterField("LedgeDistance"), nullptr);
    EXPECT_EQ(FindRoomParameterField("InflowSpeed"), nullptr);
}
