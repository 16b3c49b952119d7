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
    int error = 0;         // errno of open or fstat; 0 when both succeeded
    mode_t type = 0;       // the S_IFMT bits of the opened file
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

// Writes the concatenated parts to a uniquely named temporary file in the
// target's folder, flushes it to disk and renames it over the target, which
// keeps its permission bits. On any failure the temporary file is removed,
// the target is untouched and an IoError names the file and the reason.
void WriteFileAtomically(const std::string& path, const std::vector<std::span<const std::uint8_t>>& parts);

}  // namespace lumora::posix
