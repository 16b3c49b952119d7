// The program's one way to the file system: descriptors that close
// themselves, reading a regular file without ever waiting on a pipe or a
// device, creating a file that did not exist, replacing a file atomically, and
// one Indonesian wording for each system error.
//
// Every failure that is thrown is an IoError whose text names the file and
// says what went wrong, in the words of DescribeErrno.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumora::posix {

// The reason for a failed system call, as the end of an Indonesian sentence
// ("Berkas x tidak dapat disimpan: " + reason). Each error has one wording.
std::string DescribeErrno(int error);

// Owns one open descriptor and closes it when destroyed.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    // Closes now and returns 0 or the errno: a deferred write error shows here.
    int close() noexcept;

private:
    int fd_ = -1;
};

// A file opened for reading, with what open and fstat said about it.
struct ReadableFile {
    FileHandle handle;
    int error = 0;    // errno of open or fstat; 0 when both succeeded
    mode_t type = 0;  // the S_IFMT bits of the opened file
    std::uint64_t size = 0;

    bool opened() const noexcept { return error == 0; }
    bool regular() const noexcept;
    bool folder() const noexcept;
};

// Opens for reading without waiting for a FIFO's writer and without taking a
// terminal as the controlling one. Never throws.
ReadableFile OpenForReading(const std::string& path);

// Reads up to `bytes` bytes from `offset`, resuming after short reads, and
// returns how many were read: fewer only when the file ended first. Throws
// IoError naming `path` when a read fails.
std::size_t ReadAt(const FileHandle& file, std::uint8_t* into, std::size_t bytes, std::uint64_t offset,
                   const std::string& path);

// Reads into the parts in turn from `offset`, as one preadv, resuming after
// short reads, and returns how many bytes were read: fewer than the parts
// hold only when the file ended first. Throws IoError naming `path` when a
// read fails. The parts are left as they were given.
std::size_t ReadScattered(const FileHandle& file, std::span<const iovec> parts, std::uint64_t offset,
                          const std::string& path);

// The contents of a regular file. Returns nothing when it cannot be opened or
// is not a regular file (a folder, a device, a pipe). Bytes that vanish while
// reading (a file shrinking meanwhile) stay zero. Throws IoError when reading
// fails part way.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path);

// Length of a regular file in bytes, -1 when it cannot be opened or is not a
// regular file.
std::int64_t RegularFileLength(const std::string& path);

// Whether anything (a file, a folder, a dangling link) has this name.
bool NameTaken(const std::string& path);

// Removes a file this process created; a failure is ignored, since the caller
// is already reporting the error that made the file useless.
void RemoveQuietly(const std::string& path) noexcept;

// A file this process has just created and holds open for writing.
class NewFile {
public:
    // Creates `path` with O_CREAT | O_EXCL and the given permission bits.
    // Returns nothing when the name is taken (by anything, a dangling link
    // included); throws IoError naming the file for any other failure.
    static std::optional<NewFile> Create(const std::string& path, unsigned mode);

    const std::string& path() const noexcept { return path_; }
    // Writes all bytes. Throws IoError naming the file.
    void Write(std::span<const std::uint8_t> bytes);
    // Closes the file, reporting a failed flush. Throws IoError.
    void Close();

private:
    NewFile(FileHandle handle, std::string path) : handle_(std::move(handle)), path_(std::move(path)) {}
    FileHandle handle_;
    std::string path_;
};

using ByteParts = std::vector<std::span<const std::uint8_t>>;

// Writes the concatenated parts to a temporary file with a short random name
// in the target's folder, flushes it to disk and renames it over the target,
// which keeps its permission bits. Only a regular file or a missing name is
// replaced: a folder, a device, a FIFO or a socket is refused. A symbolic link
// is followed to the regular file it names, which is replaced in its own
// folder; a link to nothing, or a loop, is refused. On any failure the
// temporary file is removed, the target is untouched and an IoError names the
// file and the reason.
void WriteFileAtomically(const std::string& path, const ByteParts& parts);

// The same write for a name that must not exist yet: returns false, writing
// nothing, when anything has that name (also when it appears while the file
// is written), so no existing file is ever replaced.
bool WriteNewFileAtomically(const std::string& path, const ByteParts& parts);

// Device, inode and size of a file as written, so that it can be told apart
// later from another file put under the same name.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` itself (a link is not followed);
// nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Removes `path` only while it is still the file recorded in `identity`.
// Returns whether it was removed.
bool RemoveIfUnchanged(const std::string& path, const FileIdentity& identity) noexcept;

// Process-wide signal settings for a program that writes files: a write past
// the file size limit fails with EFBIG (so the usual cleanup runs) instead of
// killing the process, and SIGINT, SIGTERM and SIGHUP remove the temporary
// file of a save in progress before ending the process as they would have.
void InstallFileSignalHandling();

// Registers a file this process is writing and removes again as a whole, so
// that an interrupting signal removes it too; the registration ends with the
// object. Safe from any thread; beyond 64 files registered at once, a further
// one is written unguarded.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(const std::string& path) noexcept;
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

private:
    int slot_ = -1;
};

}  // namespace lumora::posix
