// The transform a suspect was made with is found again: shifts, scales
// 0.5..2 and turns up to 30 degrees of a textured picture, within 0.1 pixel
// and 0.05 degree.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include <opencv2/imgproc.hpp>

#include "align/align.h"
#include "align/orientation.h"
#include "align/raster_mat.h"
#include "align/registration.h"
#include "textured_image.h"

namespace lumora::align {
namespace {

struct Case {
    std::string name;
    double scale;
    double degrees;
    cv::Point2d shift;
};

// Without it the test list shows the case's raw bytes (a pointer among them) in every name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RecoversTransform : public testing::TestWithParam<Case> {};

TEST_P(RecoversTransform, WithinATenthOfAPixel) {
    const Case& c = GetParam();
    const cv::Size size(256, 256);
    cv::Mat source;
    cv::cvtColor(test::TexturedBgr(size, 7), source, cv::COLOR_BGR2GRAY);
    const cv::Matx33d truth = test::SimilarityAboutCentre(size, c.scale, c.degrees, c.shift);
    const cv::Size movedSize(static_cast<int>(std::lround(size.width * c.scale)),
                             static_cast<int>(std::lround(size.height * c.scale)));
    cv::Mat suspect;
    if (c.scale < 1 && c.degrees == 0 && c.shift == cv::Point2d()) {
        // A shrink as image editors make it: pixels averaged, not skipped.
        cv::resize(source, suspect, movedSize, 0, 0, cv::INTER_AREA);
    } else {
        suspect = test::Moved(source, truth, movedSize);
    }

    const Registration found = Register(source, suspect);
    ASSERT_TRUE(found.found);
    EXPECT_FALSE(found.direct);
    EXPECT_GT(found.correlation, 0.95);
    EXPECT_LT(test::LargestError(found.sourceToSuspect, truth, size, movedSize), 0.1);
    const Similarity s = SimilarityOf(found.sourceToSuspect);
    EXPECT_NEAR(s.rotationDegrees, c.degrees, 0.05);
    EXPECT_NEAR(s.scale, c.scale, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Synthetic, RecoversTransform,
                         testing::Values(Case{"shift_subpixel", 1.0, 0, {3.25, -1.5}},
                                         Case{"shift_larger", 1.0, 0, {-17.6, 9.4}}, Case{"shrink_half", 0.5, 0, {}},
                                         Case{"shrink_075", 0.75, 0, {}}, Case{"grow_15", 1.5, 0, {}},
                                         Case{"grow_double", 2.0, 0, {}}, Case{"turn_5", 1.0, 5, {}},
                                         Case{"turn_minus_12", 1.0, -12, {}}, Case{"turn_30", 1.0, 30, {}},
                                         Case{"all_at_once", 0.8, 17, {4.3, -2.7}}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Register, SmallPictureFallsBackToTheDirectMethod) {
    const cv::Size size(40, 32);
    cv::Mat source;
    cv::cvtColor(test::TexturedBgr(size, 3), source, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(source, source, cv::Size(0, 0), 1.2);
    const cv::Matx33d truth = test::SimilarityAboutCentre(size, 1.0, 0, {1.5, -0.75});
    const cv::Mat suspect = test::Moved(source, truth, size);

    const Registration found = Register(source, suspect);
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.direct);
    // 40 x 32 samples leave the six affine parameters a little play at the corners.
    EXPECT_LT(test::LargestError(found.sourceToSuspect, truth, size, size), 0.15);
}

TEST(Register, FlatPicturesDoNotCrash) {
    const cv::Mat flat(64, 64, CV_8UC1, cv::Scalar(128));
    const Registration found = Register(flat, flat);
    EXPECT_FALSE(found.found && found.correlation > 0.6);
}

// A smooth picture: soft shapes, little fine detail, few keypoints.
cv::Mat Smooth(cv::Size size, std::uint64_t seed, double detail) {
    cv::Mat grey;
    cv::cvtColor(test::TexturedBgr(size, seed), grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), 6);
    cv::Mat noise(size, CV_16SC1), wide;
    cv::RNG(seed + 1).fill(noise, cv::RNG::NORMAL, 0, detail);
    grey.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(grey, CV_8UC1);
    return grey;
}

struct Laying {
    std::string name;
    Orientation orientation;
};

void PrintTo(const Laying& c, std::ostream* out) { *out << c.name; }

class FindsTurnedAndMirroredCopies : public testing::TestWithParam<Laying> {};

// A copy turned by quarter turns or mirrored is found as exactly that, on a
// textured picture (keypoints) and on a smooth one and a small one (where
// the direct method must try the orientations).
TEST_P(FindsTurnedAndMirroredCopies, AsWhatTheyAre) {
    const Orientation o = GetParam().orientation;
    cv::Mat textured;
    cv::cvtColor(test::TexturedBgr({256, 192}, 17), textured, cv::COLOR_BGR2GRAY);
    cv::Mat small;
    cv::GaussianBlur(textured(cv::Rect(0, 0, 48, 40)), small, cv::Size(0, 0), 1.2);
    for (const cv::Mat& source : {textured, Smooth({256, 192}, 23, 3), small}) {
        SCOPED_TRACE(std::to_string(source.cols) + " x " + std::to_string(source.rows));
        const cv::Mat suspect = Reorient(source, o);
        const Registration found = Register(source, suspect);
        ASSERT_TRUE(found.found);
        EXPECT_GT(found.correlation, 0.95);
        EXPECT_GE(found.orientationMargin, kDistinctOrientation);
        EXPECT_LT(test::LargestError(found.sourceToSuspect, ReorientMap(o, source.size()), source.size(),
                                     suspect.size()),
                  0.1);
        const Similarity s = SimilarityOf(found.sourceToSuspect);
        EXPECT_EQ(s.mirrored, o.mirrored);
        EXPECT_NEAR(std::remainder(s.rotationDegrees - 90.0 * o.quarterTurns, 360.0), 0, 0.05);
        EXPECT_NEAR(s.scale, 1, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(QuarterTurnsAndMirrors, FindsTurnedAndMirroredCopies,
                         testing::Values(Laying{"mirrored", {true, 0}}, Laying{"turned_90", {false, 1}},
                                         Laying{"turned_180", {false, 2}}, Laying{"turned_270", {false, 3}},
                                         Laying{"mirrored_and_turned_90", {true, 1}}),
                         [](const testing::TestParamInfo<Laying>& info) { return info.param.name; });

TEST(Align, ASmoothFitWhoseDetailMatchesInNoOrientationIsDoubtful) {
    // The same soft shapes mirrored, with fine detail of their own: the shapes
    // correlate well in more than one orientation and nothing decides.
    const cv::Mat source = Smooth({256, 192}, 23, 3);
    cv::Mat suspect = Reorient(Smooth({256, 192}, 23, 0), {true, 0});
    cv::Mat noise(suspect.size(), CV_16SC1), wide;
    cv::RNG(99).fill(noise, cv::RNG::NORMAL, 0, 3);
    suspect.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(suspect, CV_8UC1);

    const AlignedFrame aligned = AlignToSource(test::Grey8(suspect), test::Grey8(source));
    EXPECT_NE(aligned.report.verdict, Verdict::Confident);
    EXPECT_EQ(aligned.report.message, kMsgAlignAmbiguous);
}

}  // namespace
}  // namespace lumora::align
