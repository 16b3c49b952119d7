// The adaptive method at full capacity (every block carries a bit) on a
// 4096 x 4096 image, 8-bit and one channel of 24-bit, for B = 4, 8 and 16,
// beside a plain copy of the same raster. Targets: embedding within 5x of the
// copy, extraction within 3x.
//
// Embedding and extraction include the keyed selection of all n blocks (and
// extraction the unscrambling of n bits); BM_KeyedSelection shows that share
// on its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "adaptive/adaptive_embed.h"
#include "adaptive/adaptive_extract.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/raster.h"
#include "tests/support/random_bits.h"

namespace {

using namespace lumora;

constexpr std::int32_t kSide = 4096;
constexpr char kChannel = 'g';

// A photograph-like host: smooth shading with fine noise, so the blocks are
// neither flat nor random.
const Raster& Host(PixelFormat format) {
    static std::map<PixelFormat, Raster> hosts;
    auto found = hosts.find(format);
    if (found != hosts.end()) return found->second;
    std::mt19937 random(42);
    Raster image(kSide, kSide, format);
    const int samples = format == PixelFormat::Bit24 ? 3 : 1;
    for (int y = 0; y < kSide; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < kSide; ++x) {
            for (int s = 0; s < samples; ++s) {
                const int shade = ((x >> 3) + (y >> 2) + 40 * s) % 200 + 20;
                row[x * samples + s] = static_cast<std::uint8_t>(shade + static_cast<int>(random() % 17) - 8);
            }
        }
    }
    return hosts.emplace(format, std::move(image)).first->second;
}

std::string FullCapacityBits(std::int32_t block) {
    const std::int32_t n = Capacity(kSide, kSide, block);
    return lumora::testing::RandomBits(static_cast<std::size_t>(n), static_cast<std::uint32_t>(block));
}

void Embed(Raster& image, PixelFormat format, const std::string& bits) {
    if (format == PixelFormat::Bit8) {
        EmbedAdaptive8(image, "kunci blok", bits);
    } else {
        EmbedAdaptive24(image, "kunci blok", bits, kChannel);
    }
}

// Benchmark argument: bits per pixel, 8 or 24.
PixelFormat FormatArg(std::int64_t bits) { return bits == 24 ? PixelFormat::Bit24 : PixelFormat::Bit8; }

void BM_RasterCopy(benchmark::State& state) {
    const PixelFormat format = FormatArg(state.range(0));
    const Raster& host = Host(format);
    for (auto _ : state) {
        Raster copy = host;
        benchmark::DoNotOptimize(copy.pixels().data());
        benchmark::ClobberMemory();
    }
}

void BM_Embed(benchmark::State& state) {
    const PixelFormat format = FormatArg(state.range(0));
    const ScopedBlockSize block(static_cast<std::int32_t>(state.range(1)));
    const Raster& host = Host(format);
    const std::string bits = FullCapacityBits(BlockSize);
    for (auto _ : state) {
        state.PauseTiming();
        Raster image = host;
        state.ResumeTiming();
        Embed(image, format, bits);
        benchmark::DoNotOptimize(image.pixels().data());
        benchmark::ClobberMemory();
    }
}

void BM_Extract(benchmark::State& state) {
    const PixelFormat format = FormatArg(state.range(0));
    const ScopedBlockSize block(static_cast<std::int32_t>(state.range(1)));
    const Raster& host = Host(format);
    const std::string bits = FullCapacityBits(BlockSize);
    Raster marked = host;
    Embed(marked, format, ScrambleBits(bits, "kunci watermark"));
    const auto count = static_cast<std::int32_t>(bits.size());
    for (auto _ : state) {
        const std::string decoded =
            format == PixelFormat::Bit8
                ? ExtractAdaptive8(host, marked, "kunci watermark", "kunci blok", count)
                : ExtractAdaptive24(host, marked, "kunci watermark", "kunci blok", count, kChannel);
        benchmark::DoNotOptimize(decoded.data());
    }
}

// The keyed generator's part of the work: selecting all n blocks and
// unscrambling n bits.
void BM_KeyedSelection(benchmark::State& state) {
    const std::int32_t block = static_cast<std::int32_t>(state.range(0));
    const std::int32_t n = Capacity(kSide, kSide, block);
    const std::string bits = FullCapacityBits(block);
    for (auto _ : state) {
        const larik flags = SelectBlocks("kunci blok", n, n);
        benchmark::DoNotOptimize(flags.data());
        const std::string unscrambled = UnscrambleBits(bits, "kunci watermark");
        benchmark::DoNotOptimize(unscrambled.data());
    }
}

BENCHMARK(BM_RasterCopy)->ArgName("bits")->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Embed)->ArgNames({"bits", "B"})->ArgsProduct({{8, 24}, {4, 8, 16}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract)->ArgNames({"bits", "B"})->ArgsProduct({{8, 24}, {4, 8, 16}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedSelection)->ArgName("B")->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
