/*
 * Draws a one-line progress bar on standard error. The constructor draws it once, jobDone counts
 * each job and redraws at most every 200 ms, and finish ends the line and turns drawing off, so
 * any later jobDone only counts. A total of zero disables the bar from the start. draw rebuilds
 * the whole line each time, starting with a carriage return and ending with an
 * erase-to-end-of-line sequence, so a shorter line leaves no characters behind.
 */
#include "cli/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace lumora::cli {

std::string DurationText(double seconds) {
    // Negative input counts as zero, and the value is rounded to whole seconds: 3725.4 becomes
    // 3725 and prints as 1:02:05, while 125 prints as 2:05.
    const long long whole = std::llround(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

BatchProgress::BatchProgress(std::ostream& err, bool enabled, std::size_t total)
    : err_(err), enabled_(enabled && total > 0), total_(total) {
    if (enabled_) draw();
}

void BatchProgress::jobDone() {
    ++done_;
    if (!enabled_) return;
    const auto now = Clock::now();
    // The last job always draws, so the bar ends at total/total even within 200 ms of the previous
    // draw.
    if (done_ < total_ && now - lastDrawn_ < std::chrono::milliseconds(200)) return;
    draw();
}

void BatchProgress::finish() {
    if (enabled_) err_ << "\n" << std::flush;
    enabled_ = false;
}

void BatchProgress::draw() {
    constexpr std::size_t kWidth = 30;
    const auto now = Clock::now();
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The filled cells are 30 times done over total, using integer division: 7 of 20 gives 10
    // cells. done is capped at total, so the bar never runs past its width.
    const std::size_t filled = total_ == 0 ? kWidth : kWidth * std::min(done_, total_) / total_;
    std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, '-') + "] " +
                       std::to_string(done_) + "/" + std::to_string(total_);
    if (done_ > 0 && seconds > 0) {
        const double rate = static_cast<double>(done_) / seconds;
        char text[64];
        std::snprintf(text, sizeof text, "  %.1f pekerjaan/detik", rate);
        line += text;
        // The time left is the remaining jobs divided by the average rate so far: 40 jobs done in
        // 20 s gives 2 per second, so 60 jobs left reads 0:30.
        line += "  sisa " + DurationText(static_cast<double>(total_ - std::min(done_, total_)) / rate);
    }
    err_ << line << "\x1b[K" << std::flush;
}

}  // namespace lumora::cli
