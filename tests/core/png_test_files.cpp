/*
 * Builds byte-exact PNG and JPEG files for tests. MakePng writes the PNG signature and a fixed
 * chunk order, and AppendChunk frames each chunk using the big-endian writer Put32. The IDAT
 * payload is compressed by Deflate, and the IHDR bytes usually come from Ihdr. MakeJpeg hands raw
 * pixels to the TurboJPEG compressor and copies its output into a Bytes vector. Failures in zlib
 * or TurboJPEG surface as std::runtime_error.
 */
#include "tests/core/png_test_files.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace lumora::testing {

namespace {

// Writes v most significant byte first, as PNG lengths and CRCs need: 13 becomes 00 00 00 0D.
void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

void AppendChunk(Bytes& file, const char type[4], const Bytes& data, bool badCrc) {
    Put32(file, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and data but not the length, so it starts here, after the length;
    // exactly four characters of type are read.
    const std::size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    uLong crc = crc32(0, file.data() + start, static_cast<uInt>(file.size() - start));
    // Flipping the lowest bit yields a CRC that no longer matches the chunk.
    if (badCrc) crc ^= 1;
    Put32(file, static_cast<std::uint32_t>(crc));
}

Bytes Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colorType,
           std::uint8_t interlace) {
    Bytes data;
    Put32(data, width);
    Put32(data, height);
    // Compression and filter method stay 0; these five bytes after the two 32-bit sizes make up
    // the 13 IHDR bytes.
    data.insert(data.end(), {depth, colorType, 0, 0, interlace});
    return data;
}

Bytes Deflate(const Bytes& raw) {
    // compressBound gives the worst-case size, so the buffer can't be too small; it is shrunk to
    // the real length afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

Bytes MakePng(const Bytes& ihdr, const Bytes& raw, const std::vector<std::pair<std::string, Bytes>>& extra) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(file, "IHDR", ihdr);
    for (const auto& [type, data] : extra) AppendChunk(file, type.c_str(), data);
    AppendChunk(file, "IDAT", Deflate(raw));
    AppendChunk(file, "IEND", {});
    return file;
}

Bytes MakeJpeg(const Bytes& pixels, int width, int height, int channels, int quality, bool progressive) {
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Any channel count other than 1 or 3 is taken as CMYK; the pitch width * channels assumes
    // rows with no padding.
    const int format = channels == 1 ? TJPF_GRAY : channels == 3 ? TJPF_BGR : TJPF_CMYK;
    const int subsampling = channels == 1 ? TJSAMP_GRAY : TJSAMP_420;
    const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
    const int status = tjCompress2(handle, pixels.data(), width, width * channels, height, format, &jpeg, &size,
                                   subsampling, quality, flags);
    // The handle is released before the status is checked, and the output buffer is freed on both
    // paths.
    tjDestroy(handle);
    if (status != 0) {
        tjFree(jpeg);
        throw std::runtime_error("tjCompress2 failed");
    }
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    return out;
}

}  // namespace lumora::testing
