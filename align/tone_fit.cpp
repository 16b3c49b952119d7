#include "align/tone_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumora::align {

namespace {

// Share of the source levels left out at either end of each suspect level's
// (pasted objects, edges that moved).
constexpr double kTrimmedShare = 0.1;

using Histogram = std::vector<std::array<std::uint32_t, 256>>;  // [suspect level][source level]

// The mean of the middle 80 % of the source levels seen at one suspect level.
// A median would not do: a mark moves blocks by the same small amount up and
// down, so the source levels at one suspect level gather at two values, one
// step either side, and a median picks one of them, fitting the mark away.
double TrimmedMean(const std::array<std::uint32_t, 256>& counts, std::uint64_t total) {
    const double low = kTrimmedShare * total, high = (1 - kTrimmedShare) * total;
    double seen = 0, sum = 0;
    for (int r = 0; r < 256; ++r) {
        // The part of this level's count that lies between the two cut ranks.
        const double from = std::max(seen, low), to = std::min(seen + counts[r], high);
        if (to > from) sum += (to - from) * r;
        seen += counts[r];
    }
    return sum / (high - low);
}

// Weighted pool-adjacent-violators: the non-decreasing sequence closest to the values.
std::vector<double> MakeNonDecreasing(const std::vector<double>& values, const std::vector<double>& weights) {
    struct Pool {
        double value, weight;
        std::size_t length;
    };
    std::vector<Pool> pools;
    for (std::size_t i = 0; i < values.size(); ++i) {
        pools.push_back({values[i], weights[i], 1});
        while (pools.size() > 1 && pools[pools.size() - 2].value > pools.back().value) {
            const Pool last = pools.back();
            pools.pop_back();
            Pool& prev = pools.back();
            prev.value = (prev.value * prev.weight + last.value * last.weight) / (prev.weight + last.weight);
            prev.weight += last.weight;
            prev.length += last.length;
        }
    }
    std::vector<double> out;
    for (const Pool& p : pools) out.insert(out.end(), p.length, p.value);
    return out;
}

ToneCurve FitOne(const Histogram& histogram) {
    std::vector<int> levels;
    std::vector<double> means, weights;
    for (int v = 0; v < 256; ++v) {
        std::uint64_t total = 0;
        for (std::uint32_t c : histogram[v]) total += c;
        if (total < kMinLevelCount) continue;
        levels.push_back(v);
        means.push_back(TrimmedMean(histogram[v], total));
        weights.push_back(static_cast<double>(total));
    }
    ToneCurve curve;
    for (int v = 0; v < 256; ++v) curve.lut[v] = static_cast<std::uint8_t>(v);
    if (levels.size() < 2) return curve;
    const std::vector<double> fitted = MakeNonDecreasing(means, weights);

    std::array<double, 256> value{};
    for (int v = 0; v < 256; ++v) {
        const auto next = std::lower_bound(levels.begin(), levels.end(), v);
        if (next == levels.begin()) {
            value[v] = fitted.front() - (levels.front() - v);
        } else if (next == levels.end()) {
            value[v] = fitted.back() + (v - levels.back());
        } else {
            const std::size_t i = static_cast<std::size_t>(next - levels.begin());
            const double t = static_cast<double>(v - levels[i - 1]) / (levels[i] - levels[i - 1]);
            value[v] = fitted[i - 1] + t * (fitted[i] - fitted[i - 1]);
        }
    }
    double shifted = 0, total = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        shifted += weights[i] * std::abs(fitted[i] - levels[i]);
        total += weights[i];
    }
    curve.meanShift = shifted / total;
    if (curve.meanShift < kIdentityTolerance) return curve;
    curve.identity = false;
    for (int v = 0; v < 256; ++v) {
        curve.lut[v] = static_cast<std::uint8_t>(std::clamp(std::lround(value[v]), 0L, 255L));
    }
    return curve;
}

}  // namespace

std::vector<ToneCurve> FitToneCurves(const cv::Mat& suspect, const cv::Mat& source, const cv::Mat& covered) {
    CV_Assert(suspect.size() == source.size() && suspect.type() == source.type() && covered.type() == CV_8UC1 &&
              covered.size() == source.size() && (source.type() == CV_8UC1 || source.type() == CV_8UC3));
    const int channels = source.channels();
    std::vector<Histogram> histograms(channels, Histogram(256));
    for (auto& h : histograms) {
        for (auto& row : h) row.fill(0);
    }
    for (int y = 0; y < source.rows; ++y) {
        const std::uint8_t* s = suspect.ptr<std::uint8_t>(y);
        const std::uint8_t* r = source.ptr<std::uint8_t>(y);
        const std::uint8_t* m = covered.ptr<std::uint8_t>(y);
        for (int x = 0; x < source.cols; ++x) {
            if (m[x] == 0) continue;
            for (int c = 0; c < channels; ++c) ++histograms[c][s[x * channels + c]][r[x * channels + c]];
        }
    }
    std::vector<ToneCurve> curves;
    for (const Histogram& h : histograms) curves.push_back(FitOne(h));
    return curves;
}

void ApplyToneCurves(cv::Mat& image, const std::vector<ToneCurve>& curves) {
    CV_Assert(static_cast<int>(curves.size()) == image.channels() && image.depth() == CV_8U);
    if (std::all_of(curves.begin(), curves.end(), [](const ToneCurve& c) { return c.identity; })) return;
    cv::Mat lut(1, 256, CV_8UC(image.channels()));
    for (int v = 0; v < 256; ++v) {
        for (int c = 0; c < image.channels(); ++c) lut.ptr<std::uint8_t>(0)[v * image.channels() + c] = curves[c].lut[v];
    }
    cv::LUT(image, lut, image);
}

}  // namespace lumora::align
