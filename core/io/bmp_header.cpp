/*
 * Validates the headers of a BMP file and turns them into a BmpLayout before any pixel storage
 * exists. ReadBmpLayout reads the raw fields, checks that the kind of file is supported, takes the
 * colour masks (which can move the palette start), checks the pixel offset, copies the palette and
 * finally checks row sizes against the decoded-size cap and the data the file holds. Each refusal
 * throws LoadError naming the file; a head too short for the check throws RangeError instead.
 */
#include "core/io/bmp_header.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/io/bmp.h"
#include "core/io/bmp_format.h"
#include "core/errors.h"

namespace lumora::bmp {

namespace {

// Compressed data may describe far more pixels than it holds bytes, but a
// short stream that claims a huge image is refused before the raster is
// allocated. Real run-length files stay well below this ratio.
constexpr std::uint64_t kMaxRleExpansion = 1024;
// A floor for the expansion check: a run-length stream, however short, may describe up to 16 MiB
// of decoded pixels.
constexpr std::uint64_t kRleAlwaysAllowed = std::uint64_t{16} << 20;

[[noreturn]] void Refuse(const std::string& name, const std::string& fault) {
    throw LoadError("Berkas " + name + ": " + fault);
}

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

// Shifting out the trailing zeros puts the run at bit 0, and a run of ones plus one shares no bit
// with it: 0x0F0 gives 0xF and 0xF & 0x10 is 0, while 0x050 gives 0x5 and 0x5 & 0x6 is 4, so it is
// refused. Callers pass only nonzero masks.
bool IsContiguous(std::uint32_t mask) {
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

void CheckMasks(const ChannelMasks& m, unsigned bitsPerPixel, const std::string& name) {
    if (m.red == 0 || m.green == 0 || m.blue == 0) Refuse(name, "mask warna bernilai nol");
    const std::uint32_t all = m.red | m.green | m.blue | m.alpha;
    if (bitsPerPixel == 16 && (all >> 16) != 0) Refuse(name, "mask warna melewati lebar piksel 16 bit");
    // Adding the masks equals OR-ing them only when no bit is shared: red 0x0F0, green 0x0F0, blue
    // 0x00F sum to 0x1EF but OR to 0x0FF. The sum is 64-bit so that it cannot wrap.
    const std::uint64_t separate = std::uint64_t{m.red} + m.green + m.blue + m.alpha;
    if (separate != all) Refuse(name, "mask warna saling tumpang tindih");
    for (std::uint32_t mask : {m.red, m.green, m.blue, m.alpha}) {
        if (mask != 0 && !IsContiguous(mask)) Refuse(name, "mask warna tidak bersambung");
    }
}

PixelFormat FormatFor(unsigned bitsPerPixel, const ChannelMasks& m) {
    switch (bitsPerPixel) {
        case 1: return PixelFormat::Bit1;
        case 4: return PixelFormat::Bit4;
        case 8: return PixelFormat::Bit8;
        case 16:
            // Only the exact 5-5-5 red, green and blue masks give Bit15, whatever the alpha mask;
            // other 16-bit masks give Bit16.
            return m.red == kRed555 && m.green == kGreen555 && m.blue == kBlue555 ? PixelFormat::Bit15
                                                                                  : PixelFormat::Bit16;
        case 24: return PixelFormat::Bit24;
        // CheckFormat runs first, so the depth is one of the six accepted and this default only
        // takes 32.
        default: return PixelFormat::Bit32;
    }
}

bool IsRunLength(std::uint32_t compression) { return compression == kRle8 || compression == kRle4; }

std::string CompressionName(std::uint32_t compression) {
    switch (compression) {
        case kRle8: return "RLE8";
        case kRle4: return "RLE4";
        default: return std::to_string(compression);
    }
}

// The header fields as the file holds them, before any of them is trusted.
struct RawHeader {
    std::uint32_t headerBytes = 0;
    bool core = false;  // the 12-byte OS/2 1.x header
    // 64-bit so that both the unsigned 16-bit core sizes and the signed 32-bit ones fit, and
    // negating a height cannot overflow.
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned planes = 0;
    unsigned bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    std::uint64_t pixelOffset = 0;
};

// The signature, the header size and the fields of the headers, which lie
// within the file.
RawHeader ReadHeaders(const std::uint8_t* start, std::uint64_t fileBytes, const std::string& name) {
    if (fileBytes < 2 || start[file_header::kSignature] != 'B' || start[file_header::kSignature + 1] != 'M') {
        throw LoadError("Berkas " + name + " bukan berkas bitmap (tanda BM tidak ada)");
    }
    if (fileBytes < kFileHeaderBytes + 4) Refuse(name, "header berkas terpotong");
    RawHeader header;
    const std::uint8_t* const info = start + kFileHeaderBytes;
    header.headerBytes = GetU32(info + info_header::kHeaderSize);
    if (!IsKnownHeaderSize(header.headerBytes)) {
        Refuse(name, "ukuran header " + std::to_string(header.headerBytes) + " bita tidak dikenal");
    }
    if (kFileHeaderBytes + header.headerBytes > fileBytes) Refuse(name, "header citra terpotong");

    header.core = header.headerBytes == kCoreHeader;
    // Core sizes are unsigned 16-bit, so a core file is never top-down; headers below 40 bytes
    // keep kRgb and no colour count.
    if (header.core) {
        header.width = GetU16(info + core_header::kWidth);
        header.height = GetU16(info + core_header::kHeight);
        header.planes = GetU16(info + core_header::kPlanes);
        header.bits = GetU16(info + core_header::kBitCount);
    } else {
        header.width = GetI32(info + info_header::kWidth);
        header.height = GetI32(info + info_header::kHeight);
        header.planes = GetU16(info + info_header::kPlanes);
        header.bits = GetU16(info + info_header::kBitCount);
        if (header.headerBytes >= kInfoHeader) {
            header.compression = GetU32(info + info_header::kCompression);
            header.coloursUsed = GetU32(info + info_header::kColoursUsed);
        }
    }
    header.pixelOffset = GetU32(start + file_header::kPixelOffset);
    return header;
}

// Planes, sizes, compression and bit depth: the kinds of file the decoder
// handles.
void CheckFormat(const RawHeader& h, const std::string& name) {
    if (h.planes != 1) Refuse(name, "jumlah bidang warna harus 1, tertulis " + std::to_string(h.planes));
    if (h.width <= 0) Refuse(name, "ukuran citra tidak sah (lebar " + std::to_string(h.width) + ")");
    // INT32_MIN is refused because its magnitude does not fit the int32 height of BmpLayout.
    if (h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min()) {
        Refuse(name, "ukuran citra tidak sah (tinggi " + std::to_string(h.height) + ")");
    }

    const bool os2 = h.headerBytes == kOs2Header;
    // The 64-byte OS/2 header reuses codes 3 and 4, so they are refused for it first; after the
    // later checks only codes 0 to 3 pass, which also refuses code 6.
    if (os2 && h.compression == kOs2Huffman1D) Refuse(name, "pemampatan Huffman 1D tidak didukung");
    if (os2 && h.compression == kOs2Rle24) Refuse(name, "pemampatan RLE24 tidak didukung");
    if (h.compression == kJpeg) Refuse(name, "citra JPEG di dalam berkas BMP tidak didukung");
    if (h.compression == kPng) Refuse(name, "citra PNG di dalam berkas BMP tidak didukung");
    if (h.compression > kBitfields) {
        Refuse(name, "jenis pemampatan " + std::to_string(h.compression) + " tidak didukung");
    }
    const unsigned bits = h.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        Refuse(name, "kedalaman warna " + std::to_string(bits) + " bit tidak didukung");
    }
    if ((h.compression == kRle8 && bits != 8) || (h.compression == kRle4 && bits != 4) ||
        (h.compression == kBitfields && bits != 16 && bits != 32)) {
        Refuse(name, "pemampatan " + CompressionName(h.compression) + " tidak cocok dengan kedalaman warna " +
                         std::to_string(bits) + " bit");
    }
    if (IsRunLength(h.compression) && h.height < 0) {
        Refuse(name, "data RLE tidak boleh tersimpan dari baris atas ke bawah (tinggi negatif)");
    }
}

// The colour masks of 16- and 32-bit pixels: read from the file for
// BITFIELDS, the defaults otherwise. Moves `paletteStart` past masks that
// follow a 40-byte header.
ChannelMasks ReadMasks(const std::uint8_t* start, std::uint64_t fileBytes, const RawHeader& h,
                       std::uint64_t& paletteStart, const std::string& name) {
    if (h.compression == kBitfields) {
        const std::uint8_t* const info = start + kFileHeaderBytes;
        // Only after a 40-byte header do the masks lie outside it, as 12 extra bytes the palette
        // must start after; the bound is checked before they are read. Alpha is read only from
        // headers of 56 bytes or more.
        if (h.headerBytes == kInfoHeader) {
            paletteStart += kInfoHeaderMaskBytes;
            if (paletteStart > fileBytes) Refuse(name, "mask warna terpotong");
        }
        const ChannelMasks masks{GetU32(info + info_header::kRedMask), GetU32(info + info_header::kGreenMask),
                                 GetU32(info + info_header::kBlueMask),
                                 h.headerBytes >= kV3Header ? GetU32(info + info_header::kAlphaMask) : 0};
        CheckMasks(masks, h.bits, name);
        return masks;
    }
    if (h.bits == 16) return {kRed555, kGreen555, kBlue555, 0};
    if (h.bits == 32) return {kRed888, kGreen888, kBlue888, 0};
    return {};
}

// The pixel data starts inside the file and after the headers and masks.
void CheckPixelOffset(const RawHeader& h, std::uint64_t fileBytes, std::uint64_t paletteStart,
                      const std::string& name) {
    // Together these keep pixelOffset - paletteStart and fileBytes - pixelOffset from wrapping and
    // leave at least one byte of pixel data.
    if (h.pixelOffset >= fileBytes) Refuse(name, "posisi data piksel di luar berkas");
    if (h.pixelOffset < paletteStart) Refuse(name, "posisi data piksel menimpa header");
}

// The palette of 1-, 4- and 8-bit files: the entries the file claims, at most
// 2^bits, as far as they fit before the pixel data (which lies inside the file).
std::vector<PaletteEntry> ReadPalette(const std::uint8_t* start, const RawHeader& h, std::uint64_t paletteStart,
                                      const std::string& name) {
    if (h.bits > 8) return {};
    const std::uint32_t most = 1u << h.bits;
    if (h.coloursUsed > most) {
        Refuse(name, "jumlah warna palet tidak sah (" + std::to_string(h.coloursUsed) + " untuk " +
                         std::to_string(h.bits) + " bit)");
    }
    const unsigned entryBytes = h.core ? kCorePaletteEntryBytes : kPaletteEntryBytes;
    // Room counts whole entries between palette start and pixel data. Example: 8 bits, colour
    // count 0, 40-byte header, offset 1078: room is (1078 - 54) / 4 = 256, so 256 entries; with
    // offset 118 only 16.
    const std::uint64_t room = (h.pixelOffset - paletteStart) / entryBytes;
    const std::uint64_t count = std::min<std::uint64_t>(h.coloursUsed ? h.coloursUsed : most, room);
    if (count == 0) Refuse(name, "palet warna tidak ada");
    std::vector<PaletteEntry> palette(count);
    const std::uint8_t* entry = start + paletteStart;
    for (PaletteEntry& colour : palette) {
        // The first three bytes are copied in file order; the fourth, when present, is not kept.
        colour = {entry[0], entry[1], entry[2], 0};
        entry += entryBytes;
    }
    return palette;
}

// Row sizes, the cap on decoded pixels, and enough data in the file for them.
void SetAndCheckSizes(BmpLayout& layout, std::uint64_t fileBytes, const std::string& name) {
    // rowBytes is the packed decoded row, storedRowBytes the row padded to 32 bits: width 5 at 4
    // bits gives 3 and 4 bytes, width 3 at 24 bits gives 9 and 12.
    layout.rowBytes = (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 7) / 8;
    layout.storedRowBytes = StoredRowBytes(static_cast<std::uint64_t>(layout.width), layout.bitsPerPixel);
    // With width and height at most 2^31 - 1 and at most 4 bytes a pixel, this product stays below
    // 2^64.
    const std::uint64_t decodedBytes = layout.rowBytes * static_cast<std::uint64_t>(layout.height);
    if (decodedBytes > kMaxPixelBytes) {
        Refuse(name, "ukuran citra terlalu besar (" + std::to_string(layout.width) + " x " +
                         std::to_string(layout.height) + " piksel melebihi batas " +
                         std::to_string(kMaxPixelBytes >> 20) + " MiB)");
    }
    const std::uint64_t dataBytes = fileBytes - layout.pixelOffset;
    if (IsRunLength(layout.compression)) {
        // A stream may expand 1024 times or up to the 16 MiB floor, whichever is more: 100 bytes
        // of data may describe 16 MiB of pixels, 1 MiB of data up to 1 GiB.
        if (decodedBytes > std::max(kRleAlwaysAllowed, dataBytes * kMaxRleExpansion)) {
            Refuse(name, "data RLE terlalu pendek untuk ukuran citra");
        }
    } else {
        // The last row may lack its padding.
        const std::uint64_t needed =
            layout.storedRowBytes * static_cast<std::uint64_t>(layout.height - 1) + layout.rowBytes;
        if (needed > dataBytes) Refuse(name, "data piksel terpotong");
    }
}

}  // namespace

BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file, const std::string& name) {
    return ReadBmpLayout(file, file.size(), name);
}

BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file, std::uint64_t fileBytes, const std::string& name) {
    // The span must hold the first kLayoutBytes bytes, or the whole file when it is shorter;
    // anything less is a caller error, hence RangeError rather than LoadError.
    if (file.size() < std::min<std::uint64_t>(fileBytes, kLayoutBytes)) {
        throw RangeError("Pemeriksaan header " + name + " membutuhkan awal berkas yang lebih panjang");
    }
    const std::uint8_t* const start = file.data();
    const RawHeader header = ReadHeaders(start, fileBytes, name);
    CheckFormat(header, name);

    BmpLayout layout;
    layout.width = static_cast<std::int32_t>(header.width);
    layout.topDown = header.height < 0;
    layout.height = static_cast<std::int32_t>(header.height < 0 ? -header.height : header.height);
    layout.bitsPerPixel = header.bits;
    layout.compression = header.compression;
    // The order matters: ReadMasks may move paletteStart, CheckPixelOffset needs it, ReadPalette
    // relies on that check for its room, and SetAndCheckSizes needs pixelOffset.
    std::uint64_t paletteStart = kFileHeaderBytes + header.headerBytes;
    layout.masks = ReadMasks(start, fileBytes, header, paletteStart, name);
    layout.format = FormatFor(header.bits, layout.masks);
    CheckPixelOffset(header, fileBytes, paletteStart, name);
    layout.pixelOffset = header.pixelOffset;
    layout.palette = ReadPalette(start, header, paletteStart, name);
    SetAndCheckSizes(layout, fileBytes, name);
    return layout;
}

}  // namespace lumora::bmp
