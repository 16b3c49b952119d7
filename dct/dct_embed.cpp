#include "dct/dct_embed.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "core/blocks/block_sums.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "core/blocks/raster_checks.h"
#include "core/store_mode.h"
#include "dct/block_dct.h"
#include "dct/block_embedding.h"
#include "dct/dct_embed_detail.h"
#include "dct/fast_block.h"

namespace lumora {

namespace detail {

namespace {

// What a grid position carries: nothing (not handled), a "0", or a one bit.
enum Carried : std::uint8_t { kNotHandled = 0, kZero = 1, kOne = 2 };

// The handled blocks, one band of block rows at a time. The order in which
// blocks are processed does not matter: they do not overlap, and which bit
// each one carries was fixed by the walk. Bands keep the rows in the cache;
// the blocks of a band go to the embedder a batch at a time.
template <int Stride>
void EmbedBands(Raster& image, const BlockGrid& grid, const std::vector<Carried>& carried, int offset,
                std::int32_t firstBand, std::int32_t endBand, FastBlockEmbedder& embedder) {
    constexpr int kBatch = FastBlockEmbedder::kBatch;
    constexpr std::size_t kBlockBytes = kMaxBlockSize * kMaxBlockSize;
    const int b = grid.block;
    std::vector<std::uint8_t> pixels(kBatch * kBlockBytes);
    std::vector<std::uint8_t> values(kBatch * kBlockBytes);
    const std::uint8_t* in[kBatch];
    std::uint8_t* out[kBatch];
    for (int j = 0; j < kBatch; ++j) {
        in[j] = &pixels[j * kBlockBytes];
        out[j] = &values[j * kBlockBytes];
    }
    char bits[kBatch];
    std::size_t starts[kBatch];  // where each pending block's bytes start in its rows
    std::uint8_t* rows[kMaxBlockSize];
    int pending = 0;
    const auto embedPending = [&] {
        embedder.embed(pending, in, bits, out);
        for (int j = 0; j < pending; ++j) {
            for (int r = 0; r < b; ++r) {
                std::uint8_t* to = rows[r] + starts[j];
                if constexpr (Stride == 1) {
                    std::memcpy(to, out[j] + r * b, static_cast<std::size_t>(b));
                } else {
                    for (int i = 0; i < b; ++i) to[i * Stride] = out[j][r * b + i];
                }
            }
        }
        pending = 0;
    };
    for (std::int32_t band = firstBand; band < endBand; ++band) {
        const Carried* marks = &carried[static_cast<std::size_t>(band) * grid.cols];
        bool any = false;
        for (std::int32_t c = 0; c < grid.cols && !any; ++c) any = marks[c] != kNotHandled;
        if (!any) continue;
        // A handled block lies wholly inside the image, so its rows exist and
        // its bytes lie within them.
        for (int r = 0; r < b; ++r) rows[r] = image.row(band * b + r).data();
        for (std::int32_t c = 0; c < grid.cols; ++c) {
            if (marks[c] == kNotHandled) continue;
            const std::size_t first = static_cast<std::size_t>(c) * b * Stride + offset;
            std::uint8_t* block = &pixels[pending * kBlockBytes];
            for (int r = 0; r < b; ++r) {
                const std::uint8_t* from = rows[r] + first;
                if constexpr (Stride == 1) {
                    std::memcpy(block + r * b, from, static_cast<std::size_t>(b));
                } else {
                    for (int i = 0; i < b; ++i) block[r * b + i] = from[i * Stride];
                }
            }
            bits[pending] = marks[c] == kZero ? '0' : '1';
            starts[pending++] = first;
            if (pending == kBatch) embedPending();
        }
        if (pending > 0) embedPending();  // the rows change with the band
    }
}

// The top-left pixel of the block at grid position `index` (row-major).
// Throws RangeError when the position is off the grid or its block reaches
// past the image.
BlockPos BlockAt(const BlockGrid& grid, std::uint32_t index) {
    if (index >= grid.positions()) {
        throw RangeError("Posisi blok " + std::to_string(index) + " di luar kisi " + std::to_string(grid.cols) + " x " +
                         std::to_string(grid.rows));
    }
    const BlockPos pos = grid.at(index);
    if (!grid.inside(pos)) throw RangeError("Blok di luar citra");
    return pos;
}

// A block reaching past the image can only sit in the last column or the last
// band of the grid; the bands read and write a marked block without looking,
// so those are checked before anything is written.
void RequireStripsUnmarked(const BlockGrid& grid, const std::vector<Carried>& carried) {
    const std::int32_t insideColumns = grid.width / grid.block;
    const std::int32_t insideBands = grid.height / grid.block;
    for (std::int32_t band = 0; band < grid.rows; ++band) {
        const std::size_t first = static_cast<std::size_t>(band) * grid.cols;
        const std::int32_t from = band < insideBands ? insideColumns : 0;
        for (std::int32_t c = from; c < grid.cols; ++c) {
            if (carried[first + c] != kNotHandled) throw RangeError("Blok di luar citra");
        }
    }
}

// Fewer handled blocks than this are embedded on the calling thread alone:
// starting a thread costs about as much as embedding a few thousand blocks.
constexpr std::size_t kBlocksPerExtraWorker = std::size_t{1} << 15;

int WorkersFor(std::size_t handledBlocks, int asked) {
    if (asked > 0) return asked;
    const auto byWork = static_cast<unsigned>(handledBlocks / kBlocksPerExtraWorker) + 1;
    return static_cast<int>(std::clamp(std::min(std::thread::hardware_concurrency(), byWork), 1u, 8u));
}

// Band boundaries 0 = ends[0] < ... < ends[parts] = rows that give each part
// about the same number of handled blocks (a part may be empty).
std::vector<std::int32_t> BalancedBands(const BlockGrid& grid, const std::vector<Carried>& carried,
                                        std::size_t handledBlocks, int parts) {
    std::vector<std::int32_t> ends{0};
    std::size_t seen = 0;
    for (std::int32_t band = 0; band < grid.rows && static_cast<int>(ends.size()) < parts; ++band) {
        const std::size_t first = static_cast<std::size_t>(band) * grid.cols;
        for (std::int32_t c = 0; c < grid.cols; ++c) seen += carried[first + c] != kNotHandled;
        if (seen * parts >= handledBlocks * ends.size()) ends.push_back(band + 1);
    }
    while (static_cast<int>(ends.size()) <= parts) ends.push_back(grid.rows);
    ends.back() = grid.rows;
    return ends;
}

// The bands split over `workers` threads, the calling thread one of them.
// Blocks do not overlap and each part has its own embedder, so the parts share
// nothing but the image's disjoint rows and the bytes are those of one thread.
template <int Stride>
FastBlockCounters EmbedBandsInParallel(Raster& image, const BlockGrid& grid, const std::vector<Carried>& carried,
                                       std::size_t handledBlocks, int offset, int workers,
                                       FastBlockEmbedder::Options options, std::int32_t strength) {
    const std::vector<std::int32_t> ends = BalancedBands(grid, carried, handledBlocks, workers);
    std::vector<FastBlockEmbedder> embedders;
    embedders.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) embedders.emplace_back(grid.block, strength, options);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(workers));
    const auto part = [&](int w) {
        try {
            EmbedBands<Stride>(image, grid, carried, offset, ends[w], ends[w + 1], embedders[w]);
        } catch (...) {
            failures[w] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int w = 1; w < workers; ++w) threads.emplace_back(part, w);
        part(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    FastBlockCounters total;
    for (const FastBlockEmbedder& e : embedders) {
        total.blocks += e.counters().blocks;
        total.firstPassSettled += e.counters().firstPassSettled;
        total.secondPassSettled += e.counters().secondPassSettled;
    }
    return total;
}

}  // namespace

FastBlockCounters EmbedDctBlocks(Raster& image, const BlockGrid& grid, ChannelLayout layout, const larik& flags,
                                 std::string_view bits, std::int32_t strength, DctArithmetic arithmetic,
                                 StoreMode store, int workers) {
    CheckedBlockSize(grid.block);
    RequireGridOf(image, grid);
    const std::vector<std::uint32_t> handled = HandledPositions(grid, Walk::ColumnFirst, flags);
    return EmbedDctBlocks(image, grid, layout, handled, bits, strength, arithmetic, store, workers);
}

FastBlockCounters EmbedDctBlocks(Raster& image, const BlockGrid& grid, ChannelLayout layout,
                                 std::span<const std::uint32_t> handled, std::string_view bits, std::int32_t strength,
                                 DctArithmetic arithmetic, StoreMode store, int workers) {
    const int b = CheckedBlockSize(grid.block);
    RequireGridOf(image, grid);
    // The k-th handled block of the walk carries bits[k-1].
    if (bits.size() < handled.size()) {
        throw RangeError("Bit watermark (" + std::to_string(bits.size()) + ") lebih sedikit dari blok terpilih (" +
                         std::to_string(handled.size()) + ")");
    }

    if (arithmetic == DctArithmetic::Literal || !FastBlockEmbedder::Supports(b)) {
        // Every position is checked before the first block is written.
        for (const std::uint32_t index : handled) BlockAt(grid, index);
        std::vector<std::int32_t> pixels(static_cast<std::size_t>(b) * b);
        std::vector<std::int64_t> values(pixels.size());
        for (std::size_t k = 0; k < handled.size(); ++k) {
            const BlockPos pos = BlockAt(grid, handled[k]);
            ReadBlock(image, pos, b, layout, pixels.data());
            EmbedBlockLiteral(b, pixels.data(), strength, bits[k], values.data());
            for (std::int64_t& value : values) value = StoreSample(value, store);
            WriteBlock(image, pos, b, layout, values.data());
        }
        return {};
    }

    std::vector<Carried> carried(static_cast<std::size_t>(grid.positions()), kNotHandled);
    for (std::size_t k = 0; k < handled.size(); ++k) {
        if (handled[k] >= carried.size()) BlockAt(grid, handled[k]);  // throws: off the grid
        carried[handled[k]] = bits[k] == '0' ? kZero : kOne;
    }
    RequireStripsUnmarked(grid, carried);
    const int parts = WorkersFor(handled.size(), workers);
    const FastBlockEmbedder::Options options{.store = store};
    if (layout.stride == 1) {
        return EmbedBandsInParallel<1>(image, grid, carried, handled.size(), layout.offset, parts, options, strength);
    }
    return EmbedBandsInParallel<3>(image, grid, carried, handled.size(), layout.offset, parts, options, strength);
}

}  // namespace detail

namespace {

// What the two entry functions share once the format is checked: the block
// size from BlockSize and the selection from the process-wide generator.
void EmbedDctWithSharedState(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
                             std::int32_t count, char channel, StoreMode store) {
    const ChannelLayout layout = LayoutFor(image, channel);
    const int b = CheckedBlockSize();
    if (count > 0 && bits.size() < static_cast<std::size_t>(count)) {
        throw RangeError("Bit watermark (" + std::to_string(bits.size()) + ") lebih sedikit dari jumlah blok (" +
                         std::to_string(count) + ")");
    }
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);
    detail::EmbedDctBlocks(image, grid, layout, flags, bits, strength, detail::DctArithmetic::Fast, store);
}

}  // namespace

void EmbedDct8(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
               std::int32_t count, StoreMode store) {
    RequireFormat(image, PixelFormat::Bit8, "EmbedDct8");
    EmbedDctWithSharedState(image, strength, bits, password, count, 'b', store);
}

void EmbedDct24(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
                std::int32_t count, char channel, StoreMode store) {
    RequireFormat(image, PixelFormat::Bit24, "EmbedDct24");
    EmbedDctWithSharedState(image, strength, bits, password, count, channel, store);
}

void EmbedDctBlocks(Raster& image, const BlockGrid& grid, char channel, const larik& flags, std::string_view bits,
                    std::int32_t strength, StoreMode store) {
    detail::EmbedDctBlocks(image, grid, LayoutFor(image, channel), flags, bits, strength, detail::DctArithmetic::Fast,
                           store);
}

void EmbedDctBlocks(Raster& image, const BlockGrid& grid, char channel, std::span<const std::uint32_t> handled,
                    std::string_view bits, std::int32_t strength, StoreMode store) {
    detail::EmbedDctBlocks(image, grid, LayoutFor(image, channel), handled, bits, strength, detail::DctArithmetic::Fast,
                           store);
}

}  // namespace lumora
