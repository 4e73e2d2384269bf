/*
 * Checks the little-endian byte writer and reader, the record layouts built on them, and the
 * saving and loading of whole files. Values go through a BinaryWriter into a buffer that a
 * BinaryReader takes apart in the same order, so layouts are compared with literal bytes or sizes
 * as well as read back. The tests of regular files work in a temporary folder named after the
 * process id and count its entries, which exposes any leftover temporary file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <atomic>
#include <iterator>
#include <thread>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "core/BinaryIO.h"
#include "core/RecordIO.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

TEST(BinaryIO, LittleEndianFields) {
    BinaryWriter w;
    // As a 32-bit two's complement number -2 is 0xFFFFFFFE, so the lowest byte, 0xFE, comes first.
    w.WriteInt32(-2);
    w.WriteDouble(1.0);
    // The 80-bit format stores its leading mantissa bit explicitly: 1.0L is the mantissa
    // 0x8000000000000000 followed by the exponent 0x3FFF, ten bytes in all.
    w.WriteExtended(1.0L);
    w.WriteByte(7);
    w.WritePadding(3);
    const ByteBuffer expected = {0xFE, 0xFF, 0xFF, 0xFF,                                // -2
                                 0,    0,    0,    0,    0, 0, 0xF0, 0x3F,              // 1.0
                                 0,    0,    0,    0,    0, 0, 0,    0x80, 0xFF, 0x3F,  // 1.0L
                                 7,    0,    0,    0};
    EXPECT_EQ(w.Data(), expected);

    // The bytes carry no type marks, so the reads must repeat the order of the writes: 4 + 8 + 10
    // + 1 + 3 = 26 bytes, and nothing remains.
    BinaryReader r(w.Data());
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadDouble(), 1.0);
    EXPECT_EQ(r.ReadExtended(), 1.0L);
    EXPECT_EQ(r.ReadByte(), 7);
    r.Skip(3);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BinaryIO, ExtendedRoundTripKeepsAll80Bits) {
    // The set covers the edges of the format: a negative zero, the largest value, two subnormals
    // (denorm_min and min / 3), both infinities, and fractions that need the full 64-bit mantissa.
    const Extended values[] = {1.0L / 3,
                               -0.0L,
                               std::numeric_limits<Extended>::max(),
                               std::numeric_limits<Extended>::denorm_min(),
                               std::numeric_limits<Extended>::min() / 3,
                               std::numeric_limits<Extended>::infinity(),
                               -std::numeric_limits<Extended>::infinity(),
                               0.1L,
                               static_cast<Extended>(0.1),
                               1.0000000000000007L};
    for (Extended v : values) {
        BinaryWriter w;
        w.WriteExtended(v);
        ASSERT_EQ(w.Size(), 10u);
        BinaryReader r(w.Data());
        // Bits are compared instead of values because -0.0L == 0.0L would hide a lost sign.
        EXPECT_EQ(ExtendedBits(r.ReadExtended()), ExtendedBits(v));
    }
    // 0.1L and 0.1 (a double) differ in the bits beyond the double's 53.
    EXPECT_NE(ExtendedBits(0.1L), ExtendedBits(static_cast<Extended>(0.1)));
    BinaryWriter w;
    w.WriteExtended(std::numeric_limits<Extended>::quiet_NaN());
    BinaryReader r(w.Data());
    // A NaN is unequal even to itself, so only its being a NaN is checked, not its bits.
    EXPECT_TRUE(std::isnan(r.ReadExtended()));
}

TEST(BinaryIO, ReadingPastTheEndThrowsAndConsumesNothing) {
    const ByteBuffer data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        // The bytes consumed before the failing read. Of the 9 bytes, 4 skipped leave 5 for an
        // 8-byte double, and 2 skipped leave 7 for a skip of 8.
        size_t skipFirst;
        void (*read)(BinaryReader&);
    };
    // The huge count starts at position 1 on purpose: 1 plus the largest size_t wraps to 0, so a
    // bounds check that adds the count to the position would let it through.
    const Case cases[] = {
        {"Extended from 9 bytes", 0, [](BinaryReader& r) { r.ReadExtended(); }},
        {"Double from 5 bytes", 4, [](BinaryReader& r) { r.ReadDouble(); }},
        {"Int32 from 1 byte", 8, [](BinaryReader& r) { r.ReadInt32(); }},
        {"Byte at the end", 9, [](BinaryReader& r) { r.ReadByte(); }},
        {"Skip too far", 2, [](BinaryReader& r) { r.Skip(8); }},
        {"Bytes too many", 0, [](BinaryReader& r) { r.ReadBytes(10); }},
        {"a huge count", 1, [](BinaryReader& r) { r.Skip(std::numeric_limits<size_t>::max()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryReader r(data);
        r.Skip(c.skipFirst);
        EXPECT_THROW(c.read(r), BinaryIOError);
        // A failed read leaves the position where it was, with no part of the value consumed.
        EXPECT_EQ(r.Position(), c.skipFirst);
    }
    BinaryReader empty(ByteBuffer{});
    EXPECT_THROW(empty.ReadInt32(), BinaryIOError);
}

TEST(RecordIO, StoredSizesAndOffsets) {
    struct Case {
        const char* name;
        void (*write)(BinaryWriter&);
        size_t size;
    };
    const Case cases[] = {
        {"point",
         [](BinaryWriter& w) {
             // Two 10-byte numbers and 4 bytes of padding make the 24 bytes of a point, the unit
             // from which the larger sizes build up: a room rib is two points, 48.
             WriteRealPoint(w, {1, 2});
         },
         24},
        {"room rib", [](BinaryWriter& w) { WriteRecord(w, room::TRib{}); }, 48},
        {"room vortex", [](BinaryWriter& w) { WriteRecord(w, room::TVortex{}); }, 32},
        {"room calc point", [](BinaryWriter& w) { WriteRecord(w, room::TCalcPoint{}); }, 56},
        {"shelter rib", [](BinaryWriter& w) { WriteRecord(w, shelter::TRib{}); }, 64},
        {"shelter vortex", [](BinaryWriter& w) { WriteRecord(w, shelter::TVortex{}); }, 40},
        {"shelter calc point", [](BinaryWriter& w) { WriteRecord(w, shelter::TCalcPoint{}); }, 64},
        {"edge element", [](BinaryWriter& w) { WriteRecord(w, shelter::TEdgeElement{}); }, 64},
        {"particle", [](BinaryWriter& w) { WriteRecord(w, shelter::TParticle{}); }, 64},
    };
    for (const Case& c : cases) {
        BinaryWriter w;
        c.write(w);
        EXPECT_EQ(w.Size(), c.size) << c.name;
    }

    // Field offsets: the particle's diameter at 24, its velocity at 40, padding zero.
    BinaryWriter w;
    // The layout is 24 bytes of position, 10 of diameter, 6 of padding and 24 of velocity, 64 in
    // total.
    WriteRecord(w, shelter::TParticle{{1, 2}, 3, {4, 5}});
    BinaryReader r(w.Data());
    r.Skip(24);
    EXPECT_EQ(r.ReadExtended(), 3);
    EXPECT_EQ(r.ReadBytes(6), ByteBuffer(6, 0));
    EXPECT_EQ(r.ReadExtended(), 4);
    // The room vortex keeps its circulation as a double at offset 24.
    BinaryWriter v;
    WriteRecord(v, room::TVortex{{1, 2}, 0.25});
    BinaryReader rv(v.Data());
    // The point's two numbers end at 20, so the next 4 bytes are its padding.
    rv.Skip(20);
    EXPECT_EQ(rv.ReadBytes(4), ByteBuffer(4, 0));
    EXPECT_EQ(rv.ReadDouble(), 0.25);
}

TEST(RecordIO, RoundTrips) {
    const room::TCalcPoint c{{1.5L, 1.0L / 3}, {0, -1}, -0.0015};
    BinaryWriter w;
    WriteRecord(w, c);
    // The second record follows directly in the same buffer, so it reads back correctly only if
    // reading the first consumes exactly the 56 bytes written for it.
    WriteRecord(w, shelter::TRib{{0, 1}, {2, 3}, 0.7L});
    BinaryReader r(w.Data());
    const room::TCalcPoint c2 = ReadRecord<room::TCalcPoint>(r);
    EXPECT_TRUE(SameBits(c2.P.Y, c.P.Y));
    EXPECT_EQ(c2.N.Y, -1);
    EXPECT_EQ(c2.Vn, -0.0015);
    const shelter::TRib rib = ReadRecord<shelter::TRib>(r);
    EXPECT_EQ(rib.P2.X, 2);
    EXPECT_EQ(rib.Speed, 0.7L);
    // Both records are used up by now, so a third read has to fail instead of returning a zeroed
    // record.
    EXPECT_THROW(ReadRecord<room::TVortex>(r), BinaryIOError);
}

TEST(Files, AtomicWriteReplacesWholeFileOrNothing) {
    const fs::path dir =
        fs::temp_directory_path() / ("binaryio_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path target = dir / "state.evt";
    const ByteBuffer first = {1, 2, 3}, second = {9, 8, 7, 6, 5};

    WriteFileAtomically(target, first);
    EXPECT_EQ(ReadWholeFile(target), first);
    WriteFileAtomically(target, second);
    EXPECT_EQ(ReadWholeFile(target), second);
    // Only the target itself may remain in the folder after two saves.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Failures name the file the user chose (never the temporary) and say why, in Russian; the
    // good file stays as it was and no temporary is left behind.
    fs::create_directories(dir / "sub");
    const struct {
        const char* name;
        std::function<void()> command;
        std::string message;
    } failures[] = {
        {"write into a missing folder",
         [&] { WriteFileAtomically(dir / "missing" / "x.evt", first); },
         "Не удается записать файл " + (dir / "missing" / "x.evt").string() +
             ": нет такого файла или папки"},
        {"write over a folder", [&] { WriteFileAtomically(dir / "sub", first); },
         "Не удается записать файл " + (dir / "sub").string() + ": это папка, а не файл"},
        {"read a missing file", [&] { ReadWholeFile(dir / "nothing-here"); },
         "Не удается открыть файл " + (dir / "nothing-here").string() +
             ": нет такого файла или папки"},
        {"read a folder", [&] { ReadWholeFile(dir / "sub"); },
         "Не удается открыть файл " + (dir / "sub").string() + ": это папка, а не файл"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        try {
            f.command();
            // Reached only when the command returned without an error; the failure is recorded and
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const BinaryIOError& e) {
            EXPECT_EQ(e.what(), f.message);
        }
    }
    EXPECT_EQ(ReadWholeFile(target), second);
    // The two entries are state.evt and the folder sub; the iterator does not descend into sub.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    fs::remove_all(dir);
}

TEST(Files, AtomicWriteKeepsPermissionsAndLinksAndLeavesNoTemporaries) {
    const fs::path dir =
        fs::temp_directory_path() / ("binaryio_links_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an interrupted run could otherwise distort the
    // entry counts below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "state.evt", link = dir / "link.evt";
    const ByteBuffer first = {1, 2, 3}, second = {9, 8, 7, 6, 5};

    WriteFileAtomically(target, first);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A save killed before its rename left its temporary behind: the next save neither uses nor
    // removes it (it could be another writer's).
    std::ofstream(dir / ".state.evt.tmp") << "half a file";
    WriteFileAtomically(target, second);
    EXPECT_EQ(ReadWholeFile(target), second);
    // The mask keeps the owner, group and other bits, which must still be 0640 although the
    // contents were replaced.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target and the planted temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    // With the planted file gone, the later count of two stands for the target and the link.
    fs::remove(dir / ".state.evt.tmp");

    // Through a link: the file it points to is replaced, and the link stays a link.
    fs::create_symlink("state.evt", link);
    // The link's text is relative, so it must be resolved against the link's own folder, not the
    // working directory.
    WriteFileAtomically(link, first);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    fs::remove_all(dir);
}

TEST(Files, ConcurrentSavesToOneTargetNeverMix) {
    // Two writers saving to one target at the same moment, a bounded number of times: every save
    // succeeds, and the target is always one writer's whole file.
    const fs::path dir =
        fs::temp_directory_path() / ("binaryio_concurrent_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "table.csv";
    // Different letters and different lengths make a mixed or a truncated file recognisable.
    const ByteBuffer a(20000, 'a'), b(30000, 'b');
    std::atomic<int> failures{0};
    auto writer = [&](const ByteBuffer& bytes) {
        for (int k = 0; k < 40; ++k) {
            // An exception leaving a thread's function would terminate the whole test program, so
            // failures are counted here and checked after the joins.
            try {
                WriteFileAtomically(target, bytes);
            } catch (const BinaryIOError&) {
                ++failures;
            }
        }
    };
    // std::thread copies its arguments unless they are wrapped in cref; both buffers outlive the
    // joins.
    std::thread first(writer, std::cref(a)), second(writer, std::cref(b));
    for (int k = 0; k < 40; ++k) {
        std::error_code ec;
        // The first save may not have finished yet. Once the target exists it must stay readable,
        // since a save replaces it whole.
        if (!fs::exists(target, ec)) continue;
        const ByteBuffer now = ReadWholeFile(target);
        // Only the size is printed on failure, not tens of thousands of bytes.
        EXPECT_TRUE(now == a || now == b) << now.size();
    }
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    const ByteBuffer last = ReadWholeFile(target);
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(Files, TargetsThatAreNotFilesAreWrittenWhereTheyAre) {
    // A device and a pipe stay what they are: written into, never replaced by a file.
    const ByteBuffer bytes = {'x', 'y', '\n'};
    WriteFileAtomically("/dev/null", bytes);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path dir =
        fs::temp_directory_path() / ("binaryio_fifo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for reading normally waits for a writer, and the reverse, so the two ends
    // need separate threads.
    std::thread reader([&] {
        std::ifstream in(fifo);
        // Reads until the end of the stream, which comes once the writing side has closed the
        // pipe.
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    WriteFileAtomically(fifo, bytes);
    // The join must come before received is read, as the string has no lock of its own.
    reader.join();
    EXPECT_EQ(received, "xy\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}
