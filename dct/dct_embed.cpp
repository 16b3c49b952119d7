#include "dct/dct_embed.h"

#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/keyed_generator.h"
#include "dct/block_dct.h"
#include "dct/block_embedding.h"
#include "dct/dct_embed_detail.h"
#include "dct/fast_block.h"

namespace lumora {

namespace detail {

void EmbedDct(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
              std::int32_t count, ChannelLayout layout, DctArithmetic arithmetic) {
    const int b = CheckedBlockSize();
    if (count > 0 && bits.size() < static_cast<std::size_t>(count)) {
        throw RangeError("Bit watermark (" + std::to_string(bits.size()) + ") lebih sedikit dari jumlah blok (" +
                         std::to_string(count) + ")");
    }
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);

    std::optional<FastBlockEmbedder> embedder;
    if (arithmetic == DctArithmetic::Fast && FastBlockEmbedder::Supports(b)) embedder.emplace(b, strength);

    std::vector<std::int32_t> pixels(static_cast<std::size_t>(b) * b);
    std::vector<std::int64_t> values(pixels.size());
    std::size_t k = 0;
    ForEachHandledBlock(grid, Walk::ColumnFirst, flags, [&](BlockPos pos) {
        const char bit = bits[k++];
        ReadBlock(image, pos, b, layout, pixels.data());
        if (embedder) {
            embedder->embed(pixels.data(), bit, values.data());
        } else {
            EmbedBlockLiteral(b, pixels.data(), strength, bit, values.data());
        }
        WriteBlock(image, pos, b, layout, values.data());
    });
}

}  // namespace detail

namespace {

void RequireFormat(const Raster& image, PixelFormat format, const char* routine) {
    if (image.pixelFormat() != format) {
        throw RangeError(std::string(routine) + " hanya menerima citra " +
                         (format == PixelFormat::Bit8 ? "8 bit" : "24 bit"));
    }
}

}  // namespace

void EmbedDct8(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
               std::int32_t count) {
    RequireFormat(image, PixelFormat::Bit8, "EmbedDct8");
    detail::EmbedDct(image, strength, bits, password, count, LayoutFor(image, 'b'), detail::DctArithmetic::Fast);
}

void EmbedDct24(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
                std::int32_t count, char channel) {
    RequireFormat(image, PixelFormat::Bit24, "EmbedDct24");
    detail::EmbedDct(image, strength, bits, password, count, LayoutFor(image, channel),
                     detail::DctArithmetic::Fast);
}

}  // namespace lumora
