// MapToPalette on colours: the nearest entry, the lowest index on a tie, and
// the same answer whether the picture is large enough for the table of every
// colour or small enough for the hash map.
#include <gtest/gtest.h>

#include "align/palette_map.h"

namespace lumora::align {
namespace {

TEST(MapToPalette, NearestColourWithTheLowestIndexOnATieAtAnySize) {
    // Entries 1 and 2 are the same colour; 0 and 3 lie 2 apart in blue, so the
    // blue between them is as near to either.
    const std::vector<PaletteEntry> palette = {
        {101, 40, 40, 0}, {200, 200, 10, 0}, {200, 200, 10, 0}, {103, 40, 40, 0}, {0, 0, 250, 0}};
    auto nearest = [&](const cv::Vec3b& c) {
        std::uint8_t best = 0;
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const int db = palette[i].blue - c[0], dg = palette[i].green - c[1], dr = palette[i].red - c[2];
            if (db * db + dg * dg + dr * dr < bestDistance) {
                bestDistance = db * db + dg * dg + dr * dr;
                best = static_cast<std::uint8_t>(i);
            }
        }
        return best;
    };
    // A megapixel: colours scattered over the whole cube above, colours near
    // entries 0 and 3 (met many times each) below, and rows of the two ties.
    cv::Mat picture(1024, 1024, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(picture.rowRange(0, 512), cv::RNG::UNIFORM, 0, 256);
    rng.fill(picture.rowRange(512, 1024), cv::RNG::UNIFORM, 96, 112);
    picture.row(5).setTo(cv::Scalar(102, 40, 40));
    picture.row(6).setTo(cv::Scalar(200, 200, 10));

    const Raster whole = MapToPalette(picture, palette);
    const Raster strip = MapToPalette(picture.rowRange(480, 544), palette);
    ASSERT_EQ(whole.palette(), palette);
    EXPECT_EQ(whole.row(5)[0], 0);
    EXPECT_EQ(whole.row(6)[0], 1);
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.cols; ++x) {
            const std::uint8_t expected = nearest(picture.at<cv::Vec3b>(y, x));
            ASSERT_EQ(whole.row(y)[x], expected) << "whole picture at " << x << ", " << y;
            if (y >= 480 && y < 544) {
                ASSERT_EQ(strip.row(y - 480)[x], expected) << "strip at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace lumora::align
