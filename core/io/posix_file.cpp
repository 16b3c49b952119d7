/*
 * Wraps the POSIX calls the program needs: descriptors that close themselves, reads that retry
 * interrupted and short calls, exclusive creation, and saves that write a flushed temporary file
 * beside the target and then rename it into place. A save runs WriteFileAtomically or
 * WriteNewFileAtomically, then ResolveTarget or NameTaken, then TemporaryCopy, which creates the
 * file, registers it in the shared guardSlots table through TemporaryFileGuard, writes it and
 * fsyncs it, and ends with a rename and a folder fsync. The signal handler only removes registered
 * files once InstallFileSignalHandling has run. Every thrown failure is an IoError worded by
 * DescribeErrno or by a fixed reason.
 */
#include "core/io/posix_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "core/errors.h"

namespace lumora::posix {

// Maps an errno value to the closing phrase of an error sentence. Some errors share a phrase
// (EACCES and EPERM, EMFILE and ENFILE). Any value not listed falls back to its number, so 1234
// becomes "galat sistem nomor 1234".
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
        case ELOOP: return "tautan simbolik berputar atau terlalu banyak tautan bersambung";
        case EBUSY: return "nama itu sedang dipakai oleh sistem";
        case ETXTBSY: return "berkas sedang dijalankan sebagai program";
        case EXDEV: return "berkas tidak dapat dipindahkan ke sistem berkas lain";
        case ENOTEMPTY: return "folder tidak kosong";
        case EMLINK: return "terlalu banyak tautan ke berkas itu";
        case EMFILE:
        case ENFILE: return "terlalu banyak berkas yang sedang terbuka";
        case ENOMEM: return "memori tidak cukup";
        case EINVAL: return "nama atau operasi itu tidak sah untuk sistem berkas ini";
        case ENOTSUP: return "sistem berkas tidak mendukung operasi ini";
        case ENOSYS: return "sistem tidak mendukung operasi ini";
        case ENXIO:
        case ENODEV: return "perangkat tidak ada";
        case EOVERFLOW: return "berkas terlalu besar untuk dibaca";
        case EAGAIN: return "sumber daya sementara tidak tersedia";
        case EINTR: return "terputus oleh sinyal";
        case EPIPE: return "saluran tujuan sudah ditutup";
        case ESPIPE: return "tujuan tidak dapat diatur posisinya (bukan berkas biasa)";
        case EBADF: return "berkas tidak terbuka dengan benar";
        case ESTALE: return "berkas jaringan tidak berlaku lagi";
        case ETIMEDOUT: return "waktu habis saat menghubungi perangkat";
        case ECONNRESET:
        case ENOTCONN: return "sambungan ke tempat penyimpanan terputus";
        default: return "galat sistem nomor " + std::to_string(error);
    }
}

// Leaves `other` at -1, so its destructor closes nothing and the descriptor is closed exactly
// once.
FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The self-move check keeps the descriptor from being closed and then taken back. An error from
// closing the old descriptor is dropped here.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { close(); }

// std::exchange marks the handle empty before the system close, so a second call returns 0 without
// closing again, even after a failure.
int FileHandle::close() noexcept {
    if (fd_ < 0) return 0;
    // After EINTR the descriptor is gone on Linux; it is not a write error.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) return errno;
    return 0;
}

// `type` stays 0 when opening failed, but opened() is checked as well, so a failed open never
// counts as a regular file or a folder.
bool ReadableFile::regular() const noexcept { return opened() && S_ISREG(type); }

bool ReadableFile::folder() const noexcept { return opened() && S_ISDIR(type); }

ReadableFile OpenForReading(const std::string& path) {
    ReadableFile file;
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    file.handle = FileHandle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    // open failing leaves the handle invalid and errno set by open. An fstat failure leaves errno
    // set by fstat, and resetting the handle closes that descriptor.
    if (!file.handle.valid() || ::fstat(file.handle.get(), &info) != 0) {
        file.error = errno;
        file.handle = FileHandle();
        return file;
    }
    file.type = info.st_mode & S_IFMT;
    // A negative st_size is recorded as 0.
    file.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return file;
}

