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
        throw BinaryIOError("Данные короче, чем требуют их поля: нужно " + std::to_string(count) +
                            " байт со смещения " + std::to_string(pos_) + ", осталось " +
                            std::to_string(data_.size() - pos_));
}

std::string FileErrorReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case ENOENT:
            return "нет такого файла или папки";
        case ENOTDIR:
            return "часть пути не является папкой";
        case EISDIR:
            return "это папка, а не файл";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "превышена дисковая квота";
        case EROFS:
            return "файловая система доступна только для чтения";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case EFBIG:
            return "файл слишком велик";
        default:
            return "ошибка ввода-вывода (код " + std::to_string(error) + ")";
    }
}

namespace {
[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw BinaryIOError(std::string(what) + " " + path.string() + ": " + FileErrorReason(error));
}
}  // namespace

ByteBuffer ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail("Не удается открыть файл", path, EISDIR);
    auto tooLarge = [&] {
        throw BinaryIOError("Файл " + path.string() + " слишком велик (больше " +
                            std::to_string(maxBytes >> 20) + " МБ)");
    };
    // A regular file's length is known before anything is read.
    const uint64_t length =
        std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (!ec && length > maxBytes) tooLarge();
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("Не удается открыть файл", path, errno);
    ByteBuffer data;
    data.reserve(length);
    try {
        // In pieces, so that a device without an end is read no further than the bound.
        constexpr size_t kPiece = size_t{1} << 20;
        while (in) {
            const size_t at = data.size();
            data.resize(at + kPiece);
            in.read(reinterpret_cast<char*>(data.data() + at), kPiece);
            data.resize(at + static_cast<size_t>(in.gcount()));
            if (data.size() > maxBytes) tooLarge();
        }
    } catch (const std::ios_base::failure&) {
        Fail("Не удается прочитать файл", path, errno ? errno : EIO);
    }
    if (in.bad()) Fail("Не удается прочитать файл", path, errno ? errno : EIO);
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
    // Every failure names the file the user chose, never the temporary beside it.
    const char* const cannot = "Не удается записать файл";
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::random_device rd;
    const fs::path temp =
        dir / ("." + path.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) Fail(cannot, path, errno);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            const int error = errno ? errno : EIO;
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            Fail(cannot, path, error);
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        Fail(cannot, path, ec.value());
    }
}
