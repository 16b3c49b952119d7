// The raster and matrix conversions on empty pictures, which OpenCV's own
// conversions refuse.
#include <gtest/gtest.h>

#include "align/raster_mat.h"

namespace lumora::align {
namespace {

// Each empty case must keep its non-zero side through both conversions and back, which OpenCV's
// own conversions would refuse to do.
TEST(RasterMat, EmptyPicturesConvertToEmptyOnesOfTheSameSize) {
    Raster colour(0, 3, PixelFormat::Bit8);
    colour.palette() = {{0, 0, 255, 0}, {10, 20, 30, 0}};
    // Zero width with 24-bit pixels, zero height with 8-bit ones, and zero width with a palette
    // that no pixel indexes.
    for (const Raster& raster : {Raster(0, 3, PixelFormat::Bit24), Raster(4, 0, PixelFormat::Bit8), colour}) {
        SCOPED_TRACE(std::to_string(raster.width()) + " x " + std::to_string(raster.height()));
        const cv::Mat bgr = ToBgr(raster), grey = ToGrey(raster);
        EXPECT_EQ(bgr.type(), CV_8UC3);
        EXPECT_EQ(grey.type(), CV_8UC1);
        EXPECT_EQ(bgr.size(), cv::Size(raster.width(), raster.height()));
        EXPECT_EQ(grey.size(), bgr.size());
        const Raster back = RasterFromBgr(bgr);
        EXPECT_EQ(back.width(), raster.width());
        EXPECT_EQ(back.height(), raster.height());
    }
    // A default matrix, with no type at all, still gives a 24-bit raster of 0 x 0.
    EXPECT_TRUE(RasterFromBgr(cv::Mat()).sameContent(Raster(0, 0, PixelFormat::Bit24)));
}

}  // namespace
}  // namespace lumora::align
