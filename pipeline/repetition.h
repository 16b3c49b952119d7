// The repeated layout: the payload written as many times as the image holds,
// its copies interleaved over the blocks by a password, and read back by
// combining every copy of a bit.
//
// Only blocks lying wholly inside the image are slots (no edge block is ever
// needed, so this layout never refuses for one). A keyed permutation of the
// slots gives each slot a rank; the slot of rank r carries payload bit
// r mod L for r < copies * L, and nothing past that. The copies are thus
// spread evenly over the picture: a crop or a pasted patch takes a share of
// every copy instead of all of one. A layout with N copies is the first N
// copies of a fuller one, so a reading made for as many copies as fit also
// reads an embedding of fewer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/blocks/block_grid.h"

namespace lumora {

// What an encoding writes: one copy in the selected blocks (the default), or
// the repeated layout.
struct RepeatSettings {
    bool repeated = false;
    std::int32_t copies = 0;  // of the repeated layout: 0 as many as fit, else exactly this many
};

// The slots of the grid: blocks lying wholly inside the image.
std::int64_t SlotCount(const BlockGrid& grid);

// How many whole copies of `payloadBits` bits the slots hold (0 when not one,
// or when payloadBits <= 0).
std::int32_t CopiesThatFit(const BlockGrid& grid, std::int64_t payloadBits);

struct RepeatedLayout {
    std::int32_t payloadBits = 0;
    std::int32_t copies = 0;
    std::vector<std::uint32_t> positions;  // carrying blocks, ascending row-major grid indexes
    std::vector<std::uint32_t> bitOf;      // per carrying block, the payload bit it carries
};

// Lays `copies` copies of `payloadBits` bits over the grid's slots, with the
// slot permutation drawn from `password`'s seed through `generator` (left
// after the last draw). Throws RangeError when payloadBits or copies is not
// positive or the copies do not fit (CopiesThatFit), or the grid has more
// positions than 32 bits index.
RepeatedLayout LayRepeated(const BlockGrid& grid, std::int32_t payloadBits, std::int32_t copies,
                           std::string_view password, std::uint32_t& generator);

// How the copies of a bit are combined.
enum class Combining {
    Soft,  // sum of the copies' block differences, each clipped to a robust scale
    Hard,  // majority of the copies' signs
};

// Per payload bit: its evidence (positive reads "1"; zero when no copy says
// anything) and whether every copy of it was lost.
struct CombinedBits {
    std::vector<std::int32_t> evidence;
    std::vector<std::uint8_t> erased;
};

// Combines the copies. `differences` holds, per carrying block of `layout`
// (same order), its block-sum difference (marked minus source); `lost`, when
// not empty, a non-zero byte per carrying block that lost a pixel. Lost blocks
// and blocks whose difference is zero are left out. Soft clips each
// difference to three times the median magnitude of the differences kept, so
// that a few blocks a paste or a crop edge changed wholesale cannot outvote
// the rest, and sums; Hard counts positive minus negative copies. Throws
// RangeError when the sizes do not match the layout.
CombinedBits CombineCopies(const RepeatedLayout& layout, const std::vector<std::int32_t>& differences,
                           const std::vector<std::uint8_t>& lost, Combining combining = Combining::Soft);

}  // namespace lumora
