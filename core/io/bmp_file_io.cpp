/*
 * Opens a bitmap file, refuses what cannot be one and reads it whole in one read. OpenBitmapFile
 * refuses from the open result and stat size, then reads a head; ReadWholeFile passes that head to
 * an optional check before ReadOpenedFile allocates the full buffer.
 */
#include "core/io/bmp_file_io.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/errors.h"
#include "core/io/posix_file.h"

namespace lumora::bmp {

namespace {

// Reads through posix::ReadAt, whose failures become load errors.
std::size_t Read(const posix::FileHandle& file, std::uint8_t* into, std::size_t bytes, std::uint64_t offset,
                 const std::string& path) {
    // Read errors become LoadError, so every failure here is a load error.
    try {
        return posix::ReadAt(file, into, bytes, offset, path);
    } catch (const IoError& e) {
        throw LoadError(e.what());
    }
}

}  // namespace

OpenedBitmap OpenBitmapFile(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes) {
    OpenedBitmap opened{posix::OpenForReading(path), {}, 0};
    const posix::ReadableFile& file = opened.file;
    if (!file.opened()) {
        if (file.error == ENOENT) ThrowLoad(path, "tidak ditemukan");
        if (file.error == EACCES || file.error == EPERM) {
            ThrowLoad(path, "tidak boleh dibaca (" + posix::DescribeErrno(file.error) + ")");
        }
        ThrowLoad(path, "tidak dapat dibuka: " + posix::DescribeErrno(file.error));
    }
    // Tested before regular(), which a folder also fails, so that a folder gets its own message.
    if (file.folder()) ThrowLoad(path, "adalah sebuah folder, bukan berkas bitmap");
    if (!file.regular()) ThrowLoad(path, "bukan berkas biasa, tidak dapat dibaca sebagai bitmap");
    if (file.size == 0) ThrowLoad(path, "kosong");
    // Both refusals use the stat size, before any buffer exists.
    if (file.size > maxBytes) ThrowLoad(path, "terlalu besar untuk sebuah bitmap");
    opened.head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, headBytes)));
    const std::size_t got = Read(file.handle, opened.head.data(), opened.head.size(), 0, path);
    // A file that shrank meanwhile is checked as the bytes it still has.
    opened.size = got < opened.head.size() ? got : file.size;
    // Example: a 10-byte file with 54 head bytes asked for gets a 10-byte head; if only 6 arrive,
    // size becomes 6 and the head shrinks to 6.
    opened.head.resize(got);
    return opened;
}

FileBytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes,
                        const HeadCheck& check) {
    // Without a check no head is read at all.
    const OpenedBitmap opened = OpenBitmapFile(path, maxBytes, check ? headBytes : 0);
    if (check) check(opened.head, opened.size);
    return ReadOpenedFile(opened, path);
}

FileBytes ReadOpenedFile(const OpenedBitmap& opened, const std::string& path) {
    // The buffer is sized from the stat size, not opened.size; bytes() exposes only the bytes
    // actually read.
    FileBytes bytes{PixelBuffer(static_cast<std::size_t>(opened.file.size)), 0};
    // A file that shrank while being read is seen by the decoder as cut short.
    bytes.size = Read(opened.file.handle, bytes.buffer.data(), bytes.buffer.size(), 0, path);
    return bytes;
}

}  // namespace lumora::bmp
