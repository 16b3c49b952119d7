// DCT method speed at full capacity on a 4096 x 4096 photograph-like image:
// embedding and extraction beside a plain copy of the raster, for B = 4, 8, 16,
// 8-bit and one channel of 24-bit, with the block selection they start with;
// the literal extended-precision embedding on a 512 x 512 image (counter
// "per_4096_squared_s" scales it to 4096 x 4096); and the bit error of the two
// extraction rules on a 512 x 512 image at strength 5.
//
//   build/bench/bench_dct --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/raster.h"
#include "dct/dct_embed.h"
#include "dct/dct_embed_detail.h"
#include "dct/dct_extract.h"
#include "dct/dct_extract_detail.h"
#include "synthetic_photo.h"
#include "tests/support/random_bits.h"

namespace {

using lumora::bench::SyntheticPhoto;

// Other programs share this machine: the fastest of several repetitions is
// the steadiest figure (run with --benchmark_repetitions=5).
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

using lumora::PixelFormat;
using lumora::Raster;

constexpr std::int32_t kSide = 4096;
constexpr std::int32_t kSmallSide = 512;
constexpr std::int32_t kStrength = 5;
const char* const kPassword = "rahasia";

const Raster& Photo(PixelFormat format) {
    static const Raster gray = SyntheticPhoto(kSide, PixelFormat::Bit8, 1);
    static const Raster colour = SyntheticPhoto(kSide, PixelFormat::Bit24, 2);
    return format == PixelFormat::Bit8 ? gray : colour;
}

std::string RandomBits(std::int32_t count, std::uint32_t seed) {
    return lumora::testing::RandomBits(static_cast<std::size_t>(count), seed);
}

PixelFormat FormatOf(const benchmark::State& state) {
    return state.range(0) == 8 ? PixelFormat::Bit8 : PixelFormat::Bit24;
}

// EmbedDct8 and EmbedDct24 after their format checks, so the counters come back.
lumora::detail::FastBlockCounters Embed(Raster& image, const std::string& bits, std::int32_t count,
                                        lumora::detail::DctArithmetic arithmetic, char channel) {
    const auto grid = lumora::BlockGrid::For(image.width(), image.height(), lumora::BlockSize);
    const lumora::larik flags = lumora::SelectBlocks(kPassword, grid.capacity, count);
    return lumora::detail::EmbedDctBlocks(image, grid, lumora::LayoutFor(image, channel), flags, bits, kStrength,
                                          arithmetic);
}

lumora::detail::FastBlockCounters Embed(Raster& image, const std::string& bits, std::int32_t count) {
    return Embed(image, bits, count, lumora::detail::DctArithmetic::Fast, 'g');
}

void BM_RasterCopy(benchmark::State& state) {
    const Raster& host = Photo(FormatOf(state));
    for (auto _ : state) {
        Raster copy = host;
        benchmark::DoNotOptimize(copy.pixels().data());
    }
}
BENCHMARK(BM_RasterCopy)
    ->ArgName("bits")
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// Embedding into a fresh copy each time; the copy is not timed.
void BM_EmbedDct(benchmark::State& state) {
    const Raster& host = Photo(FormatOf(state));
    const lumora::ScopedBlockSize block(static_cast<std::int32_t>(state.range(1)));
    const std::int32_t count = lumora::Capacity(kSide, kSide, lumora::BlockSize);
    const std::string bits = RandomBits(count, 3);
    lumora::detail::FastBlockCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        Raster marked = host;
        state.ResumeTiming();
        counters = Embed(marked, bits, count);
        benchmark::DoNotOptimize(marked.pixels().data());
    }
    state.counters["blocks"] = count;
    // Values recomputed in the literal arithmetic, per block.
    state.counters["settled_1st"] = static_cast<double>(counters.firstPassSettled) / count;
    state.counters["settled_2nd"] = static_cast<double>(counters.secondPassSettled) / count;
}
BENCHMARK(BM_EmbedDct)
    ->ArgNames({"bits", "B"})
    ->ArgsProduct({{8, 24}, {4, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_ExtractDct(benchmark::State& state) {
    const Raster& host = Photo(FormatOf(state));
    const lumora::ScopedBlockSize block(static_cast<std::int32_t>(state.range(1)));
    const std::int32_t count = lumora::Capacity(kSide, kSide, lumora::BlockSize);
    const std::string bits = RandomBits(count, 3);
    Raster marked = host;
    Embed(marked, bits, count);
    for (auto _ : state) {
        std::string read = host.pixelFormat() == PixelFormat::Bit8
                               ? lumora::ExtractDct8(marked, host, count, kPassword)
                               : lumora::ExtractDct24(marked, host, count, kPassword, 'g');
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["blocks"] = count;
}
BENCHMARK(BM_ExtractDct)
    ->ArgNames({"bits", "B"})
    ->ArgsProduct({{8, 24}, {4, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// The block selection both routines start with, at full capacity: its share of
// the figures above (it draws about n ln n times).
void BM_SelectAllBlocks(benchmark::State& state) {
    const std::int32_t n = lumora::Capacity(kSide, kSide, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lumora::SelectBlocks(kPassword, n, n));
}
BENCHMARK(BM_SelectAllBlocks)
    ->ArgName("B")
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// The literal extended-precision embedding, 8-bit, on 512 x 512.
void BM_EmbedDctLiteral512(benchmark::State& state) {
    const Raster host = SyntheticPhoto(kSmallSide, PixelFormat::Bit8, 4);
    const lumora::ScopedBlockSize block(static_cast<std::int32_t>(state.range(0)));
    const std::int32_t count = lumora::Capacity(kSmallSide, kSmallSide, lumora::BlockSize);
    const std::string bits = RandomBits(count, 5);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Raster marked = host;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Embed(marked, bits, count, lumora::detail::DctArithmetic::Literal, 'b');
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(marked.pixels().data());
    }
    // The work grows with the number of blocks: 64 times as many in 4096^2.
    state.counters["per_4096_squared_s"] = 64 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmbedDctLiteral512)->ArgName("B")->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

// Bit error of both extraction rules after embedding at strength 5 into a
// 512 x 512 photograph-like image at full capacity (reported in percent),
// with and without clipped highlights and shadows (where the stores wrap
// around, whichever rule reads them).
void BM_ExtractionRules512(benchmark::State& state) {
    const Raster host = SyntheticPhoto(kSmallSide, PixelFormat::Bit8, 6, state.range(1) != 0);
    const lumora::ScopedBlockSize block(static_cast<std::int32_t>(state.range(0)));
    const std::int32_t count = lumora::Capacity(kSmallSide, kSmallSide, lumora::BlockSize);
    const std::string bits = RandomBits(count, 7);
    Raster marked = host;
    lumora::EmbedDct8(marked, kStrength, bits, kPassword, count);
    const auto percentWrong = [&](const std::string& read) {
        std::int64_t wrong = 0;
        for (std::size_t i = 0; i < bits.size(); ++i) wrong += read[i] != bits[i];
        return 100.0 * static_cast<double>(wrong) / static_cast<double>(bits.size());
    };
    double sums = 0, means = 0;
    for (auto _ : state) {
        sums = percentWrong(lumora::ExtractDct8(marked, host, count, kPassword));
        means = percentWrong(lumora::detail::ExtractDctByCoefficientMean(marked, host, count, kPassword, 'b'));
    }
    state.counters["wrong_pct_block_sums"] = sums;
    state.counters["wrong_pct_coefficient_mean"] = means;
}
BENCHMARK(BM_ExtractionRules512)
    ->ArgNames({"B", "clipping"})
    ->ArgsProduct({{4, 8, 16}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
