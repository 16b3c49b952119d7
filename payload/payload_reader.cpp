#include "payload/payload_reader.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "core/bmp.h"
#include "core/errors.h"
#include "payload/payload_kind.h"
#include "core/posix_file.h"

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
            case PixelFormat::Bit8:
                // Round(index / 256) with ties to even is 1 exactly above 128.
                for (std::int32_t x = 0; x < width; ++x) bits += Bit(row[x] > 128);
                break;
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
            case PixelFormat::Device:
                throw RangeError("Format piksel citra watermark tidak dikenal");
        }
    }
    return bits;
}

void WatermarkToBits(const std::string& fileName, std::string& bits) {
    if (IsCitra(fileName)) {
        bits = BitmapPayloadBits(LoadBitmap(fileName));
    } else if (IsTeks(fileName)) {
        if (posix::RegularFileLength(fileName) > static_cast<std::int64_t>(kMaxTextPayloadBytes)) {
            throw LoadError("Berkas " + fileName + " terlalu besar untuk dijadikan watermark teks (batas " +
                            std::to_string(kMaxTextPayloadBytes >> 20) + " MiB)");
        }
        const auto bytes = posix::ReadRegularFile(fileName);
        bits = bytes ? TextPayloadBits({reinterpret_cast<const char*>(bytes->data()), bytes->size()})
                     : std::string();
    }
}

void ReadWatermarkInfo(const std::string& fileName, InfoWM& info) {
    InfoWM updated = info;
    const std::int64_t length = posix::RegularFileLength(fileName);
    // The record holds 32 bits; nothing reads the size, so a longer file is
    // recorded as the largest value rather than wrapping to a negative one.
    updated.Size = static_cast<std::int32_t>(
        std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
    if (IsCitra(fileName)) {
        const Raster payload = LoadBitmap(fileName);
        updated.Ext = "bmp";
        updated.Width = payload.width();
        updated.Height = payload.height();
        updated.PixelFormat = payload.pixelFormat();
    } else {
        if (IsTeks(fileName)) updated.Ext = "txt";
        updated.Width = 0;
        updated.Height = 0;
    }
    info = updated;
}

}  // namespace lumora
