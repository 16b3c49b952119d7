// AlignToSource as the extraction sees it: the result in the source's frame
// and kind, the coverage, and the verdict.
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "align/align.h"
#include "align/raster_mat.h"
#include "textured_image.h"

namespace lumora::align {
namespace {

Raster Bgr24(const cv::Mat& bgr) { return RasterFromBgr(bgr); }

// Maps each level v to 255 * (v / 255)^gamma, saturated to a byte. With gamma 1.4, level 128
// becomes about 97, so the midtones darken.
cv::Mat Gamma(const cv::Mat& image, double gamma) {
    cv::Mat lut(1, 256, CV_8UC1);
    for (int v = 0; v < 256; ++v)
        lut.at<std::uint8_t>(v) = cv::saturate_cast<std::uint8_t>(255 * std::pow(v / 255.0, gamma));
    cv::Mat out;
    cv::LUT(image, lut, out);
    return out;
}

// Sums the first three channel means and divides by the channel count. For a single-channel image
// the unused means are zero, so the result is the plain mean. Only mask pixels count when a mask
// is given.
double MeanAbsDifference(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask = cv::Mat()) {
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    const cv::Scalar mean = cv::mean(diff, mask);
    return (mean[0] + mean[1] + mean[2]) / a.channels();
}

// Alignment with the tone fit switched off, used as the baseline for measuring what the tone fit
// adds.
AlignOptions NoToneFit() {
    AlignOptions options;
    options.toneFit = false;
    return options;
}

TEST(AlignToSource, CropCoverageAndPixelsAreExact) {
    const cv::Mat source = test::TexturedBgr({256, 200}, 11);
    const cv::Rect crop(19, 11, 200, 150);
    const AlignedFrame aligned = AlignToSource(Bgr24(source(crop).clone()), Bgr24(source));

    ASSERT_EQ(aligned.report.verdict, Verdict::Confident) << aligned.report.message;
    // The crop covers 200 * 150 = 30000 of 51200 source pixels, which is 58.59375 %.
    EXPECT_DOUBLE_EQ(aligned.report.coveragePercent, 100.0 * crop.area() / (256 * 200));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 256; ++x) {
            // A pixel must be marked lost exactly when it lies outside the crop.
            ASSERT_EQ(!aligned.lost.at(x, y), crop.contains({x, y})) << x << "," << y;
        }
    }
    // A crop is a whole-pixel shift: its pixels come back as they are, not resampled.
    const cv::Mat result = ToBgr(aligned.image);
    EXPECT_EQ(cv::norm(result(crop), source(crop), cv::NORM_INF), 0);
    EXPECT_EQ(aligned.image.pixelFormat(), PixelFormat::Bit24);
}

TEST(AlignToSource, GammaIsUndoneAfterAResize) {
    const cv::Mat source = test::TexturedBgr({240, 180}, 5);
    cv::Mat suspect;
    // The suspect is darkened and shrunk to 0.75 of its size, so both tone and geometry must be
    // undone.
    cv::resize(Gamma(source, 1.4), suspect, {180, 135}, 0, 0, cv::INTER_AREA);
    const AlignedFrame aligned = AlignToSource(Bgr24(suspect), Bgr24(source));

    ASSERT_EQ(aligned.report.verdict, Verdict::Confident) << aligned.report.message;
    EXPECT_TRUE(aligned.report.toneChanged);
    const AlignedFrame untoned = AlignToSource(Bgr24(suspect), Bgr24(source), NoToneFit());
    // Both errors are measured against the full source frame.
    const double before = MeanAbsDifference(ToBgr(untoned.image), source);
    const double after = MeanAbsDifference(ToBgr(aligned.image), source);
    EXPECT_GT(before, 15);
    EXPECT_LT(after, 4);  // what is left is the shrink's lost detail
}

TEST(AlignToSource, UnrelatedPictureIsNotAligned) {
    const AlignedFrame aligned =
        AlignToSource(Bgr24(test::TexturedBgr({200, 200}, 1)), Bgr24(test::TexturedBgr({256, 256}, 2)));
    EXPECT_NE(aligned.report.verdict, Verdict::Confident);
    EXPECT_FALSE(aligned.report.message.empty());
}

