// OpenCV's own worker threads, switched off while a robustness run lasts.
//
// A run already spreads its attacks over every core. OpenCV would also split
// each filter of one worker over its own thread pool; on top of the run's
// workers those threads only compete for the same cores, and they spin
// between calls. The setting is process-wide, so other OpenCV work in the
// process (an alignment in a window) runs on one thread while a run lasts.
// Runs may overlap: the first to start switches the threads off and the last
// to end restores the number it found.
#pragma once

namespace lumora {

class SerialOpenCv {
public:
    SerialOpenCv();
    ~SerialOpenCv();
    SerialOpenCv(const SerialOpenCv&) = delete;
    SerialOpenCv& operator=(const SerialOpenCv&) = delete;
};

}  // namespace lumora
