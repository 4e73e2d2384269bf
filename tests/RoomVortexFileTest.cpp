/*
 * Checks two binary formats, the vortex structure a RoomEngine saves and the pulsation record of a
 * run, down to the byte offsets of their fields. For each format, a file made from known values is
 * checked first, then copies of a valid image are altered at fixed offsets and must be refused
 * with BinaryIOError. Vortex files go through the scratch folder because the engine loads by path,
 * while pulsation images are decoded in memory. The offsets are literals repeated between tests,
 * so a change of layout has to be carried through all of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/BinaryIO.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomPulsation.h"
#include "tests/EngineTestSupport.h"

namespace fs = std::filesystem;
using namespace enginetests;

namespace {

class RoomFiles : public ScratchFilesTest {};

}  // namespace

// Without a run the file holds attached vortices only, so its length and the place of each field
// are fixed. The next test patches fields at the offsets that follow from this layout.
TEST_F(RoomFiles, SizeAndLayoutAfterStartUp) {
    RoomEngine e;
    e.BuildArea();
    e.SaveVortexFile(Path("start.evt"));
    const ByteBuffer bytes = ReadWholeFile(Path("start.evt"));
    // Each of the 350 attached vortices takes 56 bytes as a calculation point and 32 as a vortex,
    // hence 88. The 206 is the 195 bytes before the arrays plus a four-byte flag count and seven
    // flags.
    EXPECT_EQ(bytes.size(), 206u + 88u * 350u);
    EXPECT_EQ(ByteBuffer(bytes.begin() + 67, bytes.begin() + 71), (ByteBuffer{1, 0, 0, 0}));
    BinaryReader r(bytes);
    // The 67 bytes of header and the four-byte version come first.
    r.Skip(71);
    EXPECT_EQ(r.ReadDouble(), 3.0);  // RoomHeight
    // Eight more doubles fill bytes 79 to 142, which puts the free count at 143.
    r.Skip(8 * 8);
    EXPECT_EQ(r.ReadInt32(), 0);  // free vortices
    // The current time at 147 and the time step at 155 lie between, so the maximum is read at 163
    // and the attached count at 167.
    r.Skip(16);
    EXPECT_EQ(r.ReadInt32(), 100);  // MaxFreeVortex
    EXPECT_EQ(r.ReadInt32(), 350);
    EXPECT_EQ(bytes[195 + 88 * 350], 7);  // flag count, then seven flags set
    EXPECT_EQ(ByteBuffer(bytes.end() - 7, bytes.end()), ByteBuffer(7, 1));
}

// The valid file comes from a run, because several cases need free vortices to damage. Each case
// makes one edit, so a refusal can be traced to it.
TEST_F(RoomFiles, DamagedFilesAreRefusedAndChangeNothing) {
    RoomEngine source;
    source.BuildArea();
    source.Run(1400, 0, 0.005, 0.02, 0);  // 35 free vortices
    source.SaveVortexFile(Path("good.evt"));
    const ByteBuffer good = ReadWholeFile(Path("good.evt"));
    // Vortices follow the calculation points, attached ones first: 195 + 19600 = 19795. Index 360
    // is therefore a free vortex, while 7 and 9 are attached. In a 32-byte entry X is at 0, Y at
    // 10 and Gamma at 24.
    const size_t vortexStart = 195 + 56 * 350;

    // Damage of every kind, and values that only damage gives: each refusal names the file, and
    // the field where one is at fault.
    const DamageCase cases[] = {
        {"empty", [](ByteBuffer& b) { b.clear(); }, ""},
        {"header only", [](ByteBuffer& b) { b.resize(67); }, ""},
        {"cut in the parameters", [](ByteBuffer& b) { b.resize(150); }, ""},
        {"cut in the vortices", [](ByteBuffer& b) { b.resize(b.size() - 100); }, ""},
        {"no flag count", [](ByteBuffer& b) { b.resize(b.size() - 11); }, ""},
        {"flags cut", [](ByteBuffer& b) { b.resize(b.size() - 3); }, ""},
        {"trailing bytes", [](ByteBuffer& b) { b.push_back(0); }, ""},
        {"wrong version", [](ByteBuffer& b) { PutInt32(b, 67, 2); },
         "Неизвестная версия файла вихревой структуры: 2"},
        {"more free vortices than the maximum", [](ByteBuffer& b) { PutInt32(b, 163, 10); }, ""},
        {"free count beyond the length", [](ByteBuffer& b) { PutInt32(b, 143, 36); }, ""},
        {"negative free count", [](ByteBuffer& b) { PutInt32(b, 143, -1); },
         "поля FreeVortexCount (-1)"},
        {"attached count of another room", [](ByteBuffer& b) { PutInt32(b, 167, 349); }, ""},
        {"huge maximum", [](ByteBuffer& b) { PutInt32(b, 163, 2'000'000'000); }, ""},
        {"room height zero", [](ByteBuffer& b) { PutDouble(b, 71, 0); }, "поля RoomHeight (0)"},
        {"spacing NaN", [](ByteBuffer& b) { PutDouble(b, 187, std::nan("")); }, "поля H"},
        {"time step zero", [](ByteBuffer& b) { PutDouble(b, 155, 0); }, "поля Dt (0)"},
        {"tiny spacing", [](ByteBuffer& b) { PutDouble(b, 187, 1e-9); }, "поля H (1E-9)"},
        {"vortex position NaN",
         [vortexStart](ByteBuffer& b) { std::memset(&b[vortexStart + 32 * 360], 0xFF, 10); },
         "поля Vortexes[360].P.X"},
        {"circulation infinite",
         [vortexStart](ByteBuffer& b) { PutDouble(b, vortexStart + 32 * 7 + 24, INFINITY); },
         "поля Vortexes[7].Gamma (INF)"},
        {"room width infinite", [](ByteBuffer& b) { PutDouble(b, 79, INFINITY); },
         "поля RoomWidth (INF)"},
        {"room height beyond the dialog's range", [](ByteBuffer& b) { PutDouble(b, 71, 11); },
         "поля RoomHeight (11)"},
        {"inflow speed of 10^308", [](ByteBuffer& b) { PutDouble(b, 179, 1e308); },
         "поля InflowSpeed"},
        {"negative time", [](ByteBuffer& b) { PutDouble(b, 147, -1e17); }, "поля CurTime"},
        {"time that a step does not advance", [](ByteBuffer& b) { PutDouble(b, 147, 1e17); },
         "поля CurTime (1E17)"},
        {"maximum beyond the bound", [](ByteBuffer& b) { PutInt32(b, 163, 10'000'000); },
         "Максимальное количество свободных вихрей 10000000 слишком велико"},
        {"calculation point moved", [&](ByteBuffer& b) { PutExtended(b, 195 + 56 * 3, 0.5L); },
         "CalcPoints[3]"},
        {"normal speed of 10^308", [](ByteBuffer& b) { PutDouble(b, 195 + 56 * 117 + 48, 1e308); },
         "CalcPoints[117]"},
        {"attached vortex moved", [&](ByteBuffer& b) { PutExtended(b, vortexStart + 32 * 9, 2); },
         "Vortexes[9]"},
        {"free vortex out of reach",
         [&](ByteBuffer& b) { PutExtended(b, vortexStart + 32 * 360, 1e300L); },
         "поля Vortexes[360].P.X (1E300)"},
        {"free vortex beyond the doubles",
         [&](ByteBuffer& b) { PutExtended(b, vortexStart + 32 * 361 + 10, -1e4000L); },
         "поля Vortexes[361].P.Y"},
        {"circulation of 10^308",
         [vortexStart](ByteBuffer& b) { PutDouble(b, vortexStart + 32 * 7 + 24, 1e308); },
         "поля Vortexes[7].Gamma"},
        {"separation flag 2", [](ByteBuffer& b) { b[b.size() - 7] = 2; }, "поля Enabled[0] (2)"},
    };

    // The target runs to 0.01 and the file was saved after a run to 0.02, so the two states differ
    // and data taken over from a refused file would change the target.
    RoomEngine target;
    target.BuildArea();
    target.Run(1400, 0, 0.005, 0.01, 0);
    ExpectEachRefused(target, good, cases, Path("damaged.evt"), 0);
    EXPECT_THROW(target.LoadVortexFile(Path("missing.evt")), BinaryIOError);
}

TEST_F(RoomFiles, PulsationFileRoundTripAndDamage) {
    const TRealPointArray points = {{1, 2}, {0.5L, 0.25L}};
    // The fourth value of each row, 99, lies beyond the sample count of 3 and must not reach the
    // file; the size and the decoded row {4, 5, 6} both depend on that.
    TRealMatr u = {{1, 2, 3, 99}, {4, 5, 6, 99}}, v = {{-1, 0, 1, 99}, {7, 7, 7, 99}};
    const ByteBuffer bytes = EncodePulsationFile(0.5, 0.005, points, 3, u, v);
    EXPECT_EQ(bytes.size(), PulsationFileSize(2, 3));
    const PulsationRecord rec = DecodePulsationFile(bytes);
    EXPECT_EQ(rec.Samples, 3);
    EXPECT_EQ(rec.U[1], (TRealArray{4, 5, 6}));
    EXPECT_EQ(rec.Points[1].Y, 0.25L);

    // One point, samples 1, 2, 3: mean 2, fluctuations -1, 0, 1, rms sqrt(2/3).
    const PulsationStats s = ComputePulsationStats(rec, 0);
    EXPECT_EQ(s.MeanU, 2);
    EXPECT_EQ(s.FluctuationU, (std::vector<double>{-1, 0, 1}));
    // Doubles near 0.8 are about 1.1e-16 apart, so this tolerance accepts no neighbour of the
    // expected value.
    EXPECT_NEAR(s.RmsU, std::sqrt(2.0 / 3), 1e-16);
    // Sample i is taken at t0 + i * Dt, here 0.5 + 2 * 0.005.
    EXPECT_EQ(s.Times[2], 0.51);
    const std::vector<std::string> labels = PulsationLabelTexts(s);
    // The labels come in the order mean U, mean V, rms U, rms V. V at this point is -1, 0, 1, so
    // its mean is 0 and its rms equals that of U.
    EXPECT_EQ(labels[0], "<Vx> = 2,00000");
    EXPECT_EQ(labels[2], "Среднекв. значение прод. пульсации = 0,81650");
    EXPECT_EQ(labels[1], "<Vy> = 0,00000");
    EXPECT_EQ(labels[3], "Среднекв. значение попереч. пульсации = 0,81650");
    // The index counts from zero, the displayed number from one.
    EXPECT_EQ(PulsationPointText(1, rec.Points[1]), "2: (0,5; 0,25)");

    // The cuts leave nothing, end inside the time step, end between X and Y of the first point,
    // and drop the last byte of the last sample.
    for (size_t cut : {size_t{0}, size_t{10}, size_t{30}, bytes.size() - 1}) {
        const ByteBuffer shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(DecodePulsationFile(shorter), BinaryIOError) << cut;
    }
    ByteBuffer longer = bytes;
    longer.push_back(0);
    EXPECT_THROW(DecodePulsationFile(longer), BinaryIOError);
    ByteBuffer lying = bytes;
    PutInt32(lying, 16, 1'000'000'000);  // a point count far beyond the length
    EXPECT_THROW(DecodePulsationFile(lying), BinaryIOError);
}

// Most of these images keep the right length and carry a value that a run would not write, so the
// refusal has to come from checking the fields.
TEST_F(RoomFiles, PulsationFileOnlyAsARunWritesIt) {
    // One point (1; 2), three samples: U at 48, 58, 68, V after them.
    TRealMatr u = {{1, 2, 3}}, v = {{-1, 0, 1}};
    // The start time is at 0, the step at 8 and the point count at 16. The point takes 24 bytes
    // from 20, with Y at 30, and the sample count follows at 44. V starts at 78.
    const ByteBuffer good = EncodePulsationFile(0.5, 0.005, {{1, 2}}, 3, u, v);
    const DamageCase cases[] = {
        {"no point but 10^8 samples",
         [](ByteBuffer& b) {
             // With no points the sample count moves up to 20 and the file ends at 24. Zero points
             // times any number of samples need no bytes, so the length agrees with the counts and
             // only the point count can give the file away.
             b.resize(24);
             PutInt32(b, 16, 0);
             PutInt32(b, 20, 100'000'000);
         },
         "поля P (0)"},
        {"more points than a run records", [](ByteBuffer& b) { PutInt32(b, 16, 101); },
         "поля P (101)"},
        {"start time NaN", [](ByteBuffer& b) { PutDouble(b, 0, std::nan("")); }, "поля t0"},
        {"start time negative", [](ByteBuffer& b) { PutDouble(b, 0, -1e17); }, "поля t0"},
        {"start time that a step does not advance", [](ByteBuffer& b) { PutDouble(b, 0, 1e17); },
         "поля t0 (1E17)"},
        {"step zero", [](ByteBuffer& b) { PutDouble(b, 8, 0); }, "поля Dt (0)"},
        {"step infinite", [](ByteBuffer& b) { PutDouble(b, 8, INFINITY); }, "поля Dt"},
        {"point NaN", [&](ByteBuffer& b) { PutExtended(b, 30, NAN); }, "поля точка 1"},
        {"point unnormal (integer bit clear)",
         [](ByteBuffer& b) {
             const uint8_t unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xff, 0x3f};
             // The bytes are copied in raw over the X of the point.
             std::memcpy(&b[20], unnormal, 10);
         },
         "поля точка 1"},
        {"sample beyond the doubles", [&](ByteBuffer& b) { PutExtended(b, 58, 1e4000L); },
         "поля U[1][1]"},
        {"sample infinite", [&](ByteBuffer& b) { PutExtended(b, 88, -INFINITY); }, "поля V[1][1]"},
        {"sample that is no double", [&](ByteBuffer& b) { PutExtended(b, 48, 0.1L); },
         "поля U[1][0]"},
    };
    // A try block is used instead of EXPECT_THROW because the message must also name the field.
    // Points are numbered from one there and samples from zero: offset 58 is U[1][1].
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer damaged = good;
        c.damage(damaged);
        try {
            DecodePulsationFile(damaged);
            ADD_FAILURE() << "accepted";
        } catch (const BinaryIOError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }

    // Samples whose sums overflow end the statistics with a fault instead of infinities.
    TRealMatr huge = {{1e308, 1e308}}, zero = {{0, 0}};
    // Each 1e308 is a finite double, so decoding accepts the record; the sum, 2e308, is above the
    // largest double, about 1.8e308.
    const PulsationRecord overflowing =
        DecodePulsationFile(EncodePulsationFile(0, 0.005, {{1, 1}}, 2, huge, zero));
    EXPECT_THROW(ComputePulsationStats(overflowing, 0), ArithmeticFault);

    // A file is read no further than the loaders' bound: an endless device is refused.
    RoomEngine e;
    e.BuildArea();
    try {
        e.LoadVortexFile("/dev/zero");
        ADD_FAILURE() << "accepted";
    } catch (const BinaryIOError& error) {
        // The text is checked so that a refusal for some other reason does not pass for the size
        // bound.
        EXPECT_NE(std::string(error.what()).find("слишком велик"), std::string::npos);
    }
}
