#include "core/BinaryIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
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

namespace {

/// Writes all the bytes to fd; false with errno set on failure.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

/// A target that is not a file to replace: standard output or error named by a path, a device,
/// a pipe. Such a target is written where it is; renaming over it would replace the device node
/// or the file the shell redirected into, and a pipe has no folder to put a temporary in.
bool WrittenInPlace(const std::filesystem::path& path) {
    const std::string text = path.string();
    if (text.starts_with("/dev/") || text.starts_with("/proc/")) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

/// A new file beside `target` with a name no other writer has, created exclusively, so that two
/// saves to one target at the same moment never write into one temporary.
int CreateUniqueTemporary(const std::filesystem::path& dir, const std::filesystem::path& target,
                          std::filesystem::path& temp) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp =
            dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                   std::to_string(counter++) + "." + std::to_string(random() % 1000000) + ".tmp");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    // Every failure names the file the user chose, never the temporary beside it.
    const char* const cannot = "Не удается записать файл";
    if (WrittenInPlace(path)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) Fail(cannot, path, errno);
        const bool written = WriteAll(fd, bytes);
        const int error = errno;
        if (::close(fd) != 0 && written) Fail(cannot, path, errno);
        if (!written) Fail(cannot, path, error);
        return;
    }
    std::error_code ec;
    // A save over a symbolic link replaces the file it points to and keeps the link.
    const fs::path target = fs::is_symlink(path, ec) ? fs::weakly_canonical(path, ec) : path;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;

    fs::path temp;
    const int fd = CreateUniqueTemporary(dir, target, temp);
    if (fd < 0) Fail(cannot, path, errno);
    auto failAndRemove = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(cannot, path, error);
    };
    // The replaced file's permissions stay; a new file gets what the umask allows.
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0) failAndRemove(errno);
    if (!WriteAll(fd, bytes)) failAndRemove(errno);
    // On disk before the rename, so that a crash leaves the old file or the new one whole.
    if (::fsync(fd) != 0) failAndRemove(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(cannot, path, error);
    }
    // The last complete file wins: a rename replaces the target as a whole.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(cannot, path, error);
    }
    // The rename itself on disk too (best effort: not every file system syncs a directory).
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
