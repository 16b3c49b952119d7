// The repeated layout against the single copy at full capacity, through the
// pipeline the command line uses, on a 1920 x 1080 photograph-like image
// (B = 8: 32400 blocks, all whole). The single copy fills every block with
// 32400 payload bits; the repeated layout fills them with as many copies of
// 64 bits as fit (506). Both methods; embedding, and decoding with the
// verdict. The target: the repeated layout within 1.2x of the single copy.
// Also the cost of the layout choice: an unmarked image decoded with the
// layout recognised (both read) beside the single layout forced.
//
//   build/bench/bench_repetition --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/raster.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "synthetic_photo.h"
#include "tests/support/random_bits.h"

namespace {

using namespace lumora;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kBlock = 8;
constexpr std::size_t kShortPayload = 64;

const Raster& Host() {
    static const Raster host = [] {
        const Raster square = bench::SyntheticPhoto(kWidth, PixelFormat::Bit24, 7);
        Raster cut(kWidth, kHeight, PixelFormat::Bit24);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            std::memcpy(cut.row(y).data(), square.row(y).data(), cut.row(y).size());
        }
        return cut;
    }();
    return host;
}

Method MethodOf(const benchmark::State& state) { return state.range(0) == 0 ? Method::Dct : Method::Adaptive; }

MethodSettings SettingsOf(const benchmark::State& state, bool repeated) {
    MethodSettings settings;
    settings.method = MethodOf(state);
    settings.block = kBlock;
    settings.channel = 'g';
    settings.dct = {12, "rahasia"};
    settings.adaptive = {"kunci bit", "kunci blok"};
    settings.repeat.repeated = repeated;
    return settings;
}

std::string PayloadOf(bool repeated) {
    const std::size_t count = repeated ? kShortPayload : static_cast<std::size_t>(Capacity(kWidth, kHeight, kBlock));
    return testing::RandomBits(count, 11);
}

void BM_Embed(benchmark::State& state) {
    const bool repeated = state.range(1) != 0;
    const MethodSettings settings = SettingsOf(state, repeated);
    const std::string bits = PayloadOf(repeated);
    for (auto _ : state) {
        std::uint32_t generator = 0;
        Raster marked = EncodeWatermark(Host(), bits, settings, generator);
        benchmark::DoNotOptimize(marked.pixels().data());
    }
}
BENCHMARK(BM_Embed)->ArgNames({"adaptive", "repeated"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    const bool repeated = state.range(1) != 0;
    const MethodSettings settings = SettingsOf(state, repeated);
    const std::string bits = PayloadOf(repeated);
    std::uint32_t generator = 0;
    const Raster marked = EncodeWatermark(Host(), bits, settings, generator);
    DecodeOptions options;
    options.layout = repeated ? LayoutRead::Repeated : LayoutRead::Single;
    for (auto _ : state) {
        Decoded decoded = Decode(marked, Host(), bits, settings, options);
        benchmark::DoNotOptimize(decoded.readout.wrongBits);
    }
}
BENCHMARK(BM_Decode)->ArgNames({"adaptive", "repeated"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// An unmarked image and a 64-bit payload: forced single (recognise = 0)
// against the layout recognised, which reads both.
void BM_DecodeUnmarked(benchmark::State& state) {
    const MethodSettings settings = SettingsOf(state, false);
    const std::string bits = PayloadOf(true);
    DecodeOptions options;
    options.layout = state.range(1) != 0 ? LayoutRead::Auto : LayoutRead::Single;
    for (auto _ : state) {
        Decoded decoded = Decode(Host(), Host(), bits, settings, options);
        benchmark::DoNotOptimize(decoded.readout.wrongBits);
    }
}
BENCHMARK(BM_DecodeUnmarked)
    ->ArgNames({"adaptive", "recognise"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
