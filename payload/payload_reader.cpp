#include "payload/payload_reader.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/io/posix_file.h"
#include "payload/payload_kind.h"

namespace lumora {
namespace {

using BitChars = std::array<char, 8>;

// The eight characters of every byte value, most significant bit first.
constexpr std::array<BitChars, 256> MakeByteBits() {
    std::array<BitChars, 256> table{};
    for (int value = 0; value < 256; ++value)
        for (int bit = 0; bit < 8; ++bit) table[value][bit] = ((value >> (7 - bit)) & 1) ? '1' : '0';
    return table;
}
constexpr std::array<BitChars, 256> kByteBits = MakeByteBits();

char Bit(bool one) { return one ? '1' : '0'; }

}  // namespace

std::string TextPayloadBits(std::string_view bytes) {
    std::string bits(bytes.size() * 8, '0');
    char* out = bits.data();
    for (const char byte : bytes) {
        std::memcpy(out, kByteBits[static_cast<std::uint8_t>(byte)].data(), 8);
        out += 8;
    }
    return bits;
}

std::string BitmapPayloadBits(const Raster& payload) {
    const std::int32_t width = payload.width();
    std::string bits;
    bits.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(payload.height()));
    for (std::int32_t y = 0; y < payload.height(); ++y) {
        const auto row = payload.row(y);
        switch (payload.pixelFormat()) {
            case PixelFormat::Bit8: {
                // Round(index / 256) with ties to even is 1 exactly above 128.
                // A palette file of fewer bits (read widened to 8-bit indices)
                // follows the rule of its own depth: 1 for index 1 at one bit,
                // Round(index / 2^bits) above that.
                const int stored = payload.metadata().paletteBits;
                const int above = stored == 1 ? 0 : stored > 1 && stored < 8 ? 1 << (stored - 1) : 128;
                for (std::int32_t x = 0; x < width; ++x) bits += Bit(row[x] > above);
                break;
            }
            case PixelFormat::Bit4:
                // Round(index / 16), the same rule: 1 exactly above 8.
                for (std::int32_t x = 0; x < width; ++x) {
                    const int index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
                    bits += Bit(index > 8);
                }
                break;
            case PixelFormat::Bit1:
                for (std::int32_t x = 0; x < width; ++x) bits += Bit((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case PixelFormat::Bit15:
            case PixelFormat::Bit16:
            case PixelFormat::Bit24:
            case PixelFormat::Bit32:
                // The first W bytes of the row, whatever the bytes per pixel.
                for (std::int32_t x = 0; x < width; ++x) bits += Bit(row[x] != 0);
                break;
            case PixelFormat::Device: throw RangeError("Format piksel citra watermark tidak dikenal");
        }
    }
    return bits;
}

namespace {

// A bitmap payload, refused from its header when it has more pixels than any
// image could carry bits.
LoadedImage LoadPayloadBitmap(const std::string& fileName) {
    return LoadImageFile(fileName, [&fileName](std::int32_t width, std::int32_t height) {
        if (std::uint64_t(width) * std::uint64_t(height) > kMaxBitmapPayloadBits) {
            throw LoadError("Berkas " + fileName + " terlalu besar untuk dijadikan watermark citra (" +
                            std::to_string(width) + " x " + std::to_string(height) + " piksel, batas " +
                            std::to_string(kMaxBitmapPayloadBits) + " bit)");
        }
    });
}

[[noreturn]] void RefuseLongText(const std::string& fileName) {
    throw LoadError("Berkas " + fileName + " terlalu besar untuk dijadikan watermark teks (batas " +
                    std::to_string(kMaxTextPayloadBytes >> 20) + " MiB)");
}

// The file's size as the record holds it: 32 bits. Nothing reads the size,
// so a longer file is recorded as the largest value rather than wrapping to a
// negative one.
std::int32_t RecordedSize(std::int64_t length) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
}

// A PNG logo is decoded to a PNG again; every other picture to a BMP.
void DescribeBitmap(const LoadedImage& loaded, InfoWM& info) {
    const Raster& payload = loaded.raster;
    info.Ext = loaded.format == ImageFormat::Png ? "png" : "bmp";
    info.Width = payload.width();
    info.Height = payload.height();
    info.PixelFormat = payload.pixelFormat();
}

void DescribeOther(const std::string& fileName, InfoWM& info) {
    if (IsTeks(fileName)) info.Ext = "txt";
    info.Width = 0;
    info.Height = 0;
}

}  // namespace

std::optional<std::string> ReadTextPayloadFile(const std::string& fileName) {
    // One open for the check and the read, so the file checked is the file read.
    const posix::ReadableFile file = posix::OpenForReading(fileName);
    if (!file.regular()) return std::nullopt;
    if (file.size > kMaxTextPayloadBytes) RefuseLongText(fileName);
    std::string bytes(static_cast<std::size_t>(file.size), '\0');
    // Bytes that vanish while reading (a file shrinking meanwhile) stay zero.
    posix::ReadAt(file.handle, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), 0, fileName);
    return bytes;
}

void WatermarkToBits(const std::string& fileName, std::string& bits) {
    if (IsCitra(fileName)) {
        bits = BitmapPayloadBits(LoadPayloadBitmap(fileName).raster);
    } else if (IsTeks(fileName)) {
        const auto bytes = ReadTextPayloadFile(fileName);
        bits = bytes ? TextPayloadBits(*bytes) : std::string();
    }
}

void ReadWatermarkInfo(const std::string& fileName, InfoWM& info) {
    InfoWM updated = info;
    updated.Size = RecordedSize(posix::RegularFileLength(fileName));
    if (IsCitra(fileName)) {
        DescribeBitmap(LoadPayloadBitmap(fileName), updated);
    } else {
        DescribeOther(fileName, updated);
    }
    info = updated;
}

void ReadPayloadFile(const std::string& fileName, std::string& bits, InfoWM& info) {
    InfoWM updated = info;
    updated.Size = RecordedSize(posix::RegularFileLength(fileName));
    if (IsCitra(fileName)) {
        const LoadedImage payload = LoadPayloadBitmap(fileName);
        std::string newBits = BitmapPayloadBits(payload.raster);
        DescribeBitmap(payload, updated);
        bits = std::move(newBits);
    } else {
        if (IsTeks(fileName)) {
            const auto bytes = ReadTextPayloadFile(fileName);
            bits = bytes ? TextPayloadBits(*bytes) : std::string();
        }
        DescribeOther(fileName, updated);
    }
    info = updated;
}

std::uint64_t PayloadBitCount(const std::string& fileName) {
    if (IsCitra(fileName)) {
        const BitmapShape size = ReadImageShape(fileName).shape;
        return std::uint64_t(size.width) * std::uint64_t(size.height);
    }
    if (IsTeks(fileName)) {
        const std::int64_t length = posix::RegularFileLength(fileName);
        if (length > static_cast<std::int64_t>(kMaxTextPayloadBytes)) RefuseLongText(fileName);
        return length > 0 ? std::uint64_t(length) * 8 : 0;
    }
    return 0;
}

}  // namespace lumora
