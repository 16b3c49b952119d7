/*
 * Turns the first bytes of a BMP file into a BmpLayout: size, row order, bit depth, compression,
 * channel masks, pixel format, palette, row sizes and the pixel data offset. Each fault ends in
 * LoadError through Refuse, or RangeError when the caller passes too short a prefix. One overload
 * takes the whole file. The other takes a prefix plus the true file size, so the header can be
 * checked before the whole file is read. The checks run in order: header size before fields, masks
 * before format, pixel offset before the palette room is measured.
 */
#include "core/bmp_header.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/bmp.h"
#include "core/bmp_format.h"
#include "core/errors.h"

namespace lumora::bmp {

namespace {

// Compressed data may describe far more pixels than it holds bytes, but a
// short stream that claims a huge image is refused before the raster is
// allocated. Real run-length files stay well below this ratio.
constexpr std::uint64_t kMaxRleExpansion = 1024;
// Decoded size accepted for any RLE stream, however short; a 100-byte stream may still describe 16
// MiB, though 100 x 1024 is only 102400.
constexpr std::uint64_t kRleAlwaysAllowed = std::uint64_t{16} << 20;

[[noreturn]] void Refuse(const std::string& name, const std::string& fault) {
    throw LoadError("Berkas " + name + ": " + fault);
}

// Every size read later inside the DIB header is below the known size chosen here, so the field
// reads stay inside the checked header.
bool IsKnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case kCoreHeader:
        case kOs2ShortHeader:
        case kInfoHeader:
        case kV2Header:
        case kV3Header:
        case kOs2Header:
        case kV4Header:
        case kV5Header: return true;
        default: return false;
    }
}

// Called only with a nonzero mask. After shifting off the trailing zeros, a single run of ones
// plus one shares no bit with itself: 0x03E0 gives 0x1F, and 0x1F & 0x20 is 0. 0x5 gives 0x5 &
// 0x6, which is 4, so it is refused.
bool IsContiguous(std::uint32_t mask) {
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// The alpha mask may be zero; the colour masks may not. The sum is taken in 64 bits so it cannot
// wrap. It equals the OR only when no bit belongs to two masks: 0xF800 and 0x0800 sum to 0x10000
// but OR to 0xF800.
void CheckMasks(const ChannelMasks& m, unsigned bitsPerPixel, const std::string& name) {
    if (m.red == 0 || m.green == 0 || m.blue == 0) Refuse(name, "mask warna bernilai nol");
    const std::uint32_t all = m.red | m.green | m.blue | m.alpha;
    if (bitsPerPixel == 16 && (all >> 16) != 0) Refuse(name, "mask warna melewati lebar piksel 16 bit");
    const std::uint64_t separate = std::uint64_t{m.red} + m.green + m.blue + m.alpha;
    if (separate != all) Refuse(name, "mask warna saling tumpang tindih");
    for (std::uint32_t mask : {m.red, m.green, m.blue, m.alpha}) {
        if (mask != 0 && !IsContiguous(mask)) Refuse(name, "mask warna tidak bersambung");
    }
}

// Only the exact 5-5-5 masks give Bit15; any other 16-bit masks give Bit16. The default covers 32
// bits, the one depth left after validation.
PixelFormat FormatFor(unsigned bitsPerPixel, const ChannelMasks& m) {
    switch (bitsPerPixel) {
        case 1: return PixelFormat::Bit1;
        case 4: return PixelFormat::Bit4;
        case 8: return PixelFormat::Bit8;
        case 16:
            return m.red == kRed555 && m.green == kGreen555 && m.blue == kBlue555 ? PixelFormat::Bit15
                                                                                  : PixelFormat::Bit16;
        case 24: return PixelFormat::Bit24;
        default: return PixelFormat::Bit32;
    }
}

std::string CompressionName(std::uint32_t compression) {
    switch (compression) {
        case kRle8: return "RLE8";
        case kRle4: return "RLE4";
        default: return std::to_string(compression);
    }
}

}  // namespace

BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file, const std::string& name) {
    return ReadBmpLayout(file, file.size(), name);
}

