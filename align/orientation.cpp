/*
 * Lays a picture in one of the eight orientations by flipping and rotating whole pixels, and
 * builds the matching 3x3 map of pixel centres, so a pixel Reorient moves lands where ReorientMap
 * sends its centre.
 */
#include "align/orientation.h"

#include <opencv2/core.hpp>

namespace lumora::align {

cv::Mat Reorient(const cv::Mat& picture, Orientation orientation) {
    cv::Mat laid;
    if (orientation.mirrored) {
        cv::flip(picture, laid, 1);
    } else {
        laid = picture.clone();
    }
    // The & 3 folds any turn count into 0..3, so 4 acts as upright and -1 as three turns.
    switch (orientation.quarterTurns & 3) {
        case 1: cv::rotate(laid, laid, cv::ROTATE_90_COUNTERCLOCKWISE); break;
        case 2: cv::rotate(laid, laid, cv::ROTATE_180); break;
        case 3: cv::rotate(laid, laid, cv::ROTATE_90_CLOCKWISE); break;
        default: break;
    }
    return laid;
}

cv::Matx33d ReorientMap(Orientation orientation, cv::Size size) {
    const double w = size.width - 1, h = size.height - 1;
    const cv::Matx33d mirror = orientation.mirrored ? cv::Matx33d(-1, 0, w, 0, 1, 0, 0, 0, 1) : cv::Matx33d::eye();
    // (x, y) of a picture w + 1 wide and h + 1 high, after the turn.
    cv::Matx33d turn = cv::Matx33d::eye();
    switch (orientation.quarterTurns & 3) {
        case 1: turn = {0, 1, 0, -1, 0, w, 0, 0, 1}; break;
        case 2: turn = {-1, 0, w, 0, -1, h, 0, 0, 1}; break;
        case 3: turn = {0, -1, h, 1, 0, 0, 0, 0, 1}; break;
        default: break;
    }
    // The product applies the mirror first, then the turn. For example, a 4x3 picture mirrored
    // with one turn sends (0,0) to (3,0) and then to (0,0).
    return turn * mirror;
}

}  // namespace lumora::align
