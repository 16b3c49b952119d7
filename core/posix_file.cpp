/*
 * Wraps the POSIX file calls the program uses, with FileHandle owning every descriptor involved.
 * OpenForReading fills a ReadableFile, which ReadRegularFile and RegularFileLength test before
 * reading; ReadAt and ReadScattered loop over pread and preadv. Writing goes through NewFile,
 * which refuses a taken name, or WriteFileAtomically, which fills a hidden temporary file beside
 * the target and renames it into place. Thrown failures are IoError texts built from
 * DescribeErrno.
 */
#include "core/posix_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <utility>

#include "core/errors.h"

namespace lumora::posix {

// EACCES and EPERM share one wording, and any code without its own case is reported with its
// number appended.
std::string DescribeErrno(int error) {
    switch (error) {
        case ENOENT: return "berkas atau folder tidak ada";
        case EACCES:
        case EPERM: return "izin ditolak";
        case EROFS: return "folder hanya-baca";
        case ENOSPC: return "ruang disk penuh";
        case EDQUOT: return "kuota disk habis";
        case EFBIG: return "berkas melebihi batas ukuran yang diizinkan";
        case EISDIR: return "nama itu adalah sebuah folder";
        case ENOTDIR: return "bagian jalurnya bukan folder";
        case EEXIST: return "berkas sudah ada";
        case ENAMETOOLONG: return "nama berkas terlalu panjang";
        case EIO: return "galat baca/tulis perangkat";
        default: return "galat sistem " + std::to_string(error);
    }
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Closes its own descriptor before taking the other's; self-move is skipped, since closing first
// would lose the descriptor.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { close(); }

int FileHandle::close() noexcept {
    // An empty or moved-from handle closes as a success. The descriptor is cleared before ::close,
    // so a second call never closes it again.
    if (fd_ < 0) return 0;
    // After EINTR the descriptor is gone on Linux; it is not a write error.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) return errno;
    return 0;
}

bool ReadableFile::regular() const noexcept { return opened() && S_ISREG(type); }

bool ReadableFile::folder() const noexcept { return opened() && S_ISDIR(type); }

ReadableFile OpenForReading(const std::string& path) {
    ReadableFile file;
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    file.handle = FileHandle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    // errno is saved before the handle is reset, because the reset closes a descriptor that opened
    // but failed fstat, and that close may change errno.
    if (!file.handle.valid() || ::fstat(file.handle.get(), &info) != 0) {
        file.error = errno;
        file.handle = FileHandle();
        return file;
    }
    file.type = info.st_mode & S_IFMT;
    file.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return file;
}

std::size_t ReadAt(const FileHandle& file, std::uint8_t* into, std::size_t bytes, std::uint64_t offset,
                   const std::string& path) {
    std::size_t got = 0;
    // One read normally takes everything; loop for the rare short read.
    while (got < bytes) {
        // Each pass asks only for what is still missing, at the offset just past what arrived.
        // pread leaves the descriptor's file position unchanged.
        const ssize_t n = ::pread(file.get(), into + got, bytes - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IoError("Berkas " + path + " tidak dapat dibaca: " + DescribeErrno(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::size_t ReadScattered(const FileHandle& file, std::span<const iovec> parts, std::uint64_t offset,
                          const std::string& path) {
    std::vector<iovec> left(parts.begin(), parts.end());
    std::size_t next = 0;
    std::size_t got = 0;
    while (next < left.size()) {
        // preadv takes at most IOV_MAX entries, so a longer list is read in batches, with the
        // offset following the total read so far.
        const int count = static_cast<int>(std::min<std::size_t>(left.size() - next, IOV_MAX));
        const ssize_t n = ::preadv(file.get(), left.data() + next, count, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IoError("Berkas " + path + " tidak dapat dibaca: " + DescribeErrno(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        // Step past the parts this read filled, and into the one it filled in part.
        auto done = static_cast<std::size_t>(n);
        while (next < left.size() && done >= left[next].iov_len) done -= left[next++].iov_len;
        // With n = 10 over parts of 4 and 8 bytes, the first part is stepped past and the second
        // starts 6 bytes in with 2 left.
        if (next < left.size()) {
            left[next].iov_base = static_cast<std::uint8_t*>(left[next].iov_base) + done;
            left[next].iov_len -= done;
        }
    }
    return got;
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path) {
    const ReadableFile file = OpenForReading(path);
    if (!file.regular()) return std::nullopt;
    // The buffer is sized from fstat and zero-filled, and the count ReadAt returns is not used. A
    // file that shrank meanwhile keeps zeros at its end, and one that grew is cut at the old size.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size), 0);
    ReadAt(file.handle, bytes.data(), bytes.size(), 0, path);
    return bytes;
}

std::int64_t RegularFileLength(const std::string& path) {
    const ReadableFile file = OpenForReading(path);
    return file.regular() ? static_cast<std::int64_t>(file.size) : -1;
}

bool NameTaken(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts.
    return ::lstat(path.c_str(), &info) == 0;
}

void RemoveQuietly(const std::string& path) noexcept { ::unlink(path.c_str()); }

std::optional<NewFile> NewFile::Create(const std::string& path, unsigned mode) {
    // O_EXCL makes the existence check and the creation one step, so a name taken meanwhile yields
    // nullopt rather than being overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return NewFile(FileHandle(fd), path);
    if (errno == EEXIST) return std::nullopt;
    throw IoError("Berkas " + path + " tidak dapat dibuat: " + DescribeErrno(errno));
}

void NewFile::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle_.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw IoError("Berkas " + path_ + " tidak dapat ditulis: " + DescribeErrno(errno));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void NewFile::Close() {
    if (const int error = handle_.close()) {
        throw IoError("Berkas " + path_ + " tidak dapat ditutup: " + DescribeErrno(error));
    }
}

namespace {

std::string TemporaryName(const std::filesystem::path& target) {
    // A hidden name built from the target, the process id, a per-process counter and the low 24
    // bits of the steady clock. A collision is still possible, which the caller's retry on EEXIST
    // covers.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(stamp & 0xFFFFFF);
}

// Writes every part, resuming after short writes, in batches of IOV_MAX.
bool WriteParts(int fd, const std::vector<std::span<const std::uint8_t>>& parts) {
    std::vector<iovec> pending;
    pending.reserve(parts.size());
    for (const auto& part : parts) {
        // Empty parts are dropped, so each pending entry holds at least one byte.
        if (!part.empty()) pending.push_back({const_cast<std::uint8_t*>(part.data()), part.size()});
    }
    std::size_t first = 0;
    while (first < pending.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pending.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, pending.data() + first, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        auto left = static_cast<std::size_t>(written);
        while (first < pending.size() && left >= pending[first].iov_len) left -= pending[first++].iov_len;
        if (left > 0) {
            pending[first].iov_base = static_cast<std::uint8_t*>(pending[first].iov_base) + left;
            pending[first].iov_len -= left;
        }
    }
    return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::vector<std::span<const std::uint8_t>>& parts) {
    const auto fail = [&path](int error) {
        throw IoError("Berkas " + path + " tidak dapat disimpan: " + DescribeErrno(error));
    };
    // An empty path or one ending in a separator is refused before any file is made; a bare name
    // is placed in the current folder.
    if (path.empty()) fail(ENOENT);
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (!target.has_filename()) fail(EISDIR);

    std::string temporary;
    int fd = -1;
    // Up to 100 names are tried. Only EEXIST moves on to another name; any other open failure
    // throws at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (folder / TemporaryName(target)).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) fail(errno);
    }
    if (fd < 0) fail(EEXIST);
    FileHandle file(fd);

    int error = 0;
    struct stat existing {};
    // A replaced file keeps its permissions.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(file.get(), existing.st_mode & 07777);
    }
    // errno is read right after the failing writev or fsync, before close can change it. The first
    // error found is the one reported.
    if (!WriteParts(file.get(), parts) || ::fsync(file.get()) != 0) error = errno;
    if (const int closeError = file.close(); closeError != 0 && error == 0) error = closeError;
    // The temporary file sits in the target's own folder, so rename replaces the target in one
    // step on the same file system. It runs only when writing, syncing and closing all succeeded.
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(error);
    }
    // Make the rename itself durable; a failure here leaves a complete file.
    const FileHandle directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) ::fsync(directory.get());
}

}  // namespace lumora::posix
