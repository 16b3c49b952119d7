// The eight ways a picture lies on a pixel grid without being resampled:
// turned by a multiple of a quarter turn, mirrored left-right or not. A copy
// that was turned or mirrored is brought back by moving whole pixels, so
// nothing of it is lost.
#pragma once

#include <array>

#include <opencv2/core.hpp>

namespace lumora::align {

// Mirrored left-right first (when mirrored), then turned counter-clockwise
// on screen by `quarterTurns` quarter turns.
struct Orientation {
    bool mirrored = false;
    int quarterTurns = 0;  // 0..3
    bool upright() const { return !mirrored && quarterTurns == 0; }
};

// Upright first, then the three turns, then the four mirrored ones.
inline constexpr std::array<Orientation, 8> kOrientations = {{{false, 0},
                                                              {false, 1},
                                                              {false, 2},
                                                              {false, 3},
                                                              {true, 0},
                                                              {true, 1},
                                                              {true, 2},
                                                              {true, 3}}};

// The picture laid that way (a new matrix; its width and height swap for an
// odd number of quarter turns). Never fails for a non-empty picture.
cv::Mat Reorient(const cv::Mat& picture, Orientation orientation);

// The map from the pixel centres of a picture of `size` to those of the
// same picture laid that way.
cv::Matx33d ReorientMap(Orientation orientation, cv::Size size);

}  // namespace lumora::align
