#include "pipeline/encode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adaptive/adaptive_embed.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "core/blocks/keyed_generator.h"
#include "dct/dct_embed.h"
#include "pipeline/repeated_encode.h"
#include "pipeline/luma_embedding.h"

namespace lumora {

namespace {

void RefuseEmptyPayload(std::string_view bits) {
    if (bits.empty()) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);
}

void RefuseOversizedPayload(std::string_view bits, const BlockGrid& grid) {
    if (static_cast<std::int64_t>(bits.size()) > grid.capacity) {
        throw Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge);
    }
}

}  // namespace

void RefuseUnfitPayload(const Raster& host, std::string_view bits, const MethodSettings& settings) {
    RefuseEmptyPayload(bits);
    BlockSize = settings.block;
    RefuseOversizedPayload(bits, BlockGrid::For(host.width(), host.height(), settings.block));
}

void RefuseWeakStrength(const MethodSettings& settings) {
    if (settings.method == Method::Dct && settings.dct.strength < 1) {
        throw RangeError(kMsgWeakStrength);
    }
}

Raster EncodeWatermark(const Raster& host, std::string_view bits, const MethodSettings& settings) {
    RefuseUnfitPayload(host, bits, settings);
    return EncodeWatermark(host, bits, settings, KeyedGenerator);
}

Raster EncodeWatermark(const Raster& host, std::string_view bits, const MethodSettings& settings,
                       std::uint32_t& generator) {
    RefuseEmptyPayload(bits);
    const BlockGrid grid = BlockGrid::For(host.width(), host.height(), settings.block);
    RefuseOversizedPayload(bits, grid);
    const auto count = static_cast<std::int32_t>(bits.size());

    const PixelFormat format = host.pixelFormat();
    if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) {
        throw Refusal(RefusalKind::UnsupportedFormat, kMsgUnsupportedFormat);
    }
    if (settings.repeat.repeated) return EncodeRepeated(host, bits, settings, generator);

    // One selection, and one walk over it, serve both the placement check and
    // the embedding. Only the adaptive noise reads the state the selection
    // leaves; elsewhere a full-capacity selection is not drawn
    // (SelectedPositions).
    const auto place = [&](Walk walk, std::string_view password, bool stateRead) {
        std::optional<std::vector<std::uint32_t>> placed =
            stateRead ? PlacedPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator), count)
                      : PlacedPositions(grid, SelectedPositions(password, grid, walk, count, generator), count);
        if (!placed) throw Refusal(RefusalKind::NotPlaceable, kMsgNotPlaceable);
        return std::move(*placed);
    };

    switch (settings.method) {
        case Method::Dct: {
            const std::vector<std::uint32_t> handled = place(Walk::ColumnFirst, settings.dct.password, false);
            Raster marked = host;
            // No padding of the bits to the capacity is needed: at most
            // `count` blocks are handled, so no bit past them is ever read.
            EmbedInChannel(marked, settings.channel, settings.store, [&](Raster& target, char channel) {
                EmbedDctBlocks(target, grid, channel, handled, bits, settings.dct.strength, settings.store);
            });
            return marked;
        }
        case Method::Adaptive: {
            const std::vector<std::uint32_t> handled = place(Walk::RowFirst, settings.adaptive.blockPassword, true);
            // The scramble reseeds from its own password; the noise goes on
            // from where the block selection left the generator.
            std::uint32_t afterSelection = generator;
            const std::string scrambled = ScrambleBits(bits, settings.adaptive.watermarkPassword, generator);
            Raster marked = host;
            EmbedInChannel(marked, settings.channel, settings.store, [&](Raster& target, char channel) {
                EmbedAdaptiveBlocks(target, grid, channel, handled, scrambled, afterSelection, settings.store);
            });
            generator = afterSelection;
            return marked;
        }
    }
    throw RangeError("Metode tidak dikenal");
}

}  // namespace lumora
