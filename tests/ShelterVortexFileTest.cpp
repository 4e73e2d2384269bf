#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/BinaryIO.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "tests/EngineTestSupport.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using namespace enginetests;

namespace {

class ShelterFiles : public ScratchFilesTest {};

// Offsets of the file's fields.
constexpr size_t kH = 67, kRoomHeight = 77, kRibs = 97, kWithCylinder = 609, kCylinderX = 610,
                 kCylinderR = 630, kExhaustWidth = 650, kAngle = 686, kFreeCount = 696, kTime = 700,
                 kDt = 710, kMaxFree = 720, kAttached = 724, kVortexes = 728;
constexpr size_t kRibSize = 64, kVortexSize = 40;

/// The default shelter with the cylinder, balanced by an inflow through FG.
void WithBalancedCylinder(ShelterEngine& e) {
    e.AreaWithCylinder = true;
    e.WallRibs[kFG].Speed = -0.25L;
}

}  // namespace

TEST_F(ShelterFiles, SizeAndLayoutAfterStartUp) {
    ShelterEngine e;
    e.BuildArea();
    e.SaveVortexFile(Path("start.evt"));
    const ByteBuffer bytes = ReadWholeFile(Path("start.evt"));
    EXPECT_EQ(bytes.size(), 728u + 40u * 170u);
    BinaryReader r(bytes);
    r.Skip(63);
    EXPECT_EQ(r.ReadInt32(), 1);
    EXPECT_EQ(r.ReadExtended(), 0.02L);
    EXPECT_EQ(r.ReadExtended(), 0.7L);
    EXPECT_EQ(r.ReadExtended(), 1.0L);
    r.Skip(kRibs + 2 * kRibSize + 24 - r.Position());  // CD.P2
    EXPECT_EQ(r.ReadExtended(), 1.0L);
    r.Skip(kWithCylinder - r.Position());
    EXPECT_EQ(r.ReadByte(), 0);
    r.Skip(kWithCylinder + 61 - r.Position());
    EXPECT_EQ(ByteBuffer(bytes.begin() + 670, bytes.begin() + 686),
              (ByteBuffer{0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    r.Skip(kFreeCount - r.Position());
    EXPECT_EQ(r.ReadInt32(), 0);
    EXPECT_EQ(r.ReadExtended(), 0);
    EXPECT_EQ(r.ReadExtended(), 0.005L);
    EXPECT_EQ(r.ReadInt32(), 100);
    EXPECT_EQ(r.ReadInt32(), 170);
}

TEST_F(ShelterFiles, AfterALoadTheCylinderDensitiesAreSolvedAndTheCirculationsKept) {
    ShelterEngine a;
    WithBalancedCylinder(a);
    a.Run(400, 0, 0.005L, 0.1L, 0);
    a.SaveVortexFile(Path("a.evt"));
    ShelterEngine b;
    b.LoadVortexFile(Path("a.evt"));
    for (int i = 0; i < b.FixedVortexCount + b.FreeVortexCount; ++i)
        ASSERT_TRUE(SameBits(b.Vortexes[i].Gamma, a.Vortexes[i].Gamma)) << i;
    Extended sigmas = 0;
    for (int k = 0; k < b.EdgeElementCount; ++k)
        sigmas += std::fabs(b.EdgeElements[k].Sigma);
    EXPECT_GT(sigmas, 0);

    // The same solve on the loaded structure, on the literal path.
    ShelterEngine c;
    c.LoadVortexFile(Path("a.evt"));
    c.LiteralPath = true;
    c.SysSize = c.FixedVortexCount + c.EdgeElementCount + 1;
    c.SysSolution.assign(c.SysSize, 0);
    c.FillSysMatr();
    c.FillRightSide();
    c.SolveSystem();
    for (int k = 0; k < b.EdgeElementCount; ++k)
        EXPECT_TRUE(SameBits(b.EdgeElements[k].Sigma, c.EdgeElements[k].Sigma)) << k;
}

TEST_F(ShelterFiles, ContinuingALoadedStructureEqualsContinuingInPlace) {
    // A stop part-way changes nothing: a straight run is the same, with the turning cylinder too,
    // which the sound model places at its angle after every turn as a Continue places it. The
    // classic model keeps the matrix of the run's start, so there the comparison is with a run
    // stopped part-way and continued in place.
    for (auto [cylinder, classic] : {std::pair{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(cylinder ? "with the cylinder" : "without the cylinder");
        SCOPED_TRACE(classic ? "classic" : "sound");
        ShelterEngine straight, half;
        straight.ClassicModel = half.ClassicModel = classic;
        if (cylinder) {
            WithBalancedCylinder(straight);
            WithBalancedCylinder(half);
        }
        half.Run(400, 0, 0.005L, 0.25L, 0);
        half.SaveVortexFile(Path("half.evt"));
        if (classic) {
            straight.Run(400, 0, 0.005L, 0.25L, 0);
            straight.Run(400, straight.FreeVortexCount, 0.005L, 0.5L, straight.CurTime);
        } else {
            straight.Run(400, 0, 0.005L, 0.5L, 0);
        }

        ShelterEngine loaded;
        loaded.ClassicModel = classic;
        loaded.LoadVortexFile(Path("half.evt"));
        loaded.Run(400, loaded.FreeVortexCount, loaded.Dt, 0.5L, loaded.CurTime);
        loaded.SaveVortexFile(Path("loaded.evt"));
        straight.SaveVortexFile(Path("straight.evt"));
        EXPECT_GT(straight.FreeVortexCount, 200);
        EXPECT_EQ(ReadWholeFile(Path("loaded.evt")), ReadWholeFile(Path("straight.evt")));
    }
}

TEST_F(ShelterFiles, EveryFileARunWritesLoads) {
    // Runs may change the step between Continues: a long time reached with a long step, then
    // continued with the usual one.
    ShelterEngine e;
    for (shelter::TBreakPoint& b : e.BreakPoints)
        b.Enabled = false;
    e.Run(10, 0, 1000000, 6000000, 0);
    e.Run(10, e.FreeVortexCount, 0.005L, 6000000.01L, e.CurTime);
    e.SaveVortexFile(Path("long.evt"));
    ShelterEngine loaded;
    loaded.LoadVortexFile(Path("long.evt"));
    EXPECT_TRUE(SameBits(loaded.CurTime, e.CurTime));
    EXPECT_TRUE(SameBits(loaded.Dt, 0.005L));
}

TEST_F(ShelterFiles, AnyFiniteCylinderAngleLoads) {
    // A clockwise run of the classic model leaves the angle below -pi; the sound model takes the
    // same direction within -pi … pi, the classic model keeps it as it was written.
    ShelterEngine source;
    source.ClassicModel = true;
    WithBalancedCylinder(source);
    source.CylinderSpeed = -1;
    source.Run(400, 0, 0.005L, 0.5L, 0);
    ASSERT_LT(source.CylinderAngle, -kTwoPi / 2);
    source.SaveVortexFile(Path("clockwise.evt"));
    for (bool classic : {true, false}) {
        ShelterEngine e;
        e.ClassicModel = classic;
        e.LoadVortexFile(Path("clockwise.evt"));
        if (classic) {
            EXPECT_TRUE(SameBits(e.CylinderAngle, source.CylinderAngle));
        } else {
            EXPECT_LE(std::fabs(e.CylinderAngle), kTwoPi / 2);
            EXPECT_NEAR(double(e.CylinderAngle), double(source.CylinderAngle + kTwoPi), 1e-15);
            EXPECT_LT(e.BoundaryResidual().Residual, 1e-9L);
        }
    }
}

TEST_F(ShelterFiles, LoadProposals) {
    // The classic maximum is two per step to the end time; the sound one leaves room besides for
    // the four enabled separation points to shed at every step from now to the end time (steps
    // to go, plus the one that ends just past it).
    const struct {
        Extended time, dt;
        int32_t freeCount;
        int64_t maxTime, classicMaxFree, soundMaxFree;
    } rows[] = {
        {1.0L, 0.005L, 0, 2, 800, 804},
        {0.5L, 0.005L, 0, 1, 400, 404},
        {0.9999L, 0.005L, 0, 1, 400, 400},
        {2.5L, 0.005L, 0, 3, 1200, 1200},
        // Never fewer than the free vortices present: a Continue would drop the rest.
        {0.5L, 0.005L, 401, 1, 401, 805},
        {0.5L, 0.005L, 399, 1, 400, 803},
        // Never more than a run may hold, however fine the step.
        {0.5L, 1e-9L, 0, 1, kMaxShelterFreeVortexes, kMaxShelterFreeVortexes},
        {1e6L, 1e-12L, 0, 1000001, kMaxShelterFreeVortexes, kMaxShelterFreeVortexes},
        {0, 1e-6L, 0, 1, kMaxShelterFreeVortexes, kMaxShelterFreeVortexes},
        {1e-29L, 1e-30L, 0, 1, kMaxShelterFreeVortexes, kMaxShelterFreeVortexes},
    };
    for (const auto& r : rows)
        for (const bool classic : {true, false}) {
            ShelterEngine e;
            e.ClassicModel = classic;
            e.CurTime = r.time;
            e.Dt = r.dt;
            e.FreeVortexCount = r.freeCount;
            const ShelterEngine::LoadProposals p = e.ProposalsAfterLoad();
            EXPECT_EQ(p.MaxTime, r.maxTime) << static_cast<double>(r.time);
            EXPECT_EQ(p.MaxFreeVortex, classic ? r.classicMaxFree : r.soundMaxFree)
                << static_cast<double>(r.time) << (classic ? " classic" : " sound");
        }
}

TEST_F(ShelterFiles, DamagedFilesAreRefusedAndChangeNothing) {
    ShelterEngine source;
    WithBalancedCylinder(source);
    source.Run(400, 0, 0.005L, 0.02L, 0);  // 16 free vortices
    ASSERT_EQ(source.FreeVortexCount, 16);
    source.SaveVortexFile(Path("good.evt"));
    const ByteBuffer good = ReadWholeFile(Path("good.evt"));
    const size_t firstFree = kVortexes + kVortexSize * 170;

    const DamageCase cases[] = {
        {"empty", [](ByteBuffer& b) { b.clear(); }},
        {"cut in the fixed part", [](ByteBuffer& b) { b.resize(700); }},
        {"cut in the vortices", [](ByteBuffer& b) { b.resize(b.size() - 40); }},
        {"trailing bytes", [](ByteBuffer& b) { b.push_back(0); }},
        {"wrong version", [](ByteBuffer& b) { PutInt32(b, 63, 2); }},
        {"more free vortices than the maximum", [](ByteBuffer& b) { PutInt32(b, kMaxFree, 10); }},
        {"negative free count", [](ByteBuffer& b) { PutInt32(b, kFreeCount, -1); }},
        {"free count beyond the length", [](ByteBuffer& b) { PutInt32(b, kFreeCount, 17); }},
        {"maximum beyond memory", [](ByteBuffer& b) { PutInt32(b, kMaxFree, 2'000'000'000); }},
        {"ten million free vortices in a short file",
         [](ByteBuffer& b) {
             PutInt32(b, kMaxFree, 10'000'000);
             PutInt32(b, kFreeCount, 10'000'000);
         }},
        {"attached count of another shelter",
         [](ByteBuffer& b) {
             PutInt32(b, kAttached, 169);
             b.resize(b.size() - 40);
         }},
        {"spacing NaN", [](ByteBuffer& b) { PutExtended(b, kH, NAN); }},
        {"spacing that needs too many unknowns", [](ByteBuffer& b) { PutExtended(b, kH, 1e-4L); }},
        {"height infinite", [](ByteBuffer& b) { PutExtended(b, kRoomHeight, INFINITY); }},
        {"pseudo-denormal spacing",
         [](ByteBuffer& b) {
             std::memset(&b[kH], 0, 10);
             b[kH + 7] = 0x80;  // integer bit set with a zero exponent
         }},
        {"unnormal time",
         [](ByteBuffer& b) {
             b[kTime + 7] &= 0x7F;  // integer bit cleared with a non-zero exponent
         }},
        {"point B moved off the top", [](ByteBuffer& b) { PutExtended(b, kRibs + 34, 0.6L); }},
        {"flow out of balance", [](ByteBuffer& b) { PutExtended(b, kRibs + 48, 2.0L); }},
        {"cylinder touching the wall", [](ByteBuffer& b) { PutExtended(b, kCylinderX, 0.95L); }},
        {"opening wider than the diameter",
         [](ByteBuffer& b) { PutExtended(b, kExhaustWidth, 0.25L); }},
        {"cylinder radius zero", [](ByteBuffer& b) { PutExtended(b, kCylinderR, 0); }},
        {"angle not a number", [](ByteBuffer& b) { PutExtended(b, kAngle, NAN); }},
        {"angle infinite", [](ByteBuffer& b) { PutExtended(b, kAngle, INFINITY); }},
        {"negative time", [](ByteBuffer& b) { PutExtended(b, kTime, -1e17L); }},
        {"a time the step cannot move on", [](ByteBuffer& b) { PutExtended(b, kTime, 1e18L); }},
        {"a speed the dialog never stores",
         [](ByteBuffer& b) { PutExtended(b, kRibs + 5 * kRibSize + 40, 1e-300L); }},
        {"a negative speed the dialog never stores",
         [](ByteBuffer& b) { PutExtended(b, kRibs + 5 * kRibSize + 40, -1e-300L); }},
        {"zero step", [](ByteBuffer& b) { PutExtended(b, kDt, 0); }},
        {"free vortices at time zero", [](ByteBuffer& b) { PutExtended(b, kTime, 0); }},
        {"attached vortex moved",
         [](ByteBuffer& b) { PutExtended(b, kVortexes + 5 * kVortexSize, 0.3L); }},
        {"free vortex beyond the range of doubles",
         [firstFree](ByteBuffer& b) { PutExtended(b, firstFree + kVortexSize, 1e400L); }},
        {"free vortex position NaN",
         [firstFree](ByteBuffer& b) { PutExtended(b, firstFree + 10, NAN); }},
        {"circulation of 1e308",
         [firstFree](ByteBuffer& b) { PutExtended(b, firstFree + 24, 1e308L); }},
        {"attached circulation infinite",
         [](ByteBuffer& b) { PutExtended(b, kVortexes + 24, -INFINITY); }},
    };

    ShelterEngine target;
    target.Run(400, 0, 0.005L, 0.01L, 0);
    const ByteBuffer before = target.VortexFileBytes();
    // The reason, after the name of the file refused.
    ExpectEachRefused(target, good, cases, Path("damaged.evt"), 20);
    // What is not a vortex file at all.
    EXPECT_THROW(target.LoadVortexFile(Path("missing.evt")), BinaryIOError);
    EXPECT_THROW(target.LoadVortexFile(dir_.Path()), BinaryIOError);
    if (fs::exists("/dev/zero")) {
        EXPECT_THROW(target.LoadVortexFile("/dev/zero"), BinaryIOError);
    }
    EXPECT_EQ(target.VortexFileBytes(), before);
    // The good file itself loads.
    EXPECT_NO_THROW(target.LoadVortexFile(Path("good.evt")));
}
