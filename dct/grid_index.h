// The grid position of a block from its pixel offset, as an index into a
// per-position array (row-major), without a division per block for the usual
// power-of-two block sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/block_grid.h"

namespace lumora::detail {

class GridIndex {
public:
    explicit GridIndex(const BlockGrid& grid) : block_(grid.block), cols_(grid.cols) {
        while (shift_ < 31 && (1 << shift_) < block_) ++shift_;
        if ((1 << shift_) != block_) shift_ = -1;
    }

    std::size_t operator()(BlockPos pos) const {
        const std::int32_t c = shift_ >= 0 ? pos.x >> shift_ : pos.x / block_;
        const std::int32_t r = shift_ >= 0 ? pos.y >> shift_ : pos.y / block_;
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c);
    }

private:
    std::int32_t block_;
    std::int32_t cols_;
    int shift_ = 0;
};

}  // namespace lumora::detail
