// A picture compressed as JPEG at a quality and decoded again, in memory.
// Internal to attacks/.
//
// The codec is libjpeg-turbo at its standard settings for a quality: baseline
// Huffman coding, 4:2:0 chroma for colour, the accurate integer DCT both ways
// and smooth chroma upsampling: the bytes OpenCV's imencode and imdecode give,
// without their copies and colour-order passes.
#pragma once

#include <opencv2/core.hpp>

namespace lumora::attack_detail {

// `in` is 8-bit blue-green-red (3 channels) or grey (1 channel); `out` gets
// the same size and type (written in place when it has them already). Throws
// LumoraError when the codec fails.
void JpegRoundTrip(const cv::Mat& in, int quality, cv::Mat& out);

}  // namespace lumora::attack_detail
