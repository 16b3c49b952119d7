// The tone fit undoes a global curve but leaves block-wise shifts (what a
// watermark is) where they are.
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "align/tone_fit.h"
#include "textured_image.h"

namespace lumora::align {
namespace {

constexpr int kBlock = 8;

// The textured scene in grey, with every 8 x 8 block moved up or down by 2
// levels at random, as a mark moves the blocks it selects.
struct MarkedPicture {
    cv::Mat source, marked;
    std::vector<int> shift;  // per block, row-major: +1 up, -1 down
};

MarkedPicture MakeMarked() {
    MarkedPicture p;
    cv::cvtColor(test::TexturedBgr({256, 256}, 21), p.source, cv::COLOR_BGR2GRAY);
    p.marked = p.source.clone();
    cv::RNG rng(5);
    for (int by = 0; by < 256; by += kBlock) {
        for (int bx = 0; bx < 256; bx += kBlock) {
            const int s = rng.uniform(0, 2) == 1 ? 1 : -1;
            p.shift.push_back(s);
            cv::Mat block = p.marked(cv::Rect(bx, by, kBlock, kBlock));
            block += cv::Scalar(s > 0 ? 2 : 0);
            block -= cv::Scalar(s < 0 ? 2 : 0);
        }
    }
    return p;
}

// Share of blocks whose sum in `image` still lies on the side of the source's that the mark put it.
double MarkKept(const MarkedPicture& p, const cv::Mat& image) {
    int kept = 0, i = 0;
    for (int by = 0; by < 256; by += kBlock) {
        for (int bx = 0; bx < 256; bx += kBlock, ++i) {
            const cv::Rect r(bx, by, kBlock, kBlock);
            const double d = cv::sum(image(r))[0] - cv::sum(p.source(r))[0];
            kept += (d > 0) == (p.shift[i] > 0);
        }
    }
    return static_cast<double>(kept) / i;
}

TEST(ToneFit, UndoesGammaAndKeepsTheMark) {
    const MarkedPicture p = MakeMarked();
    cv::Mat lut(1, 256, CV_8UC1);
    for (int v = 0; v < 256; ++v)
        lut.at<std::uint8_t>(v) = cv::saturate_cast<std::uint8_t>(255 * std::pow(v / 255.0, 0.7));
    cv::Mat suspect;
    cv::LUT(p.marked, lut, suspect);
    const cv::Mat all(p.source.size(), CV_8UC1, cv::Scalar(1));
    ASSERT_LT(MarkKept(p, suspect), 0.6);  // the gamma alone hides the mark

    const std::vector<ToneCurve> curves = FitToneCurves(suspect, p.source, all);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_FALSE(curves[0].identity);
    ApplyToneCurves(suspect, curves);
    EXPECT_GT(MarkKept(p, suspect), 0.98);
}

TEST(ToneFit, AMarkAloneIsNoToneChange) {
    const MarkedPicture p = MakeMarked();
    const cv::Mat all(p.source.size(), CV_8UC1, cv::Scalar(1));
    const std::vector<ToneCurve> curves = FitToneCurves(p.marked, p.source, all);
    EXPECT_TRUE(curves[0].identity) << "mean shift " << curves[0].meanShift;
}

// Past a few megapixels the fit takes a regular sample of the pixels (and of
// the coverage, here a quarter of the frame): the curve is still the gamma's.
TEST(ToneFit, ALargePictureIsFittedOnASampleOfItsPixels) {
    const cv::Size size(1600, 1400);
    cv::Mat source, suspect;
    cv::cvtColor(test::TexturedBgr(size, 8), source, cv::COLOR_BGR2GRAY);
    cv::Mat lut(1, 256, CV_8UC1);
    for (int v = 0; v < 256; ++v)
        lut.at<std::uint8_t>(v) = cv::saturate_cast<std::uint8_t>(255 * std::pow(v / 255.0, 0.7));
    cv::LUT(source, lut, suspect);
    cv::Mat covered(size, CV_8UC1, cv::Scalar(1));
    const cv::Rect lost(size.width * 3 / 4, 0, size.width / 4, size.height);
    covered(lost).setTo(0);
    suspect(lost).setTo(255);

    const std::vector<ToneCurve> curves = FitToneCurves(suspect, source, covered);
    ASSERT_FALSE(curves[0].identity);
    for (int v = 40; v <= 220; ++v) {
        const double undone = 255 * std::pow(v / 255.0, 1 / 0.7);
        EXPECT_NEAR(curves[0].lut[v], undone, 2.5) << v;
    }
}

TEST(ToneFit, CurveIsMonotoneUnderNoise) {
    cv::Mat source(64, 64, CV_8UC1), suspect;
    cv::randu(source, 0, 256);
    cv::Mat noise(64, 64, CV_16SC1);
    cv::randn(noise, 0, 20);
    source.convertTo(suspect, CV_16SC1, 0.8, 30);
    suspect += noise;
    suspect.convertTo(suspect, CV_8UC1);
    const std::vector<ToneCurve> curves = FitToneCurves(suspect, source, cv::Mat(64, 64, CV_8UC1, cv::Scalar(1)));
    for (int v = 1; v < 256; ++v) ASSERT_GE(curves[0].lut[v], curves[0].lut[v - 1]) << v;
}

}  // namespace
}  // namespace lumora::align
