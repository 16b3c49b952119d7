#include "core/bmp_file_io.h"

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
#include <string_view>
#include <utility>

#include "core/errors.h"

namespace lumora::bmp {

namespace {

std::string Reason(int error) {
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
        case ENAMETOOLONG: return "nama terlalu panjang";
        case EIO: return "galat masukan/keluaran perangkat";
        default: return "galat sistem " + std::to_string(error);
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the result: a deferred write error can show here.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

[[noreturn]] void ThrowLoad(const std::string& path, const std::string& fault) {
    throw LoadError("Berkas " + path + " " + fault);
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes,
                        const HeadCheck& check) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) ThrowLoad(path, "tidak ditemukan");
        if (error == EACCES || error == EPERM) ThrowLoad(path, "tidak boleh dibaca (izin ditolak)");
        ThrowLoad(path, "tidak dapat dibuka: " + Reason(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) ThrowLoad(path, "tidak dapat dibaca: " + Reason(errno));
    if (S_ISDIR(info.st_mode)) ThrowLoad(path, "adalah sebuah folder, bukan berkas bitmap");
    if (!S_ISREG(info.st_mode)) ThrowLoad(path, "bukan berkas biasa, tidak dapat dibaca sebagai bitmap");
    if (info.st_size == 0) ThrowLoad(path, "kosong");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes) ThrowLoad(path, "terlalu besar untuk sebuah bitmap");
    if (check) {
        std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(size, headBytes)));
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::pread(fd.get(), head.data() + got, head.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowLoad(path, "tidak dapat dibaca: " + Reason(errno));
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank meanwhile is checked as the bytes it still has.
        check({head.data(), got}, got < head.size() ? got : size);
    }

    FileBytes file{PixelBuffer(static_cast<std::size_t>(size)), 0};
    // One read normally takes the whole file; loop for the rare short read.
    while (file.size < size) {
        const ssize_t got = ::read(fd.get(), file.buffer.data() + file.size, size - file.size);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowLoad(path, "tidak dapat dibaca: " + Reason(errno));
        }
        if (got == 0) break;  // the file shrank while being read; the decoder sees it as cut short
        file.size += static_cast<std::size_t>(got);
    }
    return file;
}

namespace {

std::string TemporaryName(const std::filesystem::path& target) {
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
        if (!part.empty()) pending.push_back({const_cast<std::uint8_t*>(part.data()), part.size()});
    }
    std::size_t first = 0;
    while (first < pending.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pending.size() - first, IOV_MAX));
        ssize_t written = ::writev(fd, pending.data() + first, count);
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

void WriteFileAtomically(const std::string& path,
                         const std::vector<std::span<const std::uint8_t>>& parts) {
    const auto fail = [&path](int error) {
        throw IoError("Berkas " + path + " tidak dapat disimpan: " + Reason(error));
    };
    if (path.empty()) fail(ENOENT);
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (!target.has_filename()) fail(EISDIR);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (folder / TemporaryName(target)).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) fail(errno);
    }
    if (fd < 0) fail(EEXIST);
    FileDescriptor file(fd);

    int error = 0;
    struct stat existing {};
    // A replaced file keeps its permissions.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(file.get(), existing.st_mode & 07777);
    }
    if (!WriteParts(file.get(), parts) || ::fsync(file.get()) != 0) error = errno;
    if (file.close() != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(error);
    }
    // Make the rename itself durable; a failure here leaves a complete file.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace lumora::bmp
