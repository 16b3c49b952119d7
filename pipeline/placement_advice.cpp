/*
 * Counts the blocks lying wholly inside an image and composes the advice shown when an embedding
 * cannot place its payload. WholeBlocksWalked counts the whole blocks along the first capacity
 * steps of a walk. WholeBlockCapacity takes the smaller count of the two walks, while
 * PlacementAdvice uses the method's own walk. PlacementAdvice also tries smaller block sizes
 * through Placeable, which repeats the block selection on a local generator.
 */
#include "pipeline/placement_advice.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "core/blocks/keyed_generator.h"

namespace lumora {

namespace {

std::int64_t WholeBlocksWalked(const BlockGrid& grid, Walk walk) {
    // Steps past the last position revisit the bottom-right block: no new block.
    const std::int64_t steps = std::min<std::int64_t>(grid.capacity, grid.positions());
    std::int64_t whole = 0;
    for (std::int64_t j = 0; j < steps; ++j) whole += grid.inside(grid.position(walk, j));
    return whole;
}

Walk WalkOf(const MethodSettings& settings) {
    // The DCT method walks column first; the adaptive method walks row first.
    return settings.method == Method::Dct ? Walk::ColumnFirst : Walk::RowFirst;
}

bool Placeable(const Raster& host, std::int32_t count, const MethodSettings& settings, std::int32_t block) {
    const BlockGrid grid = BlockGrid::For(host.width(), host.height(), block);
    // A payload above the grid's capacity cannot be placed at this size, so no selection is drawn.
    if (count > grid.capacity) return false;
    const bool dct = settings.method == Method::Dct;
    // A local generator keeps this trial selection from moving any caller's generator.
    std::uint32_t generator = 0;
    const larik flags =
        SelectBlocks(dct ? settings.dct.password : settings.adaptive.blockPassword, grid.capacity, count, generator);
    return AllBitsPlaced(grid, WalkOf(settings), flags, count);
}

}  // namespace

std::int64_t WholeBlockCapacity(std::int32_t width, std::int32_t height, std::int32_t block) {
    const BlockGrid grid = BlockGrid::For(width, height, block);
    return std::min(WholeBlocksWalked(grid, Walk::ColumnFirst), WholeBlocksWalked(grid, Walk::RowFirst));
}

std::string PlacementAdvice(const Raster& host, std::int32_t count, const MethodSettings& settings) {
    const std::int32_t b = settings.block;
    std::string text =
        "Sebagian blok yang terpilih melewati tepi citra (" + std::to_string(host.width()) + " x " +
        std::to_string(host.height()) + " bukan kelipatan blok " + std::to_string(b) +
        "), sehingga ada bit yang hilang; blok utuh hanya memuat " +
        std::to_string(WholeBlocksWalked(BlockGrid::For(host.width(), host.height(), b), WalkOf(settings))) + " bit.";
    // Only sizes below the current one are tried, and only the first that places the payload is
    // named. With block 16 both 8 and 4 are tried; with block 8 only 4 is tried.
    for (const std::int32_t smaller : {8, 4}) {
        if (smaller < b && Placeable(host, count, settings, smaller)) {
            text += " Dengan --block " + std::to_string(smaller) + " watermark ini dapat disisipkan utuh.";
            break;
        }
    }
    text += " Tata letak berulang (--repeat) hanya memakai blok utuh dan tidak pernah menolak karena tepi citra.";
    return text;
}

}  // namespace lumora
