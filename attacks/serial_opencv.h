// OpenCV's own worker threads, switched off while a robustness run lasts in a
// process that asks for it (RobustnessOptions::serialOpenCv).
//
// A run already spreads its attacks over every core. OpenCV would also split
// each filter of one worker over its own thread pool; on top of the run's
// workers those threads only compete for the same cores, and they spin
// between calls. The setting is process-wide, and OpenCV rebuilds its pool
// when it changes, which must not happen while another thread of the process
// is inside an OpenCV call: so only a process that does nothing else with
// OpenCV during the run (lumora-robustness, the benchmark) may ask for it,
// never the window program, where an alignment may run beside the lab.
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
