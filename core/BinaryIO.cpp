#include "core/BinaryIO.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

ByteBuffer BinaryReader::ReadBytes(size_t count) {
    Require(count);
    ByteBuffer out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   data_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
    pos_ += count;
    return out;
}

void BinaryReader::Skip(size_t count) {
    Require(count);
    pos_ += count;
}

void BinaryReader::Require(size_t count) const {
    if (count > data_.size() - pos_)
        throw BinaryIOError("Unexpected end of data: " + std::to_string(count) +
                            " bytes needed at offset " + std::to_string(pos_) + ", " +
                            std::to_string(data_.size() - pos_) + " left");
}

ByteBuffer ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BinaryIOError("Cannot open file " + path.string());
    ByteBuffer data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw BinaryIOError("Cannot read file " + path.string());
    return data;
}

ByteBuffer ReadFileAtMost(const std::filesystem::path& path, size_t limit) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw BinaryIOError("Cannot read " + path.string() + ": it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BinaryIOError("Cannot open file " + path.string());
    ByteBuffer data;
    constexpr size_t kChunk = 1 << 16;
    while (in) {
        const size_t at = data.size();
        data.resize(at + kChunk);
        in.read(reinterpret_cast<char*>(data.data() + at), kChunk);
        data.resize(at + static_cast<size_t>(in.gcount()));
        if (data.size() > limit)
            throw BinaryIOError("File " + path.string() + " is longer than " +
                                std::to_string(limit) + " bytes");
    }
    if (in.bad()) throw BinaryIOError("Cannot read file " + path.string());
    return data;
}

bool IsFiniteExtendedBytes(const uint8_t* bytes) {
    const unsigned exponent = (bytes[8] | bytes[9] << 8) & 0x7FFF;
    const bool integerBit = (bytes[7] & 0x80) != 0;
    if (exponent == 0x7FFF) return false;
    return exponent == 0 ? !integerBit : integerBit;
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::random_device rd;
    const fs::path temp =
        dir / ("." + path.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw BinaryIOError("Cannot create file " + temp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw BinaryIOError("Cannot write file " + path.string());
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw BinaryIOError("Cannot write file " + path.string() + ": " + ec.message());
    }
}
