/*
 * Builds and reads the repeated layout over the grid's whole blocks. SlotCount and CopiesThatFit
 * size the slot set. LayRepeated shuffles the slots with a keyed Fisher-Yates, deals ranks out to
 * payload bits, and maps slots back to grid positions. CombineCopies folds each carrying block's
 * difference into its bit's evidence, with ClipScale setting the soft clip. An encoding and a
 * reading agree only when both pass LayRepeated the same grid, payload length, copy count and
 * password.
 */
#include "pipeline/repetition.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>

#include "core/blocks/keyed_generator.h"
#include "core/errors.h"

namespace lumora {

namespace {

// Only whole columns count: a 100-pixel-wide grid with block 8 has 12 inside columns, and the last
// 4 pixels hold no slot.
std::int32_t InsideColumns(const BlockGrid& grid) { return grid.block > 0 ? grid.width / grid.block : 0; }
std::int32_t InsideBands(const BlockGrid& grid) { return grid.block > 0 ? grid.height / grid.block : 0; }

// Three times the median magnitude of the differences kept (about twice the
// spread of a noisy block), at least 1.
std::int64_t ClipScale(const std::vector<std::int32_t>& differences, const std::vector<std::uint8_t>& lost) {
    std::vector<std::int32_t> magnitudes;
    magnitudes.reserve(differences.size());
    for (std::size_t k = 0; k < differences.size(); ++k) {
        // Zero differences and lost blocks are skipped here, just as CombineCopies leaves them out
        // of the sums.
        if (differences[k] == 0 || (!lost.empty() && lost[k] != 0)) continue;
        magnitudes.push_back(differences[k] < 0 ? -differences[k] : differences[k]);
    }
    if (magnitudes.empty()) return 1;
    // For an even count the upper middle is taken: magnitudes 2, 4, 6, 8 give 6, and so a scale of
    // 18.
    const auto middle = magnitudes.begin() + static_cast<std::ptrdiff_t>(magnitudes.size() / 2);
    std::nth_element(magnitudes.begin(), middle, magnitudes.end());
    return std::max<std::int64_t>(1, std::int64_t{*middle} * 3);
}

}  // namespace

std::int64_t SlotCount(const BlockGrid& grid) { return std::int64_t{InsideColumns(grid)} * InsideBands(grid); }

std::int32_t CopiesThatFit(const BlockGrid& grid, std::int64_t payloadBits) {
    if (payloadBits <= 0) return 0;
    // 200 slots hold 3 copies of a 64-bit payload (200 / 64 = 3), and the remaining 8 slots carry
    // nothing.
    return static_cast<std::int32_t>(std::min<std::int64_t>(SlotCount(grid) / payloadBits, INT32_MAX));
}

RepeatedLayout LayRepeated(const BlockGrid& grid, std::int32_t payloadBits, std::int32_t copies,
                           std::string_view password, std::uint32_t& generator) {
    if (payloadBits <= 0 || copies <= 0 || copies > CopiesThatFit(grid, payloadBits)) {
        throw RangeError("Salinan watermark tidak muat dalam blok-blok utuh citra ini");
    }
    // Grid positions are stored as 32-bit indexes, so a larger grid is refused.
    if (grid.positions() > std::int64_t{UINT32_MAX}) throw RangeError("Kisi blok terlalu besar");
    const auto slots = static_cast<std::uint32_t>(SlotCount(grid));
    std::vector<std::uint32_t> slotOfRank(slots);
    std::iota(slotOfRank.begin(), slotOfRank.end(), 0u);
    // Fisher-Yates from the password's seed, one draw per slot but the first.
    std::uint32_t state = PasswordSeed(password);
    // Each step advances the keyed state once before its draw, so the permutation follows from the
    // password's seed and the slot count alone.
    for (std::uint32_t i = slots; i > 1; --i) {
        state = NextKeyedState(state);
        std::swap(slotOfRank[i - 1], slotOfRank[DrawFromState(state, i)]);
    }
    // Whatever value generator held on entry is discarded; it leaves holding the state after the
    // last draw.
    generator = state;

    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> bitOfSlot(slots, kNone);
    const std::uint64_t carried = std::uint64_t{static_cast<std::uint32_t>(copies)} * payloadBits;
    const auto bits = static_cast<std::uint32_t>(payloadBits);
    // Ranks are dealt round-robin: with 3 bits and 2 copies, ranks 0 to 5 carry bits 0, 1, 2, 0,
    // 1, 2, and higher ranks stay kNone.
    for (std::uint32_t r = 0; r < carried; ++r) bitOfSlot[slotOfRank[r]] = r % bits;

    RepeatedLayout layout;
    layout.payloadBits = payloadBits;
    layout.copies = copies;
    layout.positions.reserve(carried);
    layout.bitOf.reserve(carried);
    const auto columns = static_cast<std::uint32_t>(InsideColumns(grid));
    // Ascending slots give ascending positions. With 12 inside columns and 13 grid columns, slot
    // 25 maps to row 2, column 1, which is position 2 * 13 + 1 = 27.
    for (std::uint32_t s = 0; s < slots; ++s) {
        if (bitOfSlot[s] == kNone) continue;
        layout.positions.push_back((s / columns) * static_cast<std::uint32_t>(grid.cols) + s % columns);
        layout.bitOf.push_back(bitOfSlot[s]);
    }
    return layout;
}

CombinedBits CombineCopies(const RepeatedLayout& layout, const std::vector<std::int32_t>& differences,
                           const std::vector<std::uint8_t>& lost, Combining combining) {
    if (differences.size() != layout.positions.size() || (!lost.empty() && lost.size() != differences.size())) {
        throw RangeError("Selisih blok tidak sesuai dengan tata letak salinan");
    }
    const auto bits = static_cast<std::size_t>(layout.payloadBits);
    std::vector<std::int64_t> sums(bits, 0);
    std::vector<std::uint8_t> kept(bits, 0);
    // Hard counts each copy as plus or minus one, so only Soft needs a scale.
    const std::int64_t scale = combining == Combining::Soft ? ClipScale(differences, lost) : 1;
    for (std::size_t k = 0; k < differences.size(); ++k) {
        if (!lost.empty() && lost[k] != 0) continue;
        const std::uint32_t bit = layout.bitOf[k];
        // A bit is kept as soon as any copy of it is unlost, even one with a zero difference, so
        // it is read rather than erased.
        kept[bit] = 1;
        const std::int64_t d = differences[k];
        if (d == 0) continue;
        // With a scale of 18, differences 40, -5 and 3 add 18, -5 and 3. The sum is 16, positive,
        // so the bit reads '1'.
        sums[bit] += combining == Combining::Soft ? std::clamp(d, -scale, scale) : (d > 0 ? 1 : -1);
    }
    CombinedBits combined;
    combined.evidence.resize(bits);
    combined.erased.resize(bits);
    for (std::size_t j = 0; j < bits; ++j) {
        // Sums are clamped to the 32-bit range before becoming evidence.
        combined.evidence[j] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sums[j], INT32_MIN, INT32_MAX));
        combined.erased[j] = kept[j] ? 0 : 1;
    }
    return combined;
}

}  // namespace lumora
