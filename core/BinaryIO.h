#pragma once
/// Little-endian binary reading and writing of the programs' file formats, field by field.
///
/// Int32 is 4 bytes, Double 8 bytes IEEE, Extended 10 bytes in the x87 layout (8-byte significand
/// with its explicit integer bit, then 2 bytes of sign and biased exponent). Padding is written as
/// zero bytes and skipped when read.

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Numeric.h"

static_assert(std::endian::native == std::endian::little, "the file formats are little-endian");

using ByteBuffer = std::vector<uint8_t>;

/// Reading past the end of the data, or a file that cannot be read or written.
class BinaryIOError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class BinaryWriter {
  public:
    void WriteInt32(int32_t v) { Append(&v, 4); }
    void WriteDouble(double v) { Append(&v, 8); }
    /// The 10 bytes of the x87 80-bit value.
    void WriteExtended(Extended v) { Append(&v, 10); }
    void WriteByte(uint8_t v) { Append(&v, 1); }
    void WriteBytes(std::span<const uint8_t> bytes) { Append(bytes.data(), bytes.size()); }
    void WritePadding(size_t count) { data_.insert(data_.end(), count, uint8_t{0}); }

    const ByteBuffer& Data() const { return data_; }
    size_t Size() const { return data_.size(); }

  private:
    void Append(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    ByteBuffer data_;
};

class BinaryReader {
  public:
    explicit BinaryReader(std::span<const uint8_t> data) : data_(data) {}

    int32_t ReadInt32() { return Read<int32_t>(4); }
    double ReadDouble() { return Read<double>(8); }
    Extended ReadExtended() { return Read<Extended>(10); }
    uint8_t ReadByte() { return Read<uint8_t>(1); }
    ByteBuffer ReadBytes(size_t count);
    void Skip(size_t count);

    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    size_t Size() const { return data_.size(); }

  private:
    void Require(size_t count) const;

    template <class T>
    T Read(size_t count) {
        Require(count);
        T v{};  // an Extended's 6 unused bytes stay zero
        std::memcpy(&v, data_.data() + pos_, count);
        pos_ += count;
        return v;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

/// Why a file could not be opened, read or written, for the user: the system error `error`
/// (an errno value) in words.
std::string FileErrorReason(int error);

/// The largest file the loaders read, bytes: more than any file of the programs reasonably holds,
/// and what a desktop can still take into memory beside what the loaded data then needs.
inline constexpr uint64_t kMaxReadFileBytes = uint64_t{512} << 20;

/// The whole content of a file; throws BinaryIOError naming the file and the reason when it
/// cannot be read (a folder cannot) or holds more than maxBytes (an endless device such as
/// /dev/zero is read no further than that).
ByteBuffer ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes = kMaxReadFileBytes);

/// Whether 10 bytes hold a finite Extended in the form the processor writes: a zero or denormal
/// with the integer bit clear, or a normal number with it set (an "unnormal" or pseudo-denormal
/// would make every operation on it invalid).
bool IsFiniteExtendedBytes(const uint8_t* bytes);

/// Writes the bytes to a temporary file beside `path` (created exclusively, under a name no other
/// writer has), flushes it to disk and renames it over `path`, so that a failed write never
/// leaves a half-written file where a good one stood and of two writers at the same moment the
/// last complete file wins. A replaced file keeps its permissions; over a symbolic link the file
/// it points to is replaced. A target that is not a regular file (a device, a pipe, standard
/// output by its /dev or /proc name) is written where it is. Throws BinaryIOError naming `path`
/// (not the temporary) and the reason on failure.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
