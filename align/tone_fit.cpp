#include "align/tone_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <opencv2/imgproc.hpp>

namespace lumora::align {

namespace {

// Share of the covered pixels, the flattest, that the curve is fitted on.
constexpr double kFlatShare = 0.4;
// Fewer fitted pixels than this and the tone is left alone.
constexpr double kMinPixels = 256;
// The second pass keeps pixels within this many levels of the first fit at least.
constexpr double kMinCut = 6;
// Larger pictures are fitted on a sample of about this many pixels.
constexpr double kFitPixels = 1 << 21;

using Histogram = std::vector<std::array<std::uint32_t, 256>>;  // [suspect level][source level]

double Curve(double offset, double gain, double gamma, double level) {
    return offset + gain * 255 * std::pow(level / 255.0, gamma);
}

// Per suspect level: how many pixels, and the sum and square sum of their source levels.
struct LevelSums {
    std::array<double, 256> count{}, sum{}, square{};
};

// `firstFit` and `cut`: leave out pixels further than `cut` from that curve.
LevelSums Sums(const Histogram& histogram, const ToneCurve* firstFit, double cut) {
    LevelSums sums;
    // Clipped levels say only that the source was at least (or at most) something.
    for (int s = 1; s < 255; ++s) {
        const double expected = firstFit ? Curve(firstFit->offset, firstFit->gain, firstFit->gamma, s) : 0;
        for (int r = 0; r < 256; ++r) {
            const double n = histogram[s][r];
            if (n == 0 || (firstFit && std::abs(r - expected) > cut)) continue;
            sums.count[s] += n;
            sums.sum[s] += n * r;
            sums.square[s] += n * r * r;
        }
    }
    return sums;
}

struct LineFit {
    double gain = 1, offset = 0, error = std::numeric_limits<double>::infinity();
};

// Least squares of source = offset + gain * 255 * (s / 255)^gamma.
LineFit FitLine(const LevelSums& sums, double gamma) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (int s = 1; s < 255; ++s) {
        if (sums.count[s] == 0) continue;
        const double x = Curve(0, 1, gamma, s);
        n += sums.count[s];
        sx += sums.count[s] * x;
        sxx += sums.count[s] * x * x;
        sy += sums.sum[s];
        sxy += x * sums.sum[s];
        syy += sums.square[s];
    }
    LineFit fit;
    const double varX = n > 0 ? sxx - sx * sx / n : 0;
    if (n < 2 || varX <= 1e-9) return fit;
    fit.gain = (sxy - sx * sy / n) / varX;
    fit.offset = (sy - fit.gain * sx) / n;
    fit.error = syy - 2 * fit.gain * sxy - 2 * fit.offset * sy + fit.gain * fit.gain * sxx +
                2 * fit.gain * fit.offset * sx + fit.offset * fit.offset * n;
    return fit;
}

// The best gamma on a log grid over 1/3..3, narrowed by golden sections.
ToneCurve FitGamma(const LevelSums& sums) {
    auto error = [&](double logGamma) { return FitLine(sums, std::exp(logGamma)).error; };
    const double low = std::log(1.0 / 3), high = std::log(3.0);
    constexpr int kSteps = 120;
    double best = 0, bestError = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kSteps; ++i) {
        const double g = low + (high - low) * i / kSteps;
        const double e = error(g);
        if (e < bestError) {
            bestError = e;
            best = g;
        }
    }
    double a = best - (high - low) / kSteps, b = best + (high - low) / kSteps;
    const double phi = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 40; ++i) {
        const double c = b - phi * (b - a), d = a + phi * (b - a);
        if (error(c) < error(d))
            b = d;
        else
            a = c;
    }
    ToneCurve curve;
    curve.gamma = std::exp((a + b) / 2);
    const LineFit fit = FitLine(sums, curve.gamma);
    curve.gain = fit.gain;
    curve.offset = fit.offset;
    return curve;
}