// The prefix must reach kLayoutBytes, or the whole file when it is shorter; anything less breaks
// the caller's contract rather than marking the file as bad.
BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file, std::uint64_t fileBytes, const std::string& name) {
    if (file.size() < std::min<std::uint64_t>(fileBytes, kLayoutBytes)) {
        throw RangeError("Pemeriksaan header " + name + " membutuhkan awal berkas yang lebih panjang");
    }
    if (fileBytes < 2 || file[0] != 'B' || file[1] != 'M') {
        throw LoadError("Berkas " + name + " bukan berkas bitmap (tanda BM tidak ada)");
    }
    // The 4-byte DIB header size field must follow the 14-byte file header.
    if (fileBytes < kFileHeaderBytes + 4) Refuse(name, "header berkas terpotong");
    const std::uint8_t* const start = file.data();
    const std::uint32_t headerBytes = GetU32(start + kFileHeaderBytes);
    if (!IsKnownHeaderSize(headerBytes)) {
        Refuse(name, "ukuran header " + std::to_string(headerBytes) + " bita tidak dikenal");
    }
    if (kFileHeaderBytes + headerBytes > fileBytes) Refuse(name, "header citra terpotong");

    const std::uint8_t* const info = start + kFileHeaderBytes;
    const bool core = headerBytes == kCoreHeader;
    std::int64_t width, height;
    unsigned planes, bits;
    std::uint32_t compression = kRgb, coloursUsed = 0;
    // The 12-byte core header holds unsigned 16-bit sizes. The others hold signed 32-bit ones. A
    // 16-byte OS/2 header ends before the compression field, so it stays kRgb with no colour
    // count.
    if (core) {
        width = GetU16(info + 4);
        height = GetU16(info + 6);
        planes = GetU16(info + 8);
        bits = GetU16(info + 10);
    } else {
        width = GetI32(info + 4);
        height = GetI32(info + 8);
        planes = GetU16(info + 12);
        bits = GetU16(info + 14);
        if (headerBytes >= kInfoHeader) {
            compression = GetU32(info + 16);
            coloursUsed = GetU32(info + 32);
        }
    }

    if (planes != 1) Refuse(name, "jumlah bidang warna harus 1, tertulis " + std::to_string(planes));
    if (width <= 0) Refuse(name, "ukuran citra tidak sah (lebar " + std::to_string(width) + ")");
    // The int32 minimum has no positive int32 counterpart, so its magnitude could not be stored in
    // layout.height.
    if (height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
        Refuse(name, "ukuran citra tidak sah (tinggi " + std::to_string(height) + ")");
    }

    // The 64-byte OS/2 header gives codes 3 and 4 other meanings, so they are refused by name
    // before the generic checks.
    if (headerBytes == kOs2Header && compression == 3) Refuse(name, "pemampatan Huffman 1D tidak didukung");
    if (headerBytes == kOs2Header && compression == 4) Refuse(name, "pemampatan RLE24 tidak didukung");
    if (compression == kJpeg) Refuse(name, "citra JPEG di dalam berkas BMP tidak didukung");
    if (compression == kPng) Refuse(name, "citra PNG di dalam berkas BMP tidak didukung");
    // Codes above 3 are refused, kAlphaBitfields included.
    if (compression > kBitfields) {
        Refuse(name, "jenis pemampatan " + std::to_string(compression) + " tidak didukung");
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        Refuse(name, "kedalaman warna " + std::to_string(bits) + " bit tidak didukung");
    }
    if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4) ||
        (compression == kBitfields && bits != 16 && bits != 32)) {
        Refuse(name, "pemampatan " + CompressionName(compression) + " tidak cocok dengan kedalaman warna " +
                         std::to_string(bits) + " bit");
    }

    BmpLayout layout;
    layout.width = static_cast<std::int32_t>(width);
    layout.topDown = height < 0;
    layout.height = static_cast<std::int32_t>(height < 0 ? -height : height);
    layout.bitsPerPixel = bits;
    layout.compression = compression;
    const bool runLength = compression == kRle8 || compression == kRle4;
    // RLE data is only accepted bottom-up.
    if (runLength && layout.topDown) {
        Refuse(name, "data RLE tidak boleh tersimpan dari baris atas ke bawah (tinggi negatif)");
    }

    // Masks follow a 40-byte header, or belong to the larger ones.
    std::uint64_t paletteStart = kFileHeaderBytes + headerBytes;
    // A 40-byte header has its three masks in the 12 bytes after it, which moves the palette
    // start. Larger headers hold them at the same offset. Only headers of 56 bytes or more carry
    // alpha.
    if (compression == kBitfields) {
        const std::uint8_t* masks = info + kInfoHeader;
        if (headerBytes == kInfoHeader) {
            paletteStart += 12;
            if (paletteStart > fileBytes) Refuse(name, "mask warna terpotong");
        }
        layout.masks = {GetU32(masks), GetU32(masks + 4), GetU32(masks + 8),
                        headerBytes >= kV3Header ? GetU32(masks + 12) : 0};
        CheckMasks(layout.masks, bits, name);
    } else if (bits == 16) {
        layout.masks = {kRed555, kGreen555, kBlue555, 0};
    } else if (bits == 32) {
        layout.masks = {kRed888, kGreen888, kBlue888, 0};
    }
    layout.format = FormatFor(bits, layout.masks);

    // The pixel offset lies inside the file and past the header, the masks and the palette start,
    // so the palette room below cannot be negative.
    layout.pixelOffset = GetU32(start + 10);
    if (layout.pixelOffset >= fileBytes) Refuse(name, "posisi data piksel di luar berkas");
    if (layout.pixelOffset < paletteStart) Refuse(name, "posisi data piksel menimpa header");

    // The palette ends where the pixel data starts, which lies inside the file.
    if (bits <= 8) {
        // A count of zero means the full 2^bits entries. The count is also limited to the entries
        // that fit before the pixel data. For example, 8 bits, a 40-byte header and offset 1078
        // give (1078 - 54) / 4 = 256 entries.
        const std::uint32_t most = 1u << bits;
        if (coloursUsed > most) {
            Refuse(name, "jumlah warna palet tidak sah (" + std::to_string(coloursUsed) + " untuk " +
                             std::to_string(bits) + " bit)");
        }
        const unsigned entryBytes = core ? 3 : 4;
        const std::uint64_t room = (layout.pixelOffset - paletteStart) / entryBytes;
        const std::uint64_t count = std::min<std::uint64_t>(coloursUsed ? coloursUsed : most, room);
        if (count == 0) Refuse(name, "palet warna tidak ada");
        layout.palette.resize(count);
        const std::uint8_t* entry = start + paletteStart;
        for (PaletteEntry& colour : layout.palette) {
            // The first three bytes are copied in file order; a fourth byte, if present, is
            // replaced by 0.
            colour = {entry[0], entry[1], entry[2], 0};
            entry += entryBytes;
        }
    }

    // rowBytes holds the pixel bits rounded to bytes, and storedRowBytes rounds them to 4 bytes. A
    // width of 3 at 4 bits gives 2 and 4.
    layout.rowBytes = (static_cast<std::uint64_t>(layout.width) * bits + 7) / 8;
    layout.storedRowBytes = StoredRowBytes(static_cast<std::uint64_t>(layout.width), bits);
    const std::uint64_t decodedBytes = layout.rowBytes * static_cast<std::uint64_t>(layout.height);
    if (decodedBytes > kMaxPixelBytes) {
        Refuse(name, "ukuran citra terlalu besar (" + std::to_string(layout.width) + " x " +
                         std::to_string(layout.height) + " piksel melebihi batas " +
                         std::to_string(kMaxPixelBytes >> 20) + " MiB)");
    }
    // This cannot underflow, because pixelOffset is below fileBytes.
    const std::uint64_t dataBytes = fileBytes - layout.pixelOffset;
    if (runLength) {
        // The limit is the larger of 16 MiB and 1024 times the stream length: a 64 KiB stream
        // allows 64 MiB.
        if (decodedBytes > std::max(kRleAlwaysAllowed, dataBytes * kMaxRleExpansion)) {
            Refuse(name, "data RLE terlalu pendek untuk ukuran citra");
        }
    } else {
        // The last row may lack its padding.
        const std::uint64_t needed =
            layout.storedRowBytes * static_cast<std::uint64_t>(layout.height - 1) + layout.rowBytes;
        // For example, 24-bit, width 3 and height 2 need 12 + 9 = 21 bytes.
        if (needed > dataBytes) Refuse(name, "data piksel terpotong");
    }
    return layout;
}

}  // namespace lumora::bmp
