#include "pipeline/bit_blocks.h"

#include <string>

#include "core/block_sums.h"
#include "core/keyed_generator.h"

namespace lumora {

namespace {

// The permutation UnscrambleBits applies: decoded bit j is raw bit order[j].
// Found one binary digit of the raw positions at a time, by unscrambling the
// string whose character i is digit k of i.
std::vector<std::uint32_t> UnscrambleOrder(std::size_t length, std::string_view password, std::uint32_t& generator) {
    std::vector<std::uint32_t> order(length, 0);
    for (int k = 0; (std::size_t{1} << k) < length; ++k) {
        std::string digits(length, '0');
        for (std::size_t i = 0; i < length; ++i) digits[i] = ((i >> k) & 1) != 0 ? '1' : '0';
        const std::string moved = UnscrambleBits(digits, password, generator);
        for (std::size_t j = 0; j < length; ++j) order[j] |= static_cast<std::uint32_t>(moved[j] == '1') << k;
    }
    return order;
}

}  // namespace

std::vector<BlockPos> PayloadBitBlocks(const Raster& source, std::int32_t count, const MethodSettings& settings) {
    std::uint32_t generator = 0;  // every keyed step reseeds: no shared state is read or written
    const BlockGrid grid = BlockGrid::For(source.width(), source.height(), settings.block);
    const bool dct = settings.method == Method::Dct;
    const larik flags = SelectBlocks(dct ? settings.dct.password : settings.adaptive.blockPassword, grid.capacity, count, generator);
    const std::vector<std::uint32_t> walked = HandledPositions(grid, dct ? Walk::ColumnFirst : Walk::RowFirst, flags);
    std::vector<std::uint32_t> positions = walked;
    if (!dct) {
        const std::vector<std::uint32_t> order = UnscrambleOrder(walked.size(), settings.adaptive.watermarkPassword, generator);
        for (std::size_t j = 0; j < walked.size(); ++j) positions[j] = walked[order[j]];
    }
    std::vector<BlockPos> blocks;
    blocks.reserve(positions.size());
    for (const std::uint32_t i : positions) {
        blocks.push_back({static_cast<std::int32_t>(i % grid.cols) * grid.block,
                          static_cast<std::int32_t>(i / grid.cols) * grid.block});
    }
    return blocks;
}

}  // namespace lumora
