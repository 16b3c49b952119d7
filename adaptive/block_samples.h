// Direct access to one channel of the blocks of a raster, for the hot loops of
// the adaptive method. The raster's layout is checked once, when the view is
// made; a block is checked once, when it is addressed, to lie wholly inside
// the image, so its rows need no check of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/raster.h"

namespace lumora::adaptive_detail {

template <class Byte>
class BlockSamples {
public:
    // `layout` must come from LayoutFor(raster, ...), which accepts only 8- and 24-bit rasters.
    BlockSamples(std::span<Byte> pixels, const Raster& raster, ChannelLayout layout, int block)
        : pixels_(pixels.data()),
          rowBytes_(raster.rowBytes()),
          width_(raster.width()),
          height_(raster.height()),
          offset_(layout.offset),
          block_(block) {
        if (rowBytes_ < static_cast<std::size_t>(width_) * layout.stride || pixels.size() < rowBytes_ * height_) {
            throw RangeError("Tata letak baris citra tidak sesuai dengan format pikselnya");
        }
    }

    // The first sample of the block whose top-left pixel is at pos.
    Byte* origin(BlockPos pos, int stride) const {
        if (pos.x < 0 || pos.y < 0 || std::int64_t{pos.x} + block_ > width_ || std::int64_t{pos.y} + block_ > height_) {
            throw RangeError("Blok di luar citra");
        }
        return pixels_ + static_cast<std::size_t>(pos.y) * rowBytes_ + static_cast<std::size_t>(pos.x) * stride +
               offset_;
    }

    std::size_t rowBytes() const { return rowBytes_; }

private:
    Byte* pixels_;
    std::size_t rowBytes_;
    std::int32_t width_;
    std::int32_t height_;
    int offset_;
    int block_;
};

// Copies the B x B samples from `origin` (rows rowBytes apart, samples Stride
// apart) into out[r*B + c].
template <int Stride, int FixedB>
inline void GatherBlock(const std::uint8_t* origin, std::size_t rowBytes, int block, std::uint8_t* out) {
    const int b = FixedB ? FixedB : block;
    for (int r = 0; r < b; ++r) {
        const std::uint8_t* row = origin + static_cast<std::size_t>(r) * rowBytes;
        if constexpr (Stride == 1) {
            std::memcpy(out + r * b, row, static_cast<std::size_t>(b));
        } else {
#pragma GCC unroll 16
            for (int c = 0; c < b; ++c) out[r * b + c] = row[c * Stride];
        }
    }
}

template <int Stride, int FixedB>
inline void ScatterBlock(const std::uint8_t* in, int block, std::uint8_t* origin, std::size_t rowBytes) {
    const int b = FixedB ? FixedB : block;
    for (int r = 0; r < b; ++r) {
        std::uint8_t* row = origin + static_cast<std::size_t>(r) * rowBytes;
        if constexpr (Stride == 1) {
            std::memcpy(row, in + r * b, static_cast<std::size_t>(b));
        } else {
#pragma GCC unroll 16
            for (int c = 0; c < b; ++c) row[c * Stride] = in[r * b + c];
        }
    }
}

}  // namespace lumora::adaptive_detail