// Each pread asks at offset + got, so a resumed read continues where the short one stopped. A
// return of 0 means end of file and ends the loop with fewer bytes.
std::size_t ReadAt(const FileHandle& file, std::uint8_t* into, std::size_t bytes, std::uint64_t offset,
                   const std::string& path) {
    std::size_t got = 0;
    // One read normally takes everything; loop for the rare short read.
    while (got < bytes) {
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
    // Works on a copy, because the entries are advanced past filled bytes, and the caller's parts
    // must stay as given.
    std::vector<iovec> left(parts.begin(), parts.end());
    std::size_t next = 0;
    std::size_t got = 0;
    while (next < left.size()) {
        // One call takes at most IOV_MAX entries. The loop sends the rest on later rounds.
        const int count = static_cast<int>(std::min<std::size_t>(left.size() - next, IOV_MAX));
        const ssize_t n = ::preadv(file.get(), left.data() + next, count, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IoError("Berkas " + path + " tidak dapat dibaca: " + DescribeErrno(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        // Step past the parts this read filled, and into the one it filled in part.
        auto done = static_cast<std::size_t>(n);
        while (next < left.size() && done >= left[next].iov_len) done -= left[next++].iov_len;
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
    // The buffer has the length fstat reported, and ReadAt's count is not used. If the file
    // shrinks, the missing tail stays zero. If it grows, bytes past that length are not read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size), 0);
    ReadAt(file.handle, bytes.data(), bytes.size(), 0, path);
    return bytes;
}

std::int64_t RegularFileLength(const std::string& path) {
    const ReadableFile file = OpenForReading(path);
    return file.regular() ? static_cast<std::int64_t>(file.size) : -1;
}

// lstat does not follow a link, so a dangling link still counts as taken.
bool NameTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void RemoveQuietly(const std::string& path) noexcept { ::unlink(path.c_str()); }

std::optional<NewFile> NewFile::Create(const std::string& path, unsigned mode) {
    // O_EXCL makes creation fail with EEXIST when the name exists, a link included. The process
    // umask still clears bits of `mode`.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return NewFile(FileHandle(fd), path);
    if (errno == EEXIST) return std::nullopt;
    throw IoError("Berkas " + path + " tidak dapat dibuat: " + DescribeErrno(errno));
}

void NewFile::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked. The span is advanced by what was written until
        // nothing is left.
        const ssize_t written = ::write(handle_.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw IoError("Berkas " + path_ + " tidak dapat ditulis: " + DescribeErrno(errno));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void NewFile::Close() {
    // Errors the file system reports only on close, such as a deferred write failure, surface here
    // as an IoError.
    if (const int error = handle_.close()) {
        throw IoError("Berkas " + path_ + " tidak dapat ditutup: " + DescribeErrno(error));
    }
}

namespace {

// Temporary files of a save in progress, for the signal handler. Plain
// storage and lock-free states: the handler may only read these. A slot is
// claimed by one thread at a time (Free to Claimed), its path written, then
// published (Ready); the handler removes Ready ones only. Enough slots for
// every worker of a batch saving at once.
enum SlotState : int { kFree, kClaimed, kReady };
// A fixed table, so the signal handler reads only static storage and allocates nothing.
constexpr int kGuardSlots = 64;
struct GuardSlot {
    std::atomic<int> state{kFree};
    // The path is copied in with its terminating zero, so unlink can take it as is.
    char path[PATH_MAX] = {};
};
GuardSlot guardSlots[kGuardSlots];

extern "C" void RemoveTemporaryFilesAndEnd(int signal) {
    for (GuardSlot& slot : guardSlots) {
        // Only kReady slots are used. A kClaimed slot may have a half-copied path. unlink, signal
        // and raise are async-signal-safe calls.
        if (slot.state.load() == kReady) ::unlink(slot.path);
    }
    // End the way the signal would have ended the process.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A short fixed prefix and a random suffix: the temporary name stays 16
// bytes, so every target name the file system accepts can be saved.
std::string TemporaryName() {
    // 36 symbols drawn 8 times give 36^8 names. Together with the 8-byte ".lumora-" prefix that
    // makes 16 bytes.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One per thread: saves on worker threads draw without sharing a state.
    thread_local std::mt19937_64 draw{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string name = ".lumora-";
    for (int i = 0; i < 8; ++i) name += kLetters[draw() % (sizeof kLetters - 1)];
    return name;
}

// Writes every part, resuming after short writes, in batches of IOV_MAX.
bool WriteParts(int fd, const ByteParts& parts) {
    std::vector<iovec> pending;
    pending.reserve(parts.size());
    for (const auto& part : parts) {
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

// FailSave words the reason from an errno. RefuseSave takes a fixed reason for cases no errno
// describes.
[[noreturn]] void FailSave(const std::string& path, int error) {
    throw IoError("Berkas " + path + " tidak dapat disimpan: " + DescribeErrno(error));
}

[[noreturn]] void RefuseSave(const std::string& path, const std::string& why) {
    throw IoError("Berkas " + path + " tidak disimpan: " + why);
}

// The file a save replaces: `path` itself, or the file a link there names.
// Anything but a regular file or a missing name is refused.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    // lstat checks the name itself, so a link is seen as a link and not as its target.
    if (::lstat(path.c_str(), &info) != 0) {
        // A missing name is a new file; a missing folder shows when the
        // temporary file is created.
        if (errno == ENOENT) return path;
        FailSave(path, errno);
    }
    std::string target = path;
    if (S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        // realpath follows the whole chain of links. A loop fails with ELOOP and is reported
        // through FailSave.
        if (::realpath(path.c_str(), resolved) == nullptr) {
            if (errno == ENOENT) RefuseSave(path, "tautan simbolik itu menunjuk ke berkas yang tidak ada");
            FailSave(path, errno);
        }
        target = resolved;
        // The resolved file is checked again, so the folder and regular-file tests below apply to
        // what the link names.
        if (::stat(target.c_str(), &info) != 0) FailSave(path, errno);
    }
    if (S_ISDIR(info.st_mode)) FailSave(path, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        RefuseSave(path, "nama itu bukan berkas biasa (perangkat, FIFO atau soket) dan tidak ditimpa");
    }
    return target;
}

// A complete, flushed temporary copy of the parts in `folder`, removed again
// on failure and by an interrupting signal while the object lives.
class TemporaryCopy {
public:
    TemporaryCopy(const std::filesystem::path& folder, const ByteParts& parts, const std::string& reportedPath,
                  std::optional<mode_t> mode) {
        FileHandle file;
        // Up to 100 random names are tried. Only EEXIST leads to another name. Any other open
        // error ends the save at once.
        for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
            path_ = (folder / TemporaryName()).string();
            file = FileHandle(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!file.valid() && errno != EEXIST) FailSave(reportedPath, errno);
        }
        if (!file.valid()) FailSave(reportedPath, EEXIST);
        // Registered only after creation, so the signal handler never removes a name this process
        // did not create.
        guard_.emplace(path_);
        int error = 0;
        // The copy takes the replaced file's permission bits. Without a mode it keeps 0666 less
        // the umask. A failed fchmod is not reported.
        if (mode) ::fchmod(file.get(), *mode);
        // fsync before the rename, so the name never points at data that is not yet on disk. The
        // first errno from writing or syncing is kept, and a close error counts only when nothing
        // failed earlier.
        if (!WriteParts(file.get(), parts) || ::fsync(file.get()) != 0) error = errno;
        if (const int closeError = file.close(); closeError != 0 && error == 0) error = closeError;
        if (error != 0) {
            ::unlink(path_.c_str());
            FailSave(reportedPath, error);
        }
    }
    ~TemporaryCopy() {
        // Runs before guard_ is destroyed, so the slot stays kReady until the file is gone.
        if (!renamed_) ::unlink(path_.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    const std::string& path() const { return path_; }
    // Call only after a successful rename. Otherwise the destructor would delete the file under
    // its new name's old temporary path.
    void renamed() { renamed_ = true; }

private:
    std::string path_;
    // Optional because the guard can only be built once path_ holds the name that was actually
    // created.
    std::optional<TemporaryFileGuard> guard_;
    bool renamed_ = false;
};

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    // A bare "photo.png" gives ".", and "/data/photo.png" gives "/data". The temporary file goes
    // there, so the rename stays inside one file system.
    return target.has_parent_path() ? target.parent_path() : ".";
}

// Makes a rename durable; a failure here leaves a complete file.
void SyncFolder(const std::filesystem::path& folder) {
    const FileHandle directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure is ignored, because the renamed file is already complete in place.
    if (directory.valid()) ::fsync(directory.get());
}

// Moves `from` to `to` unless `to` exists. Returns 0, EEXIST or another errno.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE fails with EEXIST when `to` exists, so the check and the move are one step.
    // The three errnos listed are what a file system or kernel without the flag returns.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system without the flag: a hard link also refuses a taken name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const ByteParts& parts) {
    // An empty path is reported with the missing-file wording.
    if (path.empty()) FailSave(path, ENOENT);
    const std::string target = ResolveTarget(path);
    const std::filesystem::path folder = FolderOf(target);
    // A replaced file keeps its permissions.
    struct stat existing {};
    std::optional<mode_t> mode;
    // Taken from the resolved target. A missing target leaves `mode` empty, and the copy keeps its
    // creation bits.
    if (::stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

    TemporaryCopy copy(folder, parts, path, mode);
    // rename replaces the target in one step. If it fails, the copy's destructor removes the
    // temporary file and the target is unchanged.
    if (::rename(copy.path().c_str(), target.c_str()) != 0) FailSave(path, errno);
    copy.renamed();
    SyncFolder(folder);
}

bool WriteNewFileAtomically(const std::string& path, const ByteParts& parts) {
    if (path.empty()) FailSave(path, ENOENT);
    // An early answer without writing. A name that appears later is still caught by
    // RenameWithoutReplacing returning EEXIST, and then `copy` removes its file on return.
    if (NameTaken(path)) return false;
    const std::filesystem::path folder = FolderOf(path);
    TemporaryCopy copy(folder, parts, path, std::nullopt);
    const int error = RenameWithoutReplacing(copy.path(), path);
    if (error == EEXIST) return false;
    if (error != 0) FailSave(path, error);
    copy.renamed();
    SyncFolder(folder);
    return true;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    // lstat records the link itself, matching how RemoveIfUnchanged later compares the name.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uint64_t>(info.st_size)};
}

bool RemoveIfUnchanged(const std::string& path, const FileIdentity& identity) noexcept {
    const std::optional<FileIdentity> now = IdentityOf(path);
    // Unlinks only when device, inode and size all still match. A name reused by another file, or
    // one whose size changed, is left alone.
    return now && *now == identity && ::unlink(path.c_str()) == 0;
}

void InstallFileSignalHandling() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A signal the parent chose to ignore stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

TemporaryFileGuard::TemporaryFileGuard(const std::string& path) noexcept {
    // The path must fit with its terminating zero. A longer one, or a full table, leaves slot_ at
    // -1 and the file unguarded.
    if (path.size() >= PATH_MAX) return;
    for (int i = 0; i < kGuardSlots; ++i) {
        GuardSlot& slot = guardSlots[i];
        int expected = kFree;
        // compare_exchange lets only one thread move a free slot to kClaimed.
        if (!slot.state.compare_exchange_strong(expected, kClaimed)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        // Set to kReady only after the copy, so the handler never reads a partly written path.
        slot.state.store(kReady);
        slot_ = i;
        return;
    }
}

TemporaryFileGuard::~TemporaryFileGuard() {
    // Back to kFree, so the handler skips the slot and another guard can claim it.
    if (slot_ >= 0) guardSlots[slot_].state.store(kFree);
}

}  // namespace lumora::posix
