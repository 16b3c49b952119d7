// The progress bar of a batch on a terminal: done/total, the rate and the
// time left, redrawn in place on one line of standard error.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace lumora::cli {

class BatchProgress {
public:
    // Draws nothing unless `enabled` (standard error is a terminal).
    BatchProgress(std::ostream& err, bool enabled, std::size_t total);

    // One more job done; redraws at most five times a second, and always for the last.
    void jobDone();
    // Ends the bar's line, so the summary starts on a fresh one.
    void finish();

private:
    void draw();

    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    bool enabled_;
    std::size_t total_;
    std::size_t done_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDrawn_{};
};

// "m:ss" or "h:mm:ss".
std::string DurationText(double seconds);

}  // namespace lumora::cli
