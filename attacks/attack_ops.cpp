/*
 * Implements each attack family as a function that reads an 8-bit picture of one or three channels
 * and writes the attacked picture into `out`. Shared helpers cover lookup tables, scale-and-back
 * resizing, rotation about the pixel centre, centred crop rectangles and row removal. Point
 * operations (brightness, contrast, gamma, quantisation) build one 256-entry table and run it
 * through cv::LUT. Aligned geometric attacks undo their own geometry so the size is kept, while
 * the raw flavours leave the new geometry in place. Only crop fills `lost`; every other path
 * releases it, and the screenshot attack ends with the JPEG attack.
 */
#include "attacks/attack_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "attacks/jpeg_round_trip.h"
#include "attacks/seeded_noise.h"
#include "core/errors.h"

namespace lumora::attack_detail {

namespace {

// Pivot of the contrast curve and fill for pixels an attack leaves without picture (crop, raw
// rotation).
constexpr double kMidGrey = 128;

// std::lround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
int RoundToInt(double value) { return static_cast<int>(std::lround(value)); }

// Applies a 256-entry table to every sample.
void ApplyTable(const cv::Mat& in, cv::Mat& out, double (*map)(double, double), double parameter) {
    // saturate_cast rounds and clamps to 0..255, so brightness +10% on level 250 gives 275.5,
    // stored as 255; cv::LUT uses the one table for every channel.
    cv::Mat table(1, 256, CV_8U);
    for (int v = 0; v < 256; ++v) table.at<std::uint8_t>(v) = cv::saturate_cast<std::uint8_t>(map(v, parameter));
    cv::LUT(in, table, out);
}

// The side of a picture scaled by `factor`, at least one pixel.
int ScaledSide(int side, double factor) { return std::max(1, RoundToInt(side * factor)); }

// Shrinks (or enlarges) to `factor` and resizes back, so the output keeps the input's size but
// carries the interpolation loss; factor 1 is the family's no-change value and copies.
void ScaleAndBack(const cv::Mat& in, double factor, int interpolation, cv::Mat& out) {
    if (factor == 1) {
        in.copyTo(out);
        return;
    }
    cv::Mat scaled;
    // ScaledSide keeps each side at least one pixel: a 3-pixel side at 0.05 gives 0.15, rounded to
    // 0, raised to 1.
    cv::resize(in, scaled, cv::Size(ScaledSide(in.cols, factor), ScaledSide(in.rows, factor)), 0, 0, interpolation);
    cv::resize(scaled, out, in.size(), 0, 0, interpolation);
}

cv::Mat RotationAboutCentre(const cv::Mat& in, double degrees) {
    // For 100 columns the centre is x = 49.5, midway between pixel centres 49 and 50, so a turn
    // keeps the picture symmetric in its frame.
    const cv::Point2f centre(static_cast<float>(in.cols - 1) / 2, static_cast<float>(in.rows - 1) / 2);
    return cv::getRotationMatrix2D(centre, degrees, 1.0);
}

cv::Rect CentreRect(const cv::Mat& in, double keepPercent) {
    // Keeping 75% of 640×480 gives 480×360 at origin (80, 60); the clamp keeps at least one pixel
    // and never more than the image.
    const int width = std::clamp(RoundToInt(in.cols * keepPercent / 100), 1, in.cols);
    const int height = std::clamp(RoundToInt(in.rows * keepPercent / 100), 1, in.rows);
    return {(in.cols - width) / 2, (in.rows - height) / 2, width, height};
}

// `count` distinct indices spread evenly over 0..size-1, away from the ends.
std::vector<int> EvenlySpread(int size, int count) {
    std::vector<int> picked;
    // Size 10, count 3 gives 10·1/4, 10·2/4, 10·3/4 = 2, 5, 7; the 64-bit product cannot overflow.
    // When count nears size, quotients repeat (size 2, count 3 gives 0, 1, 1) and, since the list
    // never decreases, std::unique removes every repeat.
    for (int k = 1; k <= count; ++k) picked.push_back(static_cast<int>(std::int64_t{size} * k / (count + 1)));
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
}

// Removes the listed rows and puts each back as the mean of the nearest rows
// that were kept above and below it (the one that exists at an edge).
cv::Mat RemoveAndReinsertRows(const cv::Mat& in, const std::vector<int>& removed) {
    // All removed rows are marked before any is filled, so the neighbour search skips every
    // removed row, not only earlier ones.
    std::vector<bool> gone(static_cast<std::size_t>(in.rows), false);
    for (int r : removed) gone[static_cast<std::size_t>(r)] = true;
    cv::Mat out = in.clone();
    for (int r : removed) {
        int above = r - 1;
        while (above >= 0 && gone[static_cast<std::size_t>(above)]) --above;
        int below = r + 1;
        while (below < in.rows && gone[static_cast<std::size_t>(below)]) ++below;
        // Reached only when every row was removed; the row is left as it was.
        if (above < 0 && below >= in.rows) continue;
        if (above < 0)
            in.row(below).copyTo(out.row(r));
        else if (below >= in.rows)
            in.row(above).copyTo(out.row(r));
        else
            cv::addWeighted(in.row(above), 0.5, in.row(below), 0.5, 0, out.row(r));
    }
    return out;
}

}  // namespace

// The JPEG round trip draws nothing random, so the seed is ignored; quality 84.6 becomes 85.
void JpegAttack(const cv::Mat& in, double quality, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    JpegRoundTrip(in, RoundToInt(quality), out);
}

void GaussianNoiseAttack(const cv::Mat& in, double sigma, std::uint64_t seed, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    in.copyTo(out);
    if (sigma == 0) return;
    // The noise helper walks the raster as one flat byte span across all channels, which needs a
    // continuous buffer.
    CV_Assert(out.isContinuous());
    AddRoundedGaussianNoise(out.data, out.total() * out.elemSize(), sigma, seed);
}

void SaltPepperAttack(const cv::Mat& in, double percent, std::uint64_t seed, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    in.copyTo(out);
    CV_Assert(out.isContinuous());
    // The helper gets the pixel count and channels; 1% becomes a fraction of 0.01.
    ScatterSaltAndPepper(out.data, out.total(), out.channels(), percent / 100, seed);
}

void GaussianBlurAttack(const cv::Mat& in, double sigma, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    if (sigma == 0) {
        in.copyTo(out);
        return;
    }
    // Size(0, 0) lets OpenCV derive the kernel size from sigma.
    cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REFLECT_101);
}