TEST(AlignToSource, FlatPicturesAreNotAligned) {
    // A single flat colour gives no texture to register, even though the 40 x 40 source is a crop
    // of the suspect.
    const cv::Mat flat(64, 48, CV_8UC3, cv::Scalar(40, 90, 200));
    const AlignedFrame aligned = AlignToSource(Bgr24(flat), Bgr24(flat(cv::Rect(0, 0, 40, 40)).clone()));
    EXPECT_NE(aligned.report.verdict, Verdict::Confident);
}

TEST(AlignToSource, SameFrameIsTakenPixelForPixel) {
    const Raster source = Bgr24(test::TexturedBgr({128, 96}, 4));
    const AlignedFrame aligned = AlignToSource(source, source);
    EXPECT_EQ(aligned.report.verdict, Verdict::Confident);
    EXPECT_TRUE(aligned.report.identity);
    EXPECT_TRUE(aligned.image.sameContent(source));
}

TEST(AlignToSource, GreyIndexedSourceGetsItsIndicesBack) {
    cv::Mat grey;
    cv::cvtColor(test::TexturedBgr({256, 256}, 8), grey, cv::COLOR_BGR2GRAY);
    const Raster source = test::Grey8(grey);
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    // The colour suspect is the grey source moved by a similarity map about its centre and cut to
    // 230 x 230. The source itself stays an 8-bit indexed image.
    const cv::Matx33d map = test::SimilarityAboutCentre({256, 256}, 0.9, 3, {2, 1});
    const AlignedFrame aligned = AlignToSource(Bgr24(test::Moved(colour, map, {230, 230})), source);

    ASSERT_EQ(aligned.report.verdict, Verdict::Confident) << aligned.report.message;
    ASSERT_EQ(aligned.image.pixelFormat(), PixelFormat::Bit8);
    EXPECT_EQ(aligned.image.palette(), source.palette());
    // Wraps the lost mask's bytes without copying and keeps the covered pixels. Erosion drops the
    // border ring, where resampling mixes in pixels from outside.
    cv::Mat mask = cv::Mat(256, 256, CV_8UC1, const_cast<std::uint8_t*>(aligned.lost.mask.data())) == 0;
    cv::erode(mask, mask, cv::Mat());
    EXPECT_LT(MeanAbsDifference(ToGrey(aligned.image), grey, mask), 3);
}

TEST(AlignToSource, ColourPaletteIsMatchedByNearestColour) {
    // Eight well-separated colours; the picture is the textured scene's brightness banded into them.
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i set each channel low or high. For example, i = 5 gives (220, 30,
        // 225, 0).
        palette.push_back({static_cast<std::uint8_t>((i & 1) * 200 + 20),
                           static_cast<std::uint8_t>((i >> 1 & 1) * 200 + 30),
                           static_cast<std::uint8_t>((i >> 2) * 200 + 25), 0});
    }
    cv::Mat grey;
    cv::cvtColor(test::TexturedBgr({200, 160}, 9), grey, cv::COLOR_BGR2GRAY);
    Raster source(200, 160, PixelFormat::Bit8);
    source.palette() = palette;
    for (int y = 0; y < 160; ++y) {
        // Grey levels 0..255 divided by 32 give indices 0..7, one for each palette entry.
        for (int x = 0; x < 200; ++x) source.row(y)[x] = static_cast<std::uint8_t>(grey.at<std::uint8_t>(y, x) / 32);
    }
    // A whole-pixel crop of 180 x 150 at (6, 3), rendered in colour.
    const cv::Mat suspect = ToBgr(source)(cv::Rect(6, 3, 180, 150)).clone();
    const AlignedFrame aligned = AlignToSource(Bgr24(suspect), source);

    ASSERT_EQ(aligned.report.verdict, Verdict::Confident) << aligned.report.message;
    int same = 0, covered = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (aligned.lost.at(x, y)) continue;
            ++covered;
            same += aligned.image.row(y)[x] == source.row(y)[x];
        }
    }
    EXPECT_EQ(covered, 180 * 150);
    // With integer arithmetic the bar is more than 26190 of the 27000 covered pixels getting their
    // index back.
    EXPECT_GT(same, covered * 97 / 100);
}

}  // namespace
}  // namespace lumora::align
