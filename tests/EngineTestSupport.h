#pragma once
/// What the engine and file tests of both programs share: a scratch folder, byte patches for
/// crafting damaged files, the byte-for-byte comparison of two states, and the check that damaged
/// vortex files are refused and change nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>

#include "core/BinaryIO.h"
#include "core/RunControl.h"

namespace enginetests {

namespace fs = std::filesystem;

/// A scratch folder of this process, removed with everything in it at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix)
        : path_(fs::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

/// Writes the bytes as the whole file.
inline void WriteBytes(const fs::path& p, const ByteBuffer& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

/// A test with a scratch folder of its own for the files it writes, named after its suite.
class ScratchFilesTest : public ::testing::Test {
  protected:
    ScratchFilesTest() : dir_(FolderName()) {}
    fs::path Path(const std::string& name) const { return dir_ / name; }
    void Write(const fs::path& p, const ByteBuffer& bytes) const { WriteBytes(p, bytes); }
    TempDir dir_;

  private:
    /// The suite's name, that of a typed suite ("Files/0") with its slash replaced.
    static std::string FolderName() {
        std::string name =
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }
};

inline void PutInt32(ByteBuffer& b, size_t offset, int32_t v) {
    std::memcpy(&b[offset], &v, 4);
}
inline void PutDouble(ByteBuffer& b, size_t offset, double v) {
    std::memcpy(&b[offset], &v, 8);
}
inline void PutExtended(ByteBuffer& b, size_t offset, Extended v) {
    std::memcpy(&b[offset], &v, 10);
}

/// Two states' fingerprints compared byte for byte, naming the first difference.
inline ::testing::AssertionResult SameBytes(const ByteBuffer& a, const ByteBuffer& b) {
    if (a == b) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure()
           << "states differ from byte " << i << " of " << a.size() << " / " << b.size();
}

/// A damaged file and what its refusal must name ("": no field in particular).
struct DamageCase {
    const char* name;
    std::function<void(ByteBuffer&)> damage;
    const char* field = "";
};

/// Writes each damaged copy of `good` to `file` and loads it into `target`: every one is refused
/// with VortexFileError, whose text names the file first and then the case's field and gives a
/// reason of more than `reasonLength` characters, and the target's state stays as it was.
template <class Engine>
void ExpectEachRefused(Engine& target, const ByteBuffer& good, std::span<const DamageCase> cases,
                       const fs::path& file, size_t reasonLength) {
    const ByteBuffer before = target.VortexFileBytes();
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer damaged = good;
        c.damage(damaged);
        WriteBytes(file, damaged);
        try {
            target.LoadVortexFile(file);
            ADD_FAILURE() << "accepted";
        } catch (const VortexFileError& e) {
            const std::string message = e.what(), prefix = file.string() + ": ";
            EXPECT_TRUE(message.starts_with(prefix)) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
            EXPECT_GT(message.size(), prefix.size() + reasonLength) << message;
        }
        EXPECT_EQ(target.VortexFileBytes(), before);
    }
}

}  // namespace enginetests
