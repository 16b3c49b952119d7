/*
 * Builds seeded test scenes and checks recovered maps against known ones. TexturedBgr paints a
 * gradient and random rectangles, circles and lines, then blurs them and adds Gaussian noise, all
 * from one RNG, so the same seed and size give the same picture. SimilarityAboutCentre gives the
 * exact source-to-moved map, Moved renders a picture through it, and LargestError measures a found
 * map against it in source pixels. Grey8 turns a one-channel matrix into an 8-bit grey raster.
 */
#include "textured_image.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "align/coverage.h"

namespace lumora::align::test {

cv::Mat TexturedBgr(cv::Size size, std::uint64_t seed) {
    cv::RNG rng(seed);
    cv::Mat image(size, CV_8UC3);
    // A slow gradient under everything, so no region is perfectly flat.
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // With width 256, x = 128 gives blue 60 + 80 * 128 / 256 = 100.
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<std::uint8_t>(60 + 80 * x / size.width),
                                                  static_cast<std::uint8_t>(90 + 60 * y / size.height), 120);
        }
    }
    // A 256 x 256 picture gets 65536 / 700 = 93 shapes; small ones still get 40.
    const int shapes = std::max(40, size.area() / 700);
    for (int i = 0; i < shapes; ++i) {
        const cv::Scalar colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
        const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
        // The floor of 4 keeps the range from being empty: on a 40 x 32 picture, 32 / 8 = 4, so
        // every extent is 3.
        const int extent = rng.uniform(3, std::max(4, std::min(size.width, size.height) / 8));
        switch (rng.uniform(0, 3)) {
            case 0:
                cv::rectangle(image, centre, centre + cv::Point(extent, rng.uniform(3, extent + 1)), colour,
                              cv::FILLED);
                break;
            case 1: cv::circle(image, centre, extent / 2 + 1, colour, cv::FILLED); break;
            default:
                cv::line(image, centre, centre + cv::Point(rng.uniform(-extent, extent), rng.uniform(-extent, extent)),
                         colour, rng.uniform(1, 4));
        }
    }
    cv::GaussianBlur(image, image, cv::Size(0, 0), 0.8);
    cv::Mat noise(size, CV_16SC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, 4);
    cv::Mat wide;
    image.convertTo(wide, CV_16SC3);
    wide += noise;
    // The 16-bit detour lets negative noise darken; converting back clips at 0 and 255.
    wide.convertTo(image, CV_8UC3);
    return image;
}

cv::Matx33d SimilarityAboutCentre(cv::Size source, double scale, double degrees, cv::Point2d shift) {
    const cv::Point2d centre((source.width - 1) / 2.0, (source.height - 1) / 2.0);
    const double a = scale * std::cos(degrees * CV_PI / 180), b = scale * std::sin(degrees * CV_PI / 180);
    // Rows grow downwards: a counter-clockwise turn on screen is x' = a x + b y, y' = -b x + a y.
    const cv::Point2d movedCentre(centre.x * scale + 0.5 * scale - 0.5, centre.y * scale + 0.5 * scale - 0.5);
    return cv::Matx33d(a, b, movedCentre.x - a * centre.x - b * centre.y + shift.x,   //
                       -b, a, movedCentre.y + b * centre.x - a * centre.y + shift.y,  //
                       0, 0, 1);
}

cv::Mat Moved(const cv::Mat& source, const cv::Matx33d& map, cv::Size size) {
    cv::Mat out;
    // warpAffine inverts the 2 x 3 forward map itself.
    cv::warpAffine(source, out, cv::Mat(map).rowRange(0, 2), size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    return out;
}

double LargestError(const cv::Matx33d& found, const cv::Matx33d& truth, cv::Size source, cv::Size moved) {
    const cv::Mat covered = CoverageMask(truth, source, moved);
    // Dividing by this turns distances on the moved canvas into source pixels: at scale 2, an
    // error of 0.2 counts as 0.1.
    const double scale =
        std::sqrt(std::abs(cv::determinant(cv::Matx22d(truth(0, 0), truth(0, 1), truth(1, 0), truth(1, 1)))));
    double largest = 0;
    // A 256-pixel side gives a step of 16.
    const int step = std::max(1, std::min(source.width, source.height) / 16);
    for (int y = 0; y < source.height; y += step) {
        for (int x = 0; x < source.width; x += step) {
            if (covered.at<std::uint8_t>(y, x) == 0) continue;
            const cv::Vec3d f = found * cv::Vec3d(x, y, 1), t = truth * cv::Vec3d(x, y, 1);
            largest = std::max(largest, std::hypot(f[0] / f[2] - t[0] / t[2], f[1] / f[2] - t[1] / t[2]) / scale);
        }
    }
    return largest;
}

Raster Grey8(const cv::Mat& grey) {
    Raster raster(grey.cols, grey.rows, PixelFormat::Bit8);
    raster.palette() = GreyPalette();
    // Copying row by row also handles a matrix that is a view into a larger one.
    for (int y = 0; y < grey.rows; ++y) std::copy_n(grey.ptr<std::uint8_t>(y), grey.cols, raster.row(y).begin());
    return raster;
}

}  // namespace lumora::align::test
