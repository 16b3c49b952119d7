/*
 * Marks the source pixels whose centres, mapped through the homography into the suspect, land on
 * suspect pixels.
 */
#include "align/coverage.h"

namespace lumora::align {

cv::Mat CoverageMask(const cv::Matx33d& sourceToSuspect, cv::Size source, cv::Size suspect) {
    cv::Mat mask(source, CV_8UC1);
    const cv::Matx33d& m = sourceToSuspect;
    const double right = suspect.width - 0.5, bottom = suspect.height - 0.5;
    for (int y = 0; y < source.height; ++y) {
        std::uint8_t* out = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < source.width; ++x) {
            const double w = m(2, 0) * x + m(2, 1) * y + m(2, 2);
            const double u = (m(0, 0) * x + m(0, 1) * y + m(0, 2)) / w;
            const double v = (m(1, 0) * x + m(1, 1) * y + m(1, 2)) / w;
            // A non-positive w is a point behind the projection, whose divided u and v would
            // mislead. For a suspect 100 wide, u must lie in [-0.5, 99.5).
            out[x] = (w > 0 && u >= -0.5 && u < right && v >= -0.5 && v < bottom) ? 1 : 0;
        }
    }
    return mask;
}

}  // namespace lumora::align
