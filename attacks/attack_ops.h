// The attack functions, one per family. Internal to attacks/.
//
// Each takes an 8-bit matrix of one or three channels and a strength, and
// fills `out` with the attacked picture, in place when `out` already has the
// result's size and type (the caller may pass a header over the raster it
// will return, which saves a copy; every pixel of `out` must then be written,
// as it may hold an earlier picture). Aligned attacks keep the size and
// type; the raw flavours of the geometric attacks change the size. Crop also
// marks the pixels it lost in `lost` (255 lost, 0 kept); the others leave
// `lost` empty. Randomised attacks draw only from `seed`, so the same seed
// gives the same bytes. A strength that is the family's "no change" value
// gives a copy of the input.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace lumora::attack_detail {

using AttackFunction = void (*)(const cv::Mat& in, double strength, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);

void JpegAttack(const cv::Mat& in, double quality, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void GaussianNoiseAttack(const cv::Mat& in, double sigma, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void SaltPepperAttack(const cv::Mat& in, double percent, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void GaussianBlurAttack(const cv::Mat& in, double sigma, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void MedianAttack(const cv::Mat& in, double window, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void SharpenAttack(const cv::Mat& in, double amount, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void ScaleBilinearAttack(const cv::Mat& in, double factor, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void ScaleBicubicAttack(const cv::Mat& in, double factor, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void RotateAttack(const cv::Mat& in, double degrees, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void CropAttack(const cv::Mat& in, double keepPercent, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void BrightnessAttack(const cv::Mat& in, double percent, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void ContrastAttack(const cv::Mat& in, double factor, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void GammaAttack(const cv::Mat& in, double gamma, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void QuantizeAttack(const cv::Mat& in, double levels, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void RowColumnAttack(const cv::Mat& in, double count, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
// Raw flavours: the picture is left where the attack put it.
void RotateRawAttack(const cv::Mat& in, double degrees, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void ScaleRawAttack(const cv::Mat& in, double factor, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void CropRawAttack(const cv::Mat& in, double keepPercent, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);
void ScreenshotAttack(const cv::Mat& in, double scale, std::uint64_t seed, cv::Mat& out, cv::Mat& lost);

}  // namespace lumora::attack_detail
