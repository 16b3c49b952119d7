// Robustness run speed: the "standar" preset on a 512 x 512 24-bit
// photograph with a 1024-bit watermark, DCT (B = 8, strength 12) and adaptive
// (B = 16), on 1 and 2 threads, beside one embedding plus one extraction of
// the same image. Counter "x_single" is the run's time over that single
// embed + extract. Targets: 2 threads at least 1.7x faster than 1, and the
// whole preset under 20x a single embed + extract. The preset's CPU column is
// the processor time of the whole process (all threads): on a shared machine
// it shows whether the work itself grew with the threads, whatever the load.
// BM_StandarRow times each attack of the preset alone, to see where a run's
// time goes.
//
// A photograph is read from LUMORA_BENCH_PHOTO (a 512 x 512 24-bit BMP) when
// set; otherwise a synthetic stand-in is made.
//
//   build/bench/bench_attacks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "attacks/picture_memory.h"
#include "attacks/robustness_run.h"
#include "core/bmp.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "synthetic_photo.h"

namespace {

using namespace lumora;

const Raster& Photo() {
    static const Raster photo = [] {
        KeepPictureMemoryForReuse();  // as a run does, so the single embed + extract is timed alike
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
    MethodSettings settings;
    if (method == 0) {
        settings.method = Method::Dct;
        settings.block = 8;
        settings.dct.strength = 12;
        settings.dct.password = "rahasia";
    } else {
        settings.method = Method::Adaptive;
        settings.block = 16;
        settings.adaptive.watermarkPassword = "acak";
        settings.adaptive.blockPassword = "blok";
    }
    return settings;
}

double SingleEmbedExtractSeconds(const MethodSettings& settings) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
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

// One row of the "standar" preset on the DCT-watermarked photograph: the attack
// alone, and the attack with the extraction and measurements of the run.
void BM_StandarRow(benchmark::State& state) {
    const std::vector<AttackPlan> plan = PresetPlan(Preset::Standar);
    std::vector<std::pair<const AttackFamily*, double>> rows;
    for (const AttackPlan& entry : plan) {
        for (const double strength : entry.strengths) rows.emplace_back(entry.family, strength);
    }
    const auto [family, strength] = rows[static_cast<std::size_t>(state.range(0))];
    const MethodSettings settings = Settings(0);
    static const Raster marked = EncodeWatermark(Photo(), Payload(), Settings(0));
    for (auto _ : state) {
        AttackedImage attacked = ApplyAttack(*family, marked, strength, 1);
        if (state.range(1) == 1) benchmark::DoNotOptimize(ExtractWatermark(attacked.image, Photo(), 1024, settings));
        benchmark::DoNotOptimize(attacked);
    }
    state.SetLabel(std::string(family->id) + " " + FormatStrength(strength) + (state.range(1) ? " + extract" : ""));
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
BENCHMARK(BM_StandarRow)->ArgsProduct({benchmark::CreateDenseRange(0, 18, 1), {0}})->Unit(benchmark::kMillisecond);

}  // namespace
