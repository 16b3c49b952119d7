// The block grid: capacity, grid size, the two walk orders, and reading and
// writing one channel of a block. Which walk steps are handled is the walk
// unit's (block_walk.h).
//
// Capacity n = Round(W*H / B^2), cols = Round(W/B), rows = Round(H/B), all
// rounded half to even. The column-first walk (DCT method) makes cols*rows
// steps; the row-first walk (adaptive method) makes n steps and stays at the
// bottom-right block after the last grid position. A step is handled when it
// is selected and its block lies wholly inside the image: a block that reaches
// past the right or bottom edge is never read or written and consumes no bit.
#pragma once

#include <cstdint>

#include "core/blocks/keyed_generator.h"
#include "core/raster.h"

namespace lumora {

// Edge of the square blocks (4, 8 or 16), set by the caller before every
// capacity check and routine call. Only the entry functions read it (the
// embedding and extraction routines and the block transforms); everything
// below them is given the grid or the block size.
extern std::int32_t BlockSize;

// Sets BlockSize for the life of the object and restores it afterwards, for
// tests and benchmarks that call the entry functions.
class ScopedBlockSize {
public:
    explicit ScopedBlockSize(std::int32_t block) : saved_(BlockSize) { BlockSize = block; }
    ~ScopedBlockSize() { BlockSize = saved_; }
    ScopedBlockSize(const ScopedBlockSize&) = delete;
    ScopedBlockSize& operator=(const ScopedBlockSize&) = delete;

private:
    std::int32_t saved_;
};

// Round(numerator / denominator) with ties to even; denominator > 0.
std::int64_t RoundQuotient(std::int64_t numerator, std::int64_t denominator);

std::int32_t Capacity(std::int32_t width, std::int32_t height, std::int32_t block);

struct BlockPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const BlockPos&, const BlockPos&) = default;
};

enum class Walk { ColumnFirst, RowFirst };

struct BlockGrid {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t block = 0;
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    std::int32_t capacity = 0;

    static BlockGrid For(std::int32_t width, std::int32_t height, std::int32_t block);

    std::int64_t positions() const { return std::int64_t{cols} * rows; }
    // Steps the walk makes: cols*rows column-first, n row-first.
    std::int64_t steps(Walk walk) const { return walk == Walk::ColumnFirst ? positions() : capacity; }
    // Position of walk step j, 0 <= j < steps(walk).
    BlockPos position(Walk walk, std::int64_t j) const;
    // Position of the block at row-major index i (band * cols + column), cols > 0.
    BlockPos at(std::uint32_t i) const {
        const auto c = static_cast<std::uint32_t>(cols);
        return {static_cast<std::int32_t>(i % c) * block, static_cast<std::int32_t>(i / c) * block};
    }
    bool inside(BlockPos p) const { return std::int64_t{p.x} + block <= width && std::int64_t{p.y} + block <= height; }
};

// The channel letter of the luminance: the three channels of a 24-bit pixel
// moved together when embedding and read from their sum.
inline constexpr char kLumaChannel = 'l';

// Which bytes of a row hold one channel: every `stride`-th byte from `offset`.
// A summed layout (reading only) stands for the sum of all three channels of
// a 24-bit pixel; nothing but the block-sum comparison accepts it.
struct ChannelLayout {
    int stride = 1;
    int offset = 0;
    bool summed = false;
};

// The layout of an 8-bit raster, or of channel 'r', 'g' or 'b' of a 24-bit one.
// Throws RangeError for any other format.
ChannelLayout LayoutFor(const Raster& raster, char channel);

// The layout a reading compares: LayoutFor, except that kLumaChannel on a
// 24-bit raster gives the summed layout. Same errors as LayoutFor.
ChannelLayout ReadLayoutFor(const Raster& raster, char channel);

// Reads the B x B block at pos into out[r*B + c] (r down, c across).
void ReadBlock(const Raster& raster, BlockPos pos, int block, ChannelLayout layout, std::int32_t* out);

// Writes the low 8 bits of in[r*B + c] into the block at pos.
void WriteBlock(Raster& raster, BlockPos pos, int block, ChannelLayout layout, const std::int64_t* in);

}  // namespace lumora
