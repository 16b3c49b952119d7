/*
 * Counts live SerialOpenCv objects under one mutex: the first construction saves OpenCV's thread
 * count and sets one thread, and the last destruction restores it.
 */
#include "attacks/serial_opencv.h"

#include <mutex>

#include <opencv2/core.hpp>

namespace lumora {

namespace {

std::mutex mutex;
int runs = 0;
int saved = 0;

}  // namespace

SerialOpenCv::SerialOpenCv() {
    const std::lock_guard guard(mutex);
    if (runs++ == 0) {
        saved = cv::getNumThreads();
        cv::setNumThreads(1);
    }
}

SerialOpenCv::~SerialOpenCv() {
    const std::lock_guard guard(mutex);
    if (--runs == 0) cv::setNumThreads(saved);
}

}  // namespace lumora
