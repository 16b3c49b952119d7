// The file work of a lumora-cli command with no watermarking: the floor a
// whole command is measured against (bench/whole_command.py).
//
//   io_floor embed HOST.bmp OUT.bmp [--durable]
//                                     read HOST with one read into fresh
//                                     memory, deep-copy its pixels, write the
//                                     copy as a BMP and compute the PSNR of the two;
//                                     with --durable, fsync the copy before closing
//                                     it, as lumora-cli does with every file it saves
//   io_floor extract A.bmp B.bmp [--durable OUT BYTES]
//                                     read both files the same way and make
//                                     one pass over both; with --durable, also
//                                     write BYTES bytes (the decoded payload's
//                                     size) to OUT and fsync them, as lumora-cli
//                                     saves the payload it decodes
//
// The BMP is taken as it is stored (header, palette, then the pixel rows);
// nothing is validated, since only trusted bench inputs are read. Memory comes
// from PixelBuffer, as a raster's does (huge-page aligned), so the floor pays
// no page faults the commands can avoid.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/pixel_buffer.h"

namespace {

using lumora::PixelBuffer;

struct File {
    PixelBuffer bytes;
    std::size_t size = 0;
    std::size_t pixelOffset = 0;
};

[[noreturn]] void Fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

File ReadWhole(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail(path);
    File file;
    file.size = static_cast<std::size_t>(info.st_size);
    // Fresh memory: its page faults are part of the floor.
    file.bytes = PixelBuffer(file.size);
    if (::read(fd, file.bytes.data(), file.size) != static_cast<ssize_t>(file.size)) Fail(path);
    ::close(fd);
    if (file.size < 14) Fail(std::string(path) + ": too short");
    std::uint32_t offset = 0;
    std::memcpy(&offset, file.bytes.data() + 10, 4);
    file.pixelOffset = offset <= file.size ? offset : file.size;
    return file;
}

int Embed(const char* hostPath, const char* outPath, bool durable) {
    const File host = ReadWhole(hostPath);
    const std::size_t pixels = host.size - host.pixelOffset;
    PixelBuffer copy(pixels);
    std::memcpy(copy.data(), host.bytes.data() + host.pixelOffset, pixels);

    const int fd = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(outPath);
    iovec parts[2] = {{const_cast<std::uint8_t*>(host.bytes.data()), host.pixelOffset}, {copy.data(), pixels}};
    if (::writev(fd, parts, 2) != static_cast<ssize_t>(host.size)) Fail(outPath);
    if (durable && ::fsync(fd) != 0) Fail(outPath);
    if (::close(fd) != 0) Fail(outPath);

    const std::uint8_t* a = host.bytes.data() + host.pixelOffset;
    const std::uint8_t* b = copy.data();
    std::uint64_t squares = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const int d = int{a[i]} - int{b[i]};
        squares += static_cast<std::uint64_t>(d * d);
    }
    const double mse = pixels > 0 ? static_cast<double>(squares) / static_cast<double>(pixels) : 0;
    std::printf("%g\n", mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY);
    return 0;
}

// A new file of `bytes` bytes, fsynced before it is closed.
void WriteDurably(const char* path, std::size_t bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path);
    const std::string content(bytes, 'A');
    if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) Fail(path);
    if (::fsync(fd) != 0 || ::close(fd) != 0) Fail(path);
}

int Extract(const char* aPath, const char* bPath, const char* outPath, std::size_t outBytes) {
    const File a = ReadWhole(aPath);
    const File b = ReadWhole(bPath);
    const std::size_t n = std::min(a.size - a.pixelOffset, b.size - b.pixelOffset);
    const std::uint8_t* x = a.bytes.data() + a.pixelOffset;
    const std::uint8_t* y = b.bytes.data() + b.pixelOffset;
    std::uint64_t larger = 0;
    for (std::size_t i = 0; i < n; ++i) larger += x[i] > y[i];
    std::printf("%llu\n", static_cast<unsigned long long>(larger));
    if (outPath != nullptr) WriteDurably(outPath, outBytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "embed") == 0) return Embed(argv[2], argv[3], false);
    if (argc == 5 && std::strcmp(argv[1], "embed") == 0 && std::strcmp(argv[4], "--durable") == 0) {
        return Embed(argv[2], argv[3], true);
    }
    if (argc == 4 && std::strcmp(argv[1], "extract") == 0) return Extract(argv[2], argv[3], nullptr, 0);
    if (argc == 7 && std::strcmp(argv[1], "extract") == 0 && std::strcmp(argv[4], "--durable") == 0) {
        return Extract(argv[2], argv[3], argv[5], static_cast<std::size_t>(std::strtoull(argv[6], nullptr, 10)));
    }
    std::fprintf(stderr, "usage: io_floor embed HOST.bmp OUT.bmp [--durable] | io_floor extract A.bmp B.bmp [--durable OUT BYTES]\n");
    return 2;
}
