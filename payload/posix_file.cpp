/*
 * POSIX wrappers for the payload code. They read a whole regular file or its length without
 * waiting on pipes, create files exclusively and write them out fully, and turn errno values into
 * user-facing messages. ReadHandle and ExclusiveFile each own one descriptor and close it on
 * destruction. An ExclusiveFile comes from Create, is filled with Write and is finished with a
 * single Close, which reports close errors that the destructor ignores.
 */
#include "payload/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/errors.h"

namespace lumora::payload_detail {
namespace {

// Opens for reading without blocking on a pipe; the descriptor is closed by
// the destructor.
class ReadHandle {
public:
    explicit ReadHandle(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~ReadHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    // Length of the open regular file, or -1.
    std::int64_t RegularLength() const {
        struct stat info {};
        // A folder, FIFO or device gives -1 just as a failed open does, so callers cannot tell
        // these cases apart.
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
        return static_cast<std::int64_t>(info.st_size);
    }
    int fd() const noexcept { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string DescribeErrno(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "akses ditolak";
        case ENOENT: return "folder tidak ditemukan";
        case ENOTDIR: return "bagian jalurnya bukan folder";
        case EISDIR: return "nama itu adalah folder";
        case EEXIST: return "berkas sudah ada";
        case ENOSPC:
        case EDQUOT: return "ruang penyimpanan penuh";
        case EROFS: return "media hanya dapat dibaca";
        case EFBIG: return "berkas melebihi batas ukuran yang diizinkan";
        case ENAMETOOLONG: return "nama berkas terlalu panjang";
        case EIO: return "kesalahan baca/tulis perangkat";
        default: break;
    }
    // Codes not listed above fall back to the system's strerror text.
    return std::string("kesalahan sistem (") + std::strerror(err) + ")";
}

std::optional<ExclusiveFile> ExclusiveFile::Create(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return ExclusiveFile(fd, path);
    // A taken name returns nothing rather than throwing, so the caller can tell it apart from a
    // real failure.
    if (errno == EEXIST) return std::nullopt;
    throw IoError("Berkas " + path + " tidak dapat dibuat: " + DescribeErrno(errno));
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

ExclusiveFile::~ExclusiveFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ExclusiveFile::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // write may store fewer bytes than asked, so the span advances past what was written;
        // EINTR retries the same bytes.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw IoError("Berkas " + path_ + " tidak dapat ditulis: " + DescribeErrno(errno));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void ExclusiveFile::Close() {
    // fd_ is cleared first, so the destructor never closes the descriptor again, even when this
    // throws; EINTR is not reported because the descriptor may already be released.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        throw IoError("Berkas " + path_ + " tidak dapat ditutup: " + DescribeErrno(errno));
    }
}

void RemoveQuietly(const std::string& path) noexcept { ::unlink(path.c_str()); }

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    const ReadHandle file(path);
    const std::int64_t length = file.RegularLength();
    if (length < 0) return std::nullopt;
    // Bytes that vanish while reading (a file shrinking under us) stay zero.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
        // An end of file before the length fstat gave stops the loop early.
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw IoError("Berkas " + path + " tidak dapat dibaca: " + DescribeErrno(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::int64_t FileLength(const std::string& path) { return ReadHandle(path).RegularLength(); }

bool NameTaken(const std::string& path) {
    struct stat info {};
    // lstat counts a dangling symbolic link as taking the name, because the link itself exists.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace lumora::payload_detail
