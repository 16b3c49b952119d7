/*
 * Finds the largest DCT strength whose marked image keeps its PSNR against the host at or above a
 * target. Each trial goes through one lambda that overwrites the strength in the by-value settings
 * and starts a fresh generator at 0, so a trial's result does not depend on which trials ran
 * before it.
 */
#include "pipeline/strength_for_psnr.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/errors.h"
#include "metrics/image_metrics.h"
#include "pipeline/encode.h"

namespace lumora {

namespace {

std::string Decibels(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

ChosenStrength EncodeAtPsnr(const Raster& host, std::string_view bits, MethodSettings settings, double target) {
    if (settings.method != Method::Dct) {
        throw LumoraError(
            "Metode adaptif tidak memakai koefisien penguat: sasaran PSNR hanya dapat dipakai dengan metode DCT");
    }
    if (!std::isfinite(target) || target <= 0) {
        throw LumoraError("Sasaran PSNR harus bilangan lebih dari 0 dB");
    }
    const auto encodeAt = [&](std::int32_t strength) {
        settings.dct.strength = strength;
        std::uint32_t generator = 0;
        ChosenStrength result{strength, 0, EncodeWatermark(host, bits, settings, generator)};
        result.psnr = psnr(host, result.marked);
        return result;
    };

    // Strength 1 is tried first because the PSNR falls as the strength grows: if strength 1
    // already misses the target, no strength can meet it; if it meets the target, it becomes the
    // lower bound.
    ChosenStrength best = encodeAt(1);
    if (best.psnr < target) {
        throw LumoraError("Sasaran PSNR " + Decibels(target) + " dB tidak tercapai: koefisien penguat terkecil (1) " +
                          "sudah memberi PSNR " + Decibels(best.psnr) + " dB");
    }
    // best meets the target; every strength from `above` up is known to fall short.
    std::int64_t above = std::int64_t{kMaxChosenStrength} + 1;
    // The gap between a strength that meets the target and one that does not halves each round.
    // For example, with best 1 and above 1048577 the first middle is 524289, and after 20 rounds
    // above is best + 1.
    while (above - best.strength > 1) {
        const auto middle = static_cast<std::int32_t>(best.strength + (above - best.strength) / 2);
        ChosenStrength trial = encodeAt(middle);
        if (trial.psnr >= target) {
            best = std::move(trial);
        } else {
            above = middle;
        }
    }
    return best;
}

}  // namespace lumora
