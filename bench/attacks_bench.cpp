// Robustness run speed: the "standar" preset on a 512 x 512 24-bit
// photograph with a 1024-bit watermark, DCT (B = 8, strength 12) and adaptive
// (B = 16), on 1 and 2 threads, beside one embedding plus one extraction of
// the same image. Counter "x_single" is the run's time over that single
// embed + extract. Targets: 2 threads at least 1.7x faster than 1, and the
// whole preset under 20x a single embed + extract. The preset's CPU column is
// the processor time of the whole process (all threads): on a shared machine
// it shows whether the work itself grew with the threads, whatever the load.
// Where a run's time goes: BM_StandarRow times each attack of the preset
// alone, BM_StandarAttacksOnly all of them one after the other, and
// BM_RowReading the PSNR and extraction every row adds.
//
// A photograph is read from LUMORA_BENCH_PHOTO (a 512 x 512 24-bit BMP) when
// set; otherwise a synthetic stand-in is made.
//
//   build/bench/bench_attacks --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//                             --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "attacks/picture_memory.h"
#include "attacks/robustness_run.h"
#include "attacks/serial_opencv.h"
#include "core/io/bmp.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "synthetic_photo.h"
#include "tests/support/test_settings.h"

namespace {

using namespace lumora;

const Raster& Photo() {
    static const Raster photo = [] {
        KeepPictureMemoryForReuse();  // as lumora-robustness does, for the runs and the single embed + extract alike
        const char* path = std::getenv("LUMORA_BENCH_PHOTO");
        return path != nullptr ? LoadBitmap(path) : bench::SyntheticPhoto(512, PixelFormat::Bit24, 7);
    }();
    return photo;
}

const std::string& Payload() {
    static const std::string bits = [] {
        std::string b;
        for (int i = 0; i < 1024; ++i) b += ((i * 37) % 11) < 5 ? '1' : '0';
        return b;
    }();
    return bits;
}

MethodSettings Settings(int method) {
    return method == 0 ? testing::Settings(Method::Dct, 8, 'b', 12) : testing::Settings(Method::Adaptive, 16, 'b');
}

// The best of 25: on a shared machine the best is the steadiest figure.
double SingleEmbedExtractSeconds(const MethodSettings& settings) {
    double best = 1e9;
    for (int i = 0; i < 25; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Raster marked = EncodeWatermark(Photo(), Payload(), settings);
        benchmark::DoNotOptimize(ExtractWatermark(marked, Photo(), 1024, settings));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_EmbedExtract(benchmark::State& state) {
    const MethodSettings settings = Settings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Raster marked = EncodeWatermark(Photo(), Payload(), settings);
        benchmark::DoNotOptimize(ExtractWatermark(marked, Photo(), 1024, settings));
    }
    state.SetLabel(state.range(0) == 0 ? "dct B=8" : "adaptive B=16");
}

void BM_StandarPreset(benchmark::State& state) {
    const MethodSettings settings = Settings(static_cast<int>(state.range(0)));
    RobustnessOptions options;
    options.plan = PresetPlan(Preset::Standar);
    options.threads = static_cast<int>(state.range(1));
    options.serialOpenCv = true;  // as lumora-robustness runs it
    const double single = SingleEmbedExtractSeconds(settings);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RunRobustness(Photo(), Payload(), settings, options));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_single"] = total / static_cast<double>(state.iterations()) / single;
    state.SetLabel(std::string(state.range(0) == 0 ? "dct B=8" : "adaptive B=16") + ", " +
                   std::to_string(state.range(1)) + " thread(s)");
}

std::vector<std::pair<const AttackFamily*, double>> StandarRows() {
    std::vector<std::pair<const AttackFamily*, double>> rows;
    for (const AttackPlan& entry : PresetPlan(Preset::Standar)) {
        for (const double strength : entry.strengths) rows.emplace_back(entry.family, strength);
    }
    return rows;
}

const Raster& MarkedPhoto() {
    static const Raster marked = EncodeWatermark(Photo(), Payload(), Settings(0));
    return marked;
}

// One row of the "standar" preset on the DCT-watermarked photograph: the attack
// alone.
void BM_StandarRow(benchmark::State& state) {
    const SerialOpenCv serial;  // as in a run: the CPU column is then the attack's whole cost
    const auto [family, strength] = StandarRows()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(ApplyAttack(*family, MarkedPhoto(), strength, 1));
    state.SetLabel(std::string(family->id) + " " + FormatStrength(strength));
}

// Every attack of the preset once, one after the other on one thread, nothing
// read: the part of a run no scheduling or reading can take away. x_single as
// for the preset.
void BM_StandarAttacksOnly(benchmark::State& state) {
    const SerialOpenCv serial;
    const auto rows = StandarRows();
    const double single = SingleEmbedExtractSeconds(Settings(0));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [family, strength] : rows)
            benchmark::DoNotOptimize(ApplyAttack(*family, MarkedPhoto(), strength, 1));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_single"] = total / static_cast<double>(state.iterations()) / single;
}

// What a run does for each row besides the attack: the attacked image's PSNR
// and the extraction from it (here the watermarked image itself).
void BM_RowReading(benchmark::State& state) {
    const MethodSettings settings = Settings(static_cast<int>(state.range(0)));
    const Raster marked = EncodeWatermark(Photo(), Payload(), settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(psnr(marked, Photo()));
        benchmark::DoNotOptimize(ExtractWatermark(marked, Photo(), 1024, settings));
    }
    state.SetLabel(state.range(0) == 0 ? "dct B=8" : "adaptive B=16");
}

BENCHMARK(BM_EmbedExtract)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandarPreset)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_StandarAttacksOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowReading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandarRow)->DenseRange(0, 18, 1)->Unit(benchmark::kMillisecond);

}  // namespace
