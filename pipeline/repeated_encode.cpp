/*
 * Embeds the repeated layout for either method. The requested copy count is checked against
 * CopiesThatFit, and LayRepeated lays the copies over the slots. The payload becomes one character
 * per carrying block, and the method's block embedding runs through EmbedInChannel. The generator
 * advances in a fixed order: the slot permutation first, then, for the adaptive method, the
 * scramble and the noise.
 */
#include "pipeline/repeated_encode.h"

#include <string>

#include "adaptive/adaptive_embed.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/errors.h"
#include "dct/dct_embed.h"
#include "pipeline/luma_embedding.h"
#include "pipeline/refusal.h"
#include "pipeline/repetition.h"

namespace lumora {

namespace {

// The character each carrying block of `layout` holds, in its order.
std::string CarriedBits(const RepeatedLayout& layout, std::string_view bits) {
    // Carrying block k takes bit bitOf[k]: with payload "101" and bitOf 2, 0, 1, carried reads
    // "110".
    std::string carried(layout.bitOf.size(), '0');
    for (std::size_t k = 0; k < carried.size(); ++k) carried[k] = bits[layout.bitOf[k]];
    return carried;
}

}  // namespace

Raster EncodeRepeated(const Raster& host, std::string_view bits, const MethodSettings& settings,
                      std::uint32_t& generator) {
    // A negative count is rejected before any grid is built; zero means as many copies as fit.
    if (settings.repeat.copies < 0) throw RangeError("Jumlah salinan watermark tidak boleh negatif");
    const BlockGrid grid = BlockGrid::For(host.width(), host.height(), settings.block);
    const auto count = static_cast<std::int32_t>(bits.size());
    const std::int32_t fit = CopiesThatFit(grid, count);
    // fit is 0 when the slots hold fewer bits than the payload, for example 12 slots and a 16-bit
    // payload.
    if (fit == 0) throw Refusal(RefusalKind::NotPlaceable, kMsgNoWholeCopy);
    const std::int32_t copies = settings.repeat.copies == 0 ? fit : settings.repeat.copies;
    // Asking for 5 copies where 4 fit is refused, not trimmed.
    if (copies > fit) throw Refusal(RefusalKind::PayloadTooLarge, kMsgTooManyCopies);

    // The embedding writes into this copy, so host itself is not written.
    Raster marked = host;
    switch (settings.method) {
        case Method::Dct: {
            const RepeatedLayout layout = LayRepeated(grid, count, copies, settings.dct.password, generator);
            const std::string carried = CarriedBits(layout, bits);
            EmbedInChannel(marked, settings.channel, settings.store, [&](Raster& target, char channel) {
                EmbedDctBlocks(target, grid, channel, layout.positions, carried, settings.dct.strength,
                               settings.store);
            });
            return marked;
        }
        case Method::Adaptive: {
            const RepeatedLayout layout =
                LayRepeated(grid, count, copies, settings.adaptive.blockPassword, generator);
            // The noise starts from the state the slot permutation left, not from the state after
            // the scramble.
            std::uint32_t afterLayout = generator;
            const std::string scrambled = ScrambleBits(bits, settings.adaptive.watermarkPassword, generator);
            const std::string carried = CarriedBits(layout, scrambled);
            EmbedInChannel(marked, settings.channel, settings.store, [&](Raster& target, char channel) {
                EmbedAdaptiveBlocks(target, grid, channel, layout.positions, carried, afterLayout, settings.store);
            });
            // Handing back afterLayout means the scramble's draws do not show in the state the
            // caller receives.
            generator = afterLayout;
            return marked;
        }
    }
    // Reached only for a Method value outside the two cases.
    throw RangeError("Metode tidak dikenal");
}

}  // namespace lumora
