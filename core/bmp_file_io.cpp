#include "core/bmp_file_io.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/errors.h"
#include "core/posix_file.h"

namespace lumora::bmp {

namespace {

[[noreturn]] void ThrowLoad(const std::string& path, const std::string& fault) {
    throw LoadError("Berkas " + path + " " + fault);
}

// Reads through posix::ReadAt, whose failures become load errors.
std::size_t Read(const posix::FileHandle& file, std::uint8_t* into, std::size_t bytes, std::uint64_t offset,
                 const std::string& path) {
    try {
        return posix::ReadAt(file, into, bytes, offset, path);
    } catch (const IoError& e) {
        throw LoadError(e.what());
    }
}

}  // namespace

namespace {

// Opens the file and refuses anything but a regular, non-empty file of at
// most maxBytes.
posix::ReadableFile OpenBitmapFile(const std::string& path, std::uint64_t maxBytes) {
    posix::ReadableFile file = posix::OpenForReading(path);
    if (!file.opened()) {
        if (file.error == ENOENT) ThrowLoad(path, "tidak ditemukan");
        if (file.error == EACCES || file.error == EPERM) {
            ThrowLoad(path, "tidak boleh dibaca (" + posix::DescribeErrno(file.error) + ")");
        }
        ThrowLoad(path, "tidak dapat dibuka: " + posix::DescribeErrno(file.error));
    }
    if (file.folder()) ThrowLoad(path, "adalah sebuah folder, bukan berkas bitmap");
    if (!file.regular()) ThrowLoad(path, "bukan berkas biasa, tidak dapat dibaca sebagai bitmap");
    if (file.size == 0) ThrowLoad(path, "kosong");
    if (file.size > maxBytes) ThrowLoad(path, "terlalu besar untuk sebuah bitmap");
    return file;
}

FileHead ReadHead(const posix::ReadableFile& file, std::size_t headBytes, const std::string& path) {
    FileHead head;
    head.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, headBytes)));
    const std::size_t got = Read(file.handle, head.bytes.data(), head.bytes.size(), 0, path);
    // A file that shrank meanwhile is seen as the bytes it still has.
    head.fileBytes = got < head.bytes.size() ? got : file.size;
    head.bytes.resize(got);
    return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes) {
    return ReadHead(OpenBitmapFile(path, maxBytes), headBytes, path);
}

FileBytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes,
                        const HeadCheck& check) {
    const posix::ReadableFile file = OpenBitmapFile(path, maxBytes);
    if (check) {
        const FileHead head = ReadHead(file, headBytes, path);
        check(head.bytes, head.fileBytes);
    }
    FileBytes bytes{PixelBuffer(static_cast<std::size_t>(file.size)), 0};
    // A file that shrank while being read is seen by the decoder as cut short.
    bytes.size = Read(file.handle, bytes.buffer.data(), bytes.buffer.size(), 0, path);
    return bytes;
}

}  // namespace lumora::bmp
