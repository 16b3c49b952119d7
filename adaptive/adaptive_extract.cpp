#include "adaptive/adaptive_extract.h"

#include <vector>

#include "core/block_grid.h"
#include "core/block_sums.h"
#include "core/errors.h"
#include "core/keyed_generator.h"

namespace lumora {

namespace {

std::string Describe(const Raster& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", " +
           std::to_string(image.bitsPerPixel()) + " bit";
}

// Both images must have the routine's pixel format and the same shape: the
// blocks are read at the same rows and bytes of both.
void RequirePair(const Raster& source, const Raster& marked, PixelFormat format, const char* routine) {
    if (source.pixelFormat() != format || marked.pixelFormat() != format) {
        throw RangeError(std::string(routine) + " hanya untuk citra " + std::to_string(BitsPerPixel(format)) +
                         " bit (citra sumber " + Describe(source) + ", citra ber-watermark " + Describe(marked) +
                         ")");
    }
    if (source.width() != marked.width() || source.height() != marked.height()) {
        throw RangeError("Citra sumber (" + Describe(source) + ") dan citra ber-watermark (" + Describe(marked) +
                         ") harus berukuran sama");
    }
}

std::string ExtractAdaptive(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                            std::string_view blockPassword, std::int32_t count, ChannelLayout layout) {
    const BlockGrid grid = BlockGrid::For(source.width(), source.height(), BlockSize);
    const larik flags = SelectBlocks(blockPassword, grid.capacity, count);
    // Both means divide their sum by the same B^2: comparing the sums compares them exactly.
    const std::vector<std::uint32_t> walked = HandledPositions(grid, Walk::RowFirst, flags);
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : walked) handled[i] = 1;
    const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
    std::string raw;
    raw.reserve(walked.size());
    for (const std::uint32_t i : walked) raw.push_back(larger[i] != 0 ? '1' : '0');
    return UnscrambleBits(raw, watermarkPassword);
}

}  // namespace

std::string ExtractAdaptive8(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                             std::string_view blockPassword, std::int32_t count) {
    RequirePair(source, marked, PixelFormat::Bit8, "Ekstraksi adaptif 8 bit");
    return ExtractAdaptive(source, marked, watermarkPassword, blockPassword, count,
                           LayoutFor(source, 'b' /* ignored for 8-bit */));
}

std::string ExtractAdaptive24(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                              std::string_view blockPassword, std::int32_t count, char channel) {
    RequirePair(source, marked, PixelFormat::Bit24, "Ekstraksi adaptif 24 bit");
    return ExtractAdaptive(source, marked, watermarkPassword, blockPassword, count, LayoutFor(source, channel));
}

}  // namespace lumora
