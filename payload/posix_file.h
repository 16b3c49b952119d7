// Small file helpers of the payload unit: exclusive creation (so that no
// existing file is ever truncated), whole-file reading that treats anything
// but a regular file as unopenable, and Indonesian texts for system errors.
// Internal to payload/.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumora::payload_detail {

// The reason for a failed system call, in Indonesian.
std::string DescribeErrno(int err);

// A file this process has just created and holds open for writing.
class ExclusiveFile {
public:
    // Creates `path` with O_CREAT | O_EXCL and the given permission bits.
    // Returns nothing when the name is taken (by anything, a dangling link
    // included); throws IoError naming the file for any other failure.
    static std::optional<ExclusiveFile> Create(const std::string& path, unsigned mode);

    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&&) = delete;
    ~ExclusiveFile();

    const std::string& path() const noexcept { return path_; }
    // Writes all bytes. Throws IoError naming the file.
    void Write(std::span<const std::uint8_t> bytes);
    // Closes the file, reporting a failed flush. Throws IoError.
    void Close();

private:
    ExclusiveFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::string path_;
};

// Removes a file this process created; a failure is ignored, since the caller
// is already reporting the error that made the file useless.
void RemoveQuietly(const std::string& path) noexcept;

// The contents of a regular file. Returns nothing when it cannot be opened or
// is not a regular file (a folder, a device, a pipe). Throws IoError when
// reading fails part way.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Length of a regular file in bytes, -1 when it cannot be opened.
std::int64_t FileLength(const std::string& path);

// Whether anything (a file, a folder, a dangling link) has this name.
bool NameTaken(const std::string& path);

}  // namespace lumora::payload_detail
