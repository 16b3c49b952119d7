/*
 * Turns a block selection into the grid positions a walk handles, and reads one bit from each of
 * them. HandledPositions and HandledPositionsOfAll both collect VisitHandledSteps through
 * WalkHandled. PlacedPositions and AllBitsPlaced accept a walk only when it handled exactly
 * `count` positions with none repeated. SelectedPositions and ReadSelectedBits skip drawing at
 * full capacity. Otherwise they draw from the caller's generator, and ReadSelectedBits sums only
 * the handled blocks before BitReader reads them in walk order.
 */
#include "core/blocks/block_walk.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/blocks/block_sums.h"

namespace lumora {

namespace {

// Stores each position VisitHandledSteps visits, in walk order: selectedSteps bounds the steps and
// selected(j) picks among them.
template <class Selected>
std::vector<std::uint32_t> WalkHandled(const BlockGrid& grid, Walk walk, std::int64_t selectedSteps,
                                       Selected selected) {
    std::vector<std::uint32_t> handled;
    // At full capacity nearly every step is handled: growing step by step
    // would copy the positions about twice over.
    handled.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(selectedSteps, 0, grid.steps(walk))));
    VisitHandledSteps(grid, walk, selectedSteps, selected, [&handled](std::uint32_t i) { handled.push_back(i); });
    return handled;
}

}  // namespace

// The flag count bounds the steps, so steps beyond the flags are never looked at; any flag other
// than 1 counts as not selected.
std::vector<std::uint32_t> HandledPositions(const BlockGrid& grid, Walk walk, const larik& flags) {
    return WalkHandled(grid, walk, static_cast<std::int64_t>(flags.size()),
                       [&flags](std::int64_t j) { return flags[static_cast<std::size_t>(j)] == 1; });
}

std::vector<std::uint32_t> HandledPositionsOfAll(const BlockGrid& grid, Walk walk, std::int32_t n) {
    // A negative n walks no steps and gives an empty list.
    return WalkHandled(grid, walk, std::max(n, 0), [](std::int64_t) { return true; });
}

std::optional<std::vector<std::uint32_t>> PlacedPositions(const BlockGrid& grid, Walk walk, const larik& flags,
                                                          std::int32_t count) {
    if (count < 0 || count > grid.capacity) return std::nullopt;
    return PlacedPositions(grid, HandledPositions(grid, walk, flags), count);
}

std::optional<std::vector<std::uint32_t>> PlacedPositions(const BlockGrid& grid, std::vector<std::uint32_t> handled,
                                                          std::int32_t count) {
    if (count < 0 || count > grid.capacity) return std::nullopt;
    // A size other than count means some selected step was not handled, because its block lies
    // outside the image or the walk ran out first. For example, count 10 with one selected block
    // outside gives 9 positions and nullopt.
    if (handled.size() != static_cast<std::size_t>(count)) return std::nullopt;
    std::vector<std::uint8_t> used(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t index : handled) {
        // A position seen twice means two bits share one block, as when two row-first steps past
        // the grid both land on the bottom-right position.
        if (used[index] != 0) return std::nullopt;
        used[index] = 1;
    }
    return handled;
}

bool AllBitsPlaced(const BlockGrid& grid, Walk walk, const larik& flags, std::int32_t count) {
    return PlacedPositions(grid, walk, flags, count).has_value();
}

bool AllBitsPlaced(const BlockGrid& grid, Walk walk, std::string_view password, std::int32_t count) {
    // Checked here so that a count above capacity gives false instead of SelectBlocks's
    // RangeError, and a negative one gives false, both without reseeding KeyedGenerator.
    if (count < 0 || count > grid.capacity) return false;
    return AllBitsPlaced(grid, walk, SelectBlocks(password, grid.capacity, count), count);
}

namespace {

// At full capacity (0 < count == capacity) every block is selected, which is
// known without drawing.
bool AllSelected(const BlockGrid& grid, std::int32_t count) { return count > 0 && count == grid.capacity; }

// One bit from each walked position, in that order, with its trace when asked.
class BitReader {
public:
    // Clears whatever the trace held before, so it lists only this read; expected only sizes the
    // reserves.
    BitReader(std::vector<std::int32_t> differences, std::size_t expected, ReadTrace* trace)
        : differences_(std::move(differences)), trace_(trace) {
        bits_.reserve(expected);
        if (trace_ != nullptr) {
            trace_->positions.clear();
            trace_->differences.clear();
            trace_->positions.reserve(expected);
            trace_->differences.reserve(expected);
        }
    }
    void read(std::uint32_t i) {
        bits_.push_back(differences_[i] > 0 ? '1' : '0');
        if (trace_ != nullptr) {
            trace_->positions.push_back(i);
            trace_->differences.push_back(differences_[i]);
        }
    }
    // Rvalue-qualified: the bits are moved out once, after the last read.
    std::string bits() && { return std::move(bits_); }

private:
    std::vector<std::int32_t> differences_;
    ReadTrace* trace_;
    std::string bits_;
};

}  // namespace

std::vector<std::uint32_t> SelectedPositions(std::string_view password, const BlockGrid& grid, Walk walk,
                                             std::int32_t count, std::uint32_t& generator) {
    // At full capacity the positions follow from the walk alone, so generator keeps its value.
    if (AllSelected(grid, count)) return HandledPositionsOfAll(grid, walk, count);
    return HandledPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator));
}

std::string ReadSelectedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, Walk walk,
                             ChannelLayout layout, std::string_view password, std::int32_t count,
                             std::uint32_t& generator, ReadTrace* trace) {
    if (AllSelected(grid, count)) {
        // Every step is handled when its block lies inside: the blocks are
        // compared without marking them, and the walk is made once, without
        // being stored.
        BitReader reader(InsideBlockSumDifferences(marked, source, grid, layout),
                         static_cast<std::size_t>(std::min<std::int64_t>(grid.steps(walk), count)), trace);
        // The walk still skips blocks lying outside, whose zero entries from
        // InsideBlockSumDifferences are never read.
        VisitHandledSteps(
            grid, walk, count, [](std::int64_t) { return true; }, [&](std::uint32_t i) { reader.read(i); });
        return std::move(reader).bits();
    }
    // No extraction reads the state its selection leaves (the adaptive
    // unscramble reseeds).
    const std::vector<std::uint32_t> walked =
        HandledPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator));
    // Flagging by grid position lets BlockSumDifferences sum only walked blocks. A position the
    // walk repeats is flagged once but read once per visit.
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : walked) handled[i] = 1;
    BitReader reader(BlockSumDifferences(marked, source, grid, layout, handled), walked.size(), trace);
    for (const std::uint32_t i : walked) reader.read(i);
    return std::move(reader).bits();
}

}  // namespace lumora
