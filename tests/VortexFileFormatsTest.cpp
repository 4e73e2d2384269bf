// Both vortex file formats through the same cases: a saved structure loads into an engine set up
// otherwise, restores what the format holds and saves again to the same bytes, and the header text
// is not read.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "roomflow/engine/RoomEngine.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "tests/EngineTestSupport.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using namespace enginetests;

namespace {

/// A structure a run leaves, to be saved: its name and how it is made on a fresh engine.
template <class Engine>
struct Structure {
    const char* name;
    std::function<void(Engine&)> make;
};

struct RoomFormat {
    using Engine = RoomEngine;
    static constexpr size_t kHeaderLength = 67;

    static std::vector<Structure<Engine>> Structures() {
        return {{"the default room without separation at point 4", [](Engine& a) {
                     a.BuildArea();
                     a.BreakPoints[3].Enabled = false;
                     a.Run(1400, 0, 0.005, 0.05, 0);
                 }}};
    }
    /// Another room before loading: the walls are rebuilt for the loaded one.
    static void SetUpOtherwise(Engine& b) {
        b.H = 0.1;
        b.BuildArea();
    }
    static void ExpectRestored(const Engine& a, const Engine& b, size_t fileSize) {
        EXPECT_EQ(fileSize, 206u + 88u * 350u + 32u * a.FreeVortexCount);
        EXPECT_EQ(b.FixedVortexCount, 350);
        EXPECT_EQ(b.FreeVortexCount, a.FreeVortexCount);
        EXPECT_EQ(b.CurTime, a.CurTime);
        EXPECT_EQ(b.H, 0.05);
        EXPECT_FALSE(b.BreakPoints[3].Enabled);
        EXPECT_EQ(b.BreakPoints[2].Index, 231);
        EXPECT_EQ(b.Vortexes.size(), 350u + 1400u);
        for (int i = 0; i < 350 + a.FreeVortexCount; ++i) {
            EXPECT_EQ(std::memcmp(&b.Vortexes[i].P.X, &a.Vortexes[i].P.X, 10), 0);
            EXPECT_EQ(b.Vortexes[i].Gamma, a.Vortexes[i].Gamma);
        }
        EXPECT_EQ(b.Ribs[2].P1.Y, a.Ribs[2].P1.Y);
        EXPECT_EQ(b.RibBands[5][1].P2.X, a.RibBands[5][1].P2.X);
    }
};

struct ShelterFormat {
    using Engine = ShelterEngine;
    static constexpr size_t kHeaderLength = 63;

    static std::vector<Structure<Engine>> Structures() {
        // A moving point on BC as well; the cylinder balanced by an inflow through FG.
        auto run = [](bool cylinder) {
            return [cylinder](Engine& a) {
                if (cylinder) {
                    a.AreaWithCylinder = true;
                    a.WallRibs[kFG].Speed = -0.25L;
                }
                a.BreakPoints[9].Enabled = true;
                a.Run(400, 0, 0.005L, 0.1L, 0);
            };
        };
        return {{"without the cylinder", run(false)}, {"with the cylinder", run(true)}};
    }
    /// Another shelter before loading: the geometry is rebuilt for the loaded one.
    static void SetUpOtherwise(Engine& b) {
        b.H = 0.05L;
        b.HPrevious = 0.004L;
        b.BuildArea();
    }
    static void ExpectRestored(const Engine& a, const Engine& b, size_t fileSize) {
        EXPECT_EQ(fileSize, 728u + 40u * static_cast<size_t>(170 + a.FreeVortexCount));
        EXPECT_EQ(b.FixedVortexCount, 170);
        EXPECT_EQ(b.FreeVortexCount, a.FreeVortexCount);
        EXPECT_EQ(b.H, 0.02L);
        EXPECT_EQ(b.HPrevious, 0.004L);  // not in the file
        EXPECT_TRUE(b.BreakPoints[9].Enabled);
        EXPECT_EQ(b.EdgeElementCount, a.AreaWithCylinder ? 31 : 0);
        EXPECT_TRUE(SameBits(b.CylinderAngle, a.CylinderAngle));
    }
};

template <class Format>
class VortexFiles : public ScratchFilesTest {};

using Formats = ::testing::Types<RoomFormat, ShelterFormat>;
TYPED_TEST_SUITE(VortexFiles, Formats);

TYPED_TEST(VortexFiles, ASavedStructureLoadsAndSavesAgainToTheSameBytes) {
    using Engine = typename TypeParam::Engine;
    for (const Structure<Engine>& structure : TypeParam::Structures()) {
        SCOPED_TRACE(structure.name);
        Engine a;
        structure.make(a);
        const fs::path first = this->Path("a.evt"), again = this->Path("b.evt");
        a.SaveVortexFile(first);

        Engine b;
        TypeParam::SetUpOtherwise(b);
        b.LoadVortexFile(first);
        TypeParam::ExpectRestored(a, b, fs::file_size(first));
        b.SaveVortexFile(again);
        EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(again));

        // A different header text loads all the same.
        ByteBuffer other = ReadWholeFile(first);
        std::memset(other.data(), 'x', TypeParam::kHeaderLength);
        this->Write(this->Path("other.evt"), other);
        Engine c;
        c.LoadVortexFile(this->Path("other.evt"));
        EXPECT_GT(c.FreeVortexCount, 0);
        EXPECT_EQ(c.FreeVortexCount, a.FreeVortexCount);
    }
}

}  // namespace
