// The OpenCV side of the survival tables (repeat_table, channel_table,
// survival_table): a 24-bit raster seen as a matrix and back, and the signal
// attacks they share. Header only; each table links OpenCV itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "core/raster.h"

namespace lumora::bench {

// A header over a 24-bit raster's bytes (blue, green, red; rows unpadded),
// without a copy; attacks read it and return new matrices.
inline cv::Mat View(const Raster& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC3, const_cast<std::uint8_t*>(image.pixels().data()));
}

// A 24-bit raster holding a copy of an 8-bit, three-channel matrix.
inline Raster FromMat(const cv::Mat& mat) {
    Raster image(mat.cols, mat.rows, PixelFormat::Bit24);
    for (int y = 0; y < mat.rows; ++y) std::memcpy(image.row(y).data(), mat.ptr(y), image.rowBytes());
    return image;
}

// A JPEG round trip at `quality`, with the codec's default 4:2:0 chroma.
inline cv::Mat Jpeg(const cv::Mat& in, int quality) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", in, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    return cv::imdecode(bytes, cv::IMREAD_COLOR);
}

// Gaussian noise of standard deviation `sigma`, drawn from `seed`.
inline cv::Mat Noise(const cv::Mat& in, double sigma, std::uint64_t seed = 12345) {
    cv::Mat noise(in.size(), CV_32FC3);
    cv::RNG random(seed);
    random.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    cv::Mat sum;
    in.convertTo(sum, CV_32FC3);
    sum += noise;
    cv::Mat out;
    sum.convertTo(out, CV_8UC3);
    return out;
}

}  // namespace lumora::bench
