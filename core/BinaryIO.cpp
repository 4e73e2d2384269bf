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
