#include "pipeline/decoy_reads.h"

#include <cstdint>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "metrics/detection_statistics.h"
#include "pipeline/decode.h"

namespace lumora {

namespace {

// The key step between decoys: odd and not small, so that neighbouring keys
// start the generator far apart.
constexpr std::uint32_t kDecoyKeyStep = 257;

struct Table {
    std::int64_t total = 0, expectedOnes = 0, readOnes = 0, bothOnes = 0;

    void add(bool expectedOne, bool readOne) {
        ++total;
        expectedOnes += expectedOne;
        readOnes += readOne;
        bothOnes += expectedOne && readOne;
    }
    double score() const { return AgreementScore(bothOnes, expectedOnes, readOnes, total); }
};

}  // namespace

std::string DecoyPassword(std::string_view password, int k) {
    std::string decoy(password);
    std::uint32_t step = kDecoyKeyStep * static_cast<std::uint32_t>(k);
    for (; step >= 255; step -= 255) decoy.push_back(static_cast<char>(0xFF));
    if (step > 0) decoy.push_back(static_cast<char>(step));
    return decoy;
}

double ReadingScore(const BitReadout& readout, const std::vector<std::int32_t>& differences) {
    Table table;
    for (std::size_t j = 0; j < differences.size() && j < readout.expected.size(); ++j) {
        if (readout.erased[j] != 0 || differences[j] == 0) continue;
        table.add(readout.expected[j] == '1', differences[j] > 0);
    }
    return table.score();
}

std::optional<double> DecoyTailLog10(const Raster& image, const Raster& source, const BitReadout& readout,
                                     const std::vector<std::int32_t>& differences, const MethodSettings& settings,
                                     const LostPixels& lost) {
    if (settings.method != Method::Dct) return std::nullopt;
    const auto count = static_cast<std::int32_t>(readout.expected.size());
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), settings.block);
    if (count <= 0 || count > grid.capacity) return std::nullopt;

    std::vector<double> decoys;
    decoys.reserve(kDecoyReadings + 2);
    const auto readWith = [&](const MethodSettings& decoy) {
        ReadTrace trace;
        std::uint32_t generator = 0;
        ExtractWatermark(image, source, count, decoy, generator, &trace);
        const BlockGrid decoyGrid = BlockGrid::For(image.width(), image.height(), decoy.block);
        const std::vector<std::uint8_t> erased =
            ErasedBits(lost, decoyGrid, trace.positions, readout.expected.size());
        Table table;
        for (std::size_t j = 0; j < trace.differences.size(); ++j) {
            if (erased[j] != 0 || trace.differences[j] == 0) continue;
            table.add(readout.expected[j] == '1', trace.differences[j] > 0);
        }
        decoys.push_back(table.score());
    };
    // The same password at the other block sizes draws the same sequence over
    // another grid, so its blocks follow the real ones: a copy marked at one
    // of those sizes is read best there, and a reading at the wrong size does
    // not stand out from it.
    MethodSettings decoy = settings;
    for (const std::int32_t block : {4, 8, 16}) {
        if (block == settings.block || count > BlockGrid::For(image.width(), image.height(), block).capacity) continue;
        decoy.block = block;
        readWith(decoy);
    }
    const double score = ReadingScore(readout, differences);
    if (count == grid.capacity) {
        // Every block is read whatever the password: no decoy password can
        // differ, and the block sizes are too few for a tail. A reading that
        // another block size beats is not of this copy's mark.
        for (const double other : decoys) {
            if (other >= score) return 0.0;
        }
        return std::nullopt;
    }
    decoy.block = settings.block;
    for (int k = 1; k <= kDecoyReadings; ++k) {
        decoy.dct.password = DecoyPassword(settings.dct.password, k);
        readWith(decoy);
    }
    return PredictiveUpperTailLog10(score, decoys);
}

}  // namespace lumora