void MedianAttack(const cv::Mat& in, double window, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    // A window of 1 makes each pixel its own median, so the result would equal the input.
    const int size = RoundToInt(window);
    if (size <= 1) {
        in.copyTo(out);
        return;
    }
    cv::medianBlur(in, out, size);
}

void SharpenAttack(const cv::Mat& in, double amount, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    cv::Mat blurred;
    // Amount 1 gives 2·in − blurred with saturation; amount 0 gives the input unchanged.
    cv::GaussianBlur(in, blurred, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REFLECT_101);
    // Unsharp mask: the picture plus `amount` times what the blur took away.
    cv::addWeighted(in, 1 + amount, blurred, -amount, 0, out);
}

void ScaleBilinearAttack(const cv::Mat& in, double factor, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    ScaleAndBack(in, factor, cv::INTER_LINEAR, out);
}

void ScaleBicubicAttack(const cv::Mat& in, double factor, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    ScaleAndBack(in, factor, cv::INTER_CUBIC, out);
}

void RotateAttack(const cv::Mat& in, double degrees, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    if (degrees == 0) {
        in.copyTo(out);
        return;
    }
    // The corners turned out of the frame are gone; they come back as copies
    // of the nearest edge rather than as black, which no editor would add.
    cv::Mat turned;
    // Turning forth and back about the same centre keeps the frame and size, leaving only the
    // double interpolation loss and replicated corners.
    cv::warpAffine(in, turned, RotationAboutCentre(in, degrees), in.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::warpAffine(turned, out, RotationAboutCentre(in, -degrees), in.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
}

void CropAttack(const cv::Mat& in, double keepPercent, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    const cv::Rect kept = CentreRect(in, keepPercent);
    out.create(in.size(), in.type());
    // The whole frame is filled first because `out` may hold an earlier picture and every pixel
    // must be written.
    out.setTo(cv::Scalar::all(kMidGrey));
    in(kept).copyTo(out(kept));
    lost = cv::Mat(in.size(), CV_8UC1, cv::Scalar(255));
    lost(kept).setTo(0);
    // At 100% nothing is lost, so the mask is dropped and the caller sees no loss.
    if (cv::countNonZero(lost) == 0) lost.release();
}

void BrightnessAttack(const cv::Mat& in, double percent, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    ApplyTable(
        in, out, [](double v, double p) { return v + p * 255 / 100; }, percent);
}

void ContrastAttack(const cv::Mat& in, double factor, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    ApplyTable(
        in, out, [](double v, double c) { return (v - kMidGrey) * c + kMidGrey; }, factor);
}

void GammaAttack(const cv::Mat& in, double gamma, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    ApplyTable(
        in, out, [](double v, double g) { return 255 * std::pow(v / 255, g); }, gamma);
}

void QuantizeAttack(const cv::Mat& in, double levels, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    ApplyTable(
        in, out,
        [](double v, double n) {
            // Levels 16 gives 15 steps: 100·15/255 = 5.88 rounds to 6, and 6·255/15 = 102.
            const double steps = std::round(n) - 1;
            return std::round(std::round(v * steps / 255) * 255 / steps);
        },
        levels);
}

void RowColumnAttack(const cv::Mat& in, double count, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    const int n = RoundToInt(count);
    // Limits the count to half of the shorter side; a count of 0 picks no rows and gives a copy.
    if (n > in.rows / 2 || n > in.cols / 2) {
        throw RangeError("Jumlah baris/kolom yang dihapus (" + std::to_string(n) + ") melebihi separuh ukuran citra");
    }
    const cv::Mat rows = RemoveAndReinsertRows(in, EvenlySpread(in.rows, n));
    // Columns become rows by transposing, so the one row routine handles both; the transpose back
    // restores the orientation.
    const cv::Mat columns = RemoveAndReinsertRows(rows.t(), EvenlySpread(in.cols, n));
    cv::transpose(columns, out);
}

void RotateRawAttack(const cv::Mat& in, double degrees, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    // The canvas grows to hold the whole turned picture; the picture's centre
    // goes to the canvas's centre (pixel centres: a turn by 0° moves nothing).
    cv::Mat turn = RotationAboutCentre(in, degrees);
    // The bounding box of the turned frame sets the canvas: a 100×50 picture turned 90° needs
    // 50×100.
    const cv::Rect2f bounds =
        cv::RotatedRect(cv::Point2f(), cv::Size2f(in.size()), static_cast<float>(degrees)).boundingRect2f();
    const cv::Size size(RoundToInt(bounds.width), RoundToInt(bounds.height));
    // Shifts the turn so the picture centre (in − 1)/2 lands on the canvas centre (size − 1)/2; at
    // 0° both are equal and nothing moves.
    turn.at<double>(0, 2) += (size.width - 1) / 2.0 - (in.cols - 1) / 2.0;
    turn.at<double>(1, 2) += (size.height - 1) / 2.0 - (in.rows - 1) / 2.0;
    // Canvas corners the turned picture does not cover get mid grey.
    cv::warpAffine(in, out, turn, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(kMidGrey));
}

void ScaleRawAttack(const cv::Mat& in, double factor, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    cv::resize(in, out, cv::Size(ScaledSide(in.cols, factor), ScaledSide(in.rows, factor)), 0, 0, cv::INTER_LINEAR);
}

void CropRawAttack(const cv::Mat& in, double keepPercent, std::uint64_t, cv::Mat& out, cv::Mat& lost) {
    lost.release();
    // clone gives `out` its own pixels instead of a view into `in`.
    out = in(CentreRect(in, keepPercent)).clone();
}

void ScreenshotAttack(const cv::Mat& in, double scale, std::uint64_t seed, cv::Mat& out, cv::Mat& lost) {
    // A picture shown at `scale`, captured with a light 3-pixel frame around
    // it, and saved as JPEG at quality 85, as a screenshot tool would.
    constexpr int kFrame = 3;
    // Light grey of the capture frame.
    constexpr double kFrameGrey = 235;
    cv::Mat shown;
    // INTER_AREA averages source pixels when shrinking, as a display scaled down would.
    cv::resize(in, shown, cv::Size(ScaledSide(in.cols, scale), ScaledSide(in.rows, scale)), 0, 0, cv::INTER_AREA);
    cv::copyMakeBorder(shown, shown, kFrame, kFrame, kFrame, kFrame, cv::BORDER_CONSTANT, cv::Scalar::all(kFrameGrey));
    // JpegAttack also releases `lost`, so a screenshot reports no lost pixels.
    JpegAttack(shown, 85, seed, out, lost);
}

}  // namespace lumora::attack_detail
