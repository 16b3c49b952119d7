#include "pipeline/encode.h"

#include <string>

#include "adaptive/adaptive_embed.h"
#include "core/block_grid.h"
#include "core/keyed_generator.h"
#include "dct/dct_embed.h"

namespace lumora {

Raster EncodeWatermark(const Raster& host, std::string_view bits, const MethodSettings& settings) {
    if (bits.empty()) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);
    const auto length = static_cast<std::int64_t>(bits.size());

    BlockSize = settings.block;
    const BlockGrid grid = BlockGrid::For(host.width(), host.height(), BlockSize);
    if (length > grid.capacity) throw Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge);
    const auto count = static_cast<std::int32_t>(length);

    const PixelFormat format = host.pixelFormat();
    if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) {
        throw Refusal(RefusalKind::UnsupportedFormat, kMsgUnsupportedFormat);
    }

    const bool dct = settings.method == Method::Dct;
    const bool placed = dct ? AllBitsPlaced(grid, Walk::ColumnFirst, settings.password, count)
                            : AllBitsPlaced(grid, Walk::RowFirst, settings.blockPassword, count);
    if (!placed) throw Refusal(RefusalKind::NotPlaceable, kMsgNotPlaceable);

    Raster marked = host;
    if (dct) {
        std::string padded(bits);
        padded.resize(static_cast<std::size_t>(grid.capacity), '1');
        if (format == PixelFormat::Bit8) {
            EmbedDct8(marked, settings.strength, padded, settings.password, count, settings.store);
        } else {
            EmbedDct24(marked, settings.strength, padded, settings.password, count, settings.channel,
                       settings.store);
        }
    } else {
        const std::string scrambled = ScrambleBits(bits, settings.watermarkPassword);
        if (format == PixelFormat::Bit8) {
            EmbedAdaptive8(marked, settings.blockPassword, scrambled, settings.store);
        } else {
            EmbedAdaptive24(marked, settings.blockPassword, scrambled, settings.channel, settings.store);
        }
    }
    return marked;
}

}  // namespace lumora