ToneCurve FitOne(const Histogram& histogram) {
    ToneCurve identity;
    for (int v = 0; v < 256; ++v) identity.lut[v] = static_cast<std::uint8_t>(v);
    const LevelSums all = Sums(histogram, nullptr, 0);
    double n = 0;
    for (const double c : all.count) n += c;
    if (n < kMinPixels) return identity;
    const ToneCurve first = FitGamma(all);
    if (!(first.gain > 0)) return identity;
    // The spread around the first fit sets the cut for the second.
    double squares = 0;
    for (int s = 1; s < 255; ++s) {
        const double f = Curve(first.offset, first.gain, first.gamma, s);
        squares += all.square[s] - 2 * f * all.sum[s] + f * f * all.count[s];
    }
    const double cut = std::max(kMinCut, 3 * std::sqrt(std::max(0.0, squares) / n));
    const LevelSums kept = Sums(histogram, &first, cut);
    ToneCurve curve = FitGamma(kept);
    if (!(curve.gain > 0)) return identity;

    double shifted = 0, weight = 0;
    for (int s = 1; s < 255; ++s) {
        shifted += kept.count[s] * std::abs(Curve(curve.offset, curve.gain, curve.gamma, s) - s);
        weight += kept.count[s];
    }
    curve.meanShift = weight > 0 ? shifted / weight : 0;
    if (curve.meanShift < kIdentityTolerance) {
        identity.meanShift = curve.meanShift;
        return identity;
    }
    curve.identity = false;
    for (int v = 0; v < 256; ++v) {
        const double f = Curve(curve.offset, curve.gain, curve.gamma, v);
        curve.lut[v] = static_cast<std::uint8_t>(std::clamp(std::lround(f), 0L, 255L));
    }
    return curve;
}

// Covered pixels where the source is locally flat: the flattest kFlatShare of
// them by gradient. Resampling, shrinking and compression move a pixel's value
// mostly near edges; fitted there, the curve would learn to sharpen the
// suspect (its pixels at a dark level come from darker source pixels next to
// an edge) instead of undoing its tone.
cv::Mat FlatCovered(const cv::Mat& source, const cv::Mat& covered) {
    cv::Mat grey = source;
    if (source.channels() == 3) cv::cvtColor(source, grey, cv::COLOR_BGR2GRAY);
    cv::Mat dx, dy, gradient;
    cv::Sobel(grey, dx, CV_16S, 1, 0);
    cv::Sobel(grey, dy, CV_16S, 0, 1);
    cv::Mat ax = cv::abs(dx), ay = cv::abs(dy);
    cv::add(ax, ay, gradient, cv::noArray(), CV_32S);
    std::vector<std::uint64_t> counts(2 * 4 * 255 + 1, 0);
    std::uint64_t total = 0;
    for (int y = 0; y < grey.rows; ++y) {
        const std::int32_t* g = gradient.ptr<std::int32_t>(y);
        const std::uint8_t* m = covered.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            if (m[x] == 0) continue;
            ++counts[static_cast<std::size_t>(g[x])];
            ++total;
        }
    }
    std::uint64_t seen = 0;
    std::int32_t limit = 0;
    while (limit + 1 < static_cast<std::int32_t>(counts.size()) && seen + counts[limit] < kFlatShare * total) {
        seen += counts[limit++];
    }
    cv::Mat flat = (gradient <= limit) & (covered != 0);
    return flat;
}

// Pixels every `step` rows and columns, taken as they are (no averaging,
// which would change the tones the curve is fitted to).
cv::Mat EveryNth(const cv::Mat& image, int step) {
    cv::Mat taken;
    cv::resize(image, taken, cv::Size((image.cols + step - 1) / step, (image.rows + step - 1) / step), 0, 0,
               cv::INTER_NEAREST);
    return taken;
}

}  // namespace

std::vector<ToneCurve> FitToneCurves(const cv::Mat& suspectIn, const cv::Mat& sourceIn, const cv::Mat& coveredIn) {
    CV_Assert(suspectIn.size() == sourceIn.size() && suspectIn.type() == sourceIn.type() &&
              coveredIn.type() == CV_8UC1 && coveredIn.size() == sourceIn.size() &&
              (sourceIn.type() == CV_8UC1 || sourceIn.type() == CV_8UC3));
    // Three numbers per channel need no more than a few megapixels: a larger
    // picture is fitted on a regular sample of its pixels.
    const int step = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sourceIn.total()) / kFitPixels)));
    const cv::Mat suspect = step > 1 ? EveryNth(suspectIn, step) : suspectIn;
    const cv::Mat source = step > 1 ? EveryNth(sourceIn, step) : sourceIn;
    const cv::Mat covered = step > 1 ? EveryNth(coveredIn, step) : coveredIn;
    const int channels = source.channels();
    const cv::Mat used = FlatCovered(source, covered);
    std::vector<Histogram> histograms(channels, Histogram(256));
    for (auto& h : histograms) {
        for (auto& row : h) row.fill(0);
    }
    for (int y = 0; y < source.rows; ++y) {
        const std::uint8_t* s = suspect.ptr<std::uint8_t>(y);
        const std::uint8_t* r = source.ptr<std::uint8_t>(y);
        const std::uint8_t* m = used.ptr<std::uint8_t>(y);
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
        for (int c = 0; c < image.channels(); ++c)
            lut.ptr<std::uint8_t>(0)[v * image.channels() + c] = curves[c].lut[v];
    }
    cv::LUT(image, lut, image);
}

}  // namespace lumora::align
