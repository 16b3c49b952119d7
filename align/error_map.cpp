#include "align/error_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "align/raster_mat.h"
#include "core/errors.h"
#include "core/io/image_file.h"

namespace lumora::align {

namespace {

const cv::Vec3f kRed(40, 40, 230);
const cv::Vec3f kGrey(150, 150, 150);
constexpr float kDim = 0.45f;
constexpr int kCaptionHeight = 28;
// Read bits a density window should hold, so that one wrong bit does not light it up.
constexpr double kBitsPerWindow = 40;
// How far above the image's own error rate a window's wrong count must lie,
// in standard deviations; strict because every block is the centre of a test.
constexpr double kSignificantZ = 4;

// What the map is drawn from.
struct MapInput {
    const Raster& image;
    const LostPixels& lost;
    const BitReadout& readout;
};

cv::Mat Dimmed(const MapInput& e) {
    cv::Mat picture;
    ToBgr(e.image).convertTo(picture, CV_32FC3, kDim);
    if (e.lost.none()) return picture;
    const cv::Mat lost(e.image.height(), e.image.width(), CV_8UC1, const_cast<std::uint8_t*>(e.lost.mask.data()));
    picture.setTo(cv::Scalar(kGrey[0], kGrey[1], kGrey[2]) * kDim, lost != 0);
    return picture;
}

void Tint(cv::Mat& picture, cv::Rect block, const cv::Vec3f& colour, float weight) {
    const cv::Rect inside = block & cv::Rect(0, 0, picture.cols, picture.rows);
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        cv::Vec3f* p = picture.ptr<cv::Vec3f>(y);
        for (int x = inside.x; x < inside.x + inside.width; ++x) p[x] = p[x] * (1 - weight) + colour * weight;
    }
}

cv::Mat BlockPanel(const MapInput& e) {
    cv::Mat panel = Dimmed(e);
    const BitReadout& r = e.readout;
    for (std::size_t j = 0; j < r.blocks.size(); ++j) {
        const cv::Rect block(r.blocks[j].x, r.blocks[j].y, r.block, r.block);
        if (r.erased[j] != 0) {
            Tint(panel, block, kGrey, 0.8f);
        } else if (j < r.read.size() && r.read[j] != r.expected[j]) {
            Tint(panel, block, kRed, 0.75f);
        }
    }
    return panel;
}

// Blocks whose bit is erased, and lost pixels: the density panel paints
// nothing there, since nothing was read.
cv::Mat Unread(const MapInput& e) {
    cv::Mat mask = cv::Mat::zeros(e.image.height(), e.image.width(), CV_8UC1);
    if (!e.lost.none()) {
        const cv::Mat lost(e.image.height(), e.image.width(), CV_8UC1, const_cast<std::uint8_t*>(e.lost.mask.data()));
        mask.setTo(255, lost != 0);
    }
    const BitReadout& r = e.readout;
    for (std::size_t j = 0; j < r.blocks.size(); ++j) {
        if (r.erased[j] == 0) continue;
        const cv::Rect block = cv::Rect(r.blocks[j].x, r.blocks[j].y, r.block, r.block) & cv::Rect(0, 0, mask.cols, mask.rows);
        mask(block).setTo(255);
    }
    return mask;
}

// The excess of the local share of wrong bits over the image's own rate,
// where it is significant, else 0. Each window weighs the read bits near a
// block with a Gaussian; the weighted wrong count is tested against the
// global rate with a one-sided normal test (continuity corrected) and must
// pass z > kSignificantZ. A copy whose errors are spread evenly (a JPEG save,
// a screenshot) then shows nothing, however high its rate; an altered region
// stands out against it.
cv::Mat SignificantExcess(const MapInput& e, int cols, int rows) {
    const BitReadout& r = e.readout;
    cv::Mat wrong = cv::Mat::zeros(rows, cols, CV_64F), read = cv::Mat::zeros(rows, cols, CV_64F);
    std::int64_t readCount = 0, wrongCount = 0;
    for (std::size_t j = 0; j < r.blocks.size(); ++j) {
        if (r.erased[j] != 0 || j >= r.read.size()) continue;
        const int c = std::min(cols - 1, r.blocks[j].x / r.block), b = std::min(rows - 1, r.blocks[j].y / r.block);
        const bool bad = r.read[j] != r.expected[j];
        read.at<double>(b, c) += 1;
        wrong.at<double>(b, c) += bad ? 1 : 0;
        ++readCount;
        wrongCount += bad;
    }
    cv::Mat excess = cv::Mat::zeros(rows, cols, CV_32F);
    if (readCount == 0 || wrongCount == 0 || wrongCount == readCount) return excess;
    const double rate = static_cast<double>(wrongCount) / static_cast<double>(readCount);

    const double perBlock = static_cast<double>(readCount) / (cols * rows);
    const double sigma =
        std::clamp(std::sqrt(kBitsPerWindow / (2 * CV_PI * perBlock)), 1.5, std::max(1.5, std::min(cols, rows) / 4.0));
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    cv::Mat kernel = cv::getGaussianKernel(2 * radius + 1, sigma, CV_64F);
    kernel /= kernel.at<double>(radius);  // weight 1 at the centre: sums are counts
    const cv::Mat squared = kernel.mul(kernel);
    cv::Mat w, n, n2;
    cv::sepFilter2D(wrong, w, CV_64F, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    cv::sepFilter2D(read, n, CV_64F, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    cv::sepFilter2D(read, n2, CV_64F, squared, squared, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    for (int b = 0; b < rows; ++b) {
        for (int c = 0; c < cols; ++c) {
            const double bits = n.at<double>(b, c), bad = w.at<double>(b, c), spread = n2.at<double>(b, c);
            // Where hardly any bit was read nearby the test means nothing.
            if (bits < 0.25 * kBitsPerWindow || spread <= 0) continue;
            const double z = (bad - rate * bits - 0.5) / std::sqrt(rate * (1 - rate) * spread);
            if (z > kSignificantZ) excess.at<float>(b, c) = static_cast<float>(bad / bits - rate);
        }
    }
    return excess;
}

cv::Mat DensityPanel(const MapInput& e) {
    const BitReadout& r = e.readout;
    const int cols = std::max(1, e.image.width() / r.block), rows = std::max(1, e.image.height() / r.block);
    const cv::Mat excess = SignificantExcess(e, cols, rows);
    cv::Mat full;
    cv::resize(excess, full, cv::Size(e.image.width(), e.image.height()), 0, 0, cv::INTER_LINEAR);
    const cv::Mat unread = Unread(e);

    cv::Mat panel = Dimmed(e);
    for (int y = 0; y < panel.rows; ++y) {
        const float* s = full.ptr<float>(y);
        const std::uint8_t* skip = unread.ptr<std::uint8_t>(y);
        cv::Vec3f* p = panel.ptr<cv::Vec3f>(y);
        for (int x = 0; x < panel.cols; ++x) {
            if (s[x] <= 0 || skip[x] != 0) continue;
            // A small significant excess dark red, 40 points over the rate yellow.
            const float t = std::clamp(s[x] / 0.4f, 0.f, 1.f);
            const cv::Vec3f heat(0, 80 + 175 * t, 255);
            const float weight = 0.45f + 0.45f * t;
            p[x] = p[x] * (1 - weight) + heat * weight;
        }
    }
    return panel;
}

void Caption(cv::Mat& canvas, int width) {
    const int y = canvas.rows - kCaptionHeight;
    canvas(cv::Rect(0, y, canvas.cols, kCaptionHeight)).setTo(cv::Scalar(255, 255, 255));
    // Small pictures get a smaller caption, so that it fits under its panel.
    const double font = std::clamp(width / 700.0, 0.3, 0.45);
    int x = 6;
    auto swatch = [&](const cv::Scalar& colour, const std::string& label) {
        cv::rectangle(canvas, cv::Rect(x, y + 8, 12, 12), colour, cv::FILLED);
        cv::putText(canvas, label, cv::Point(x + 16, y + 19), cv::FONT_HERSHEY_SIMPLEX, font, cv::Scalar(0, 0, 0), 1,
                    cv::LINE_AA);
        int baseline = 0;
        x += 16 + cv::getTextSize(label, cv::FONT_HERSHEY_SIMPLEX, font, 1, &baseline).width + 12;
    };
    swatch(cv::Scalar(40, 40, 230), "bit salah");
    swatch(cv::Scalar(150, 150, 150), "terhapus");
    x = width + 6;
    // One swatch from a small to a large excess, then what it means.
    cv::rectangle(canvas, cv::Rect(x, y + 8, 12, 12), cv::Scalar(0, 80, 255), cv::FILLED);
    x += 12;
    swatch(cv::Scalar(0, 255, 255), "galat jauh di atas rata-rata citra");
}

}  // namespace

Raster DrawErrorMap(const Decoded& decoded, const Raster& suspect) {
    CV_Assert(decoded.extracted);
    const MapInput input{ImageRead(decoded, suspect), decoded.lost, decoded.readout};
    const cv::Mat left = BlockPanel(input), right = DensityPanel(input);
    const int gap = 6;
    cv::Mat canvas(left.rows + kCaptionHeight, left.cols * 2 + gap, CV_8UC3, cv::Scalar(255, 255, 255));
    left.convertTo(canvas(cv::Rect(0, 0, left.cols, left.rows)), CV_8UC3);
    right.convertTo(canvas(cv::Rect(left.cols + gap, 0, right.cols, right.rows)), CV_8UC3);
    Caption(canvas, left.cols + gap);
    return RasterFromBgr(canvas);
}

void SaveErrorMapPng(const Raster& map, const std::string& path) {
    if (!SaveNewImageAs(map, path, ImageFormat::Png)) {
        throw IoError("Berkas " + path + " sudah ada; peta galat tidak ditulis di atasnya");
    }
}

}  // namespace lumora::align
