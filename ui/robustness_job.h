// A robustness run on a worker thread, so the window's event loop keeps
// running. The job owns copies of everything the run reads (host raster,
// payload bits, settings, plan); the window's own state and the globals the
// method windows share are never touched from the worker. Progress and the
// end of the run are delivered to `context` on its own (the GUI) thread.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "attacks/robustness_run.h"

namespace lumora {

class RobustnessJob {
public:
    using Progress = std::function<void(int done, int total)>;
    // Exactly one of report and error is set.
    using Finished = std::function<void(std::shared_ptr<RobustnessReport> report, std::exception_ptr error)>;

    RobustnessJob(QObject* context, Raster host, std::string bits, MethodSettings settings, RobustnessOptions options,
                  Progress progress, Finished finished);
    // Cancels the run and waits for it, so nothing is delivered afterwards.
    ~RobustnessJob();
    RobustnessJob(const RobustnessJob&) = delete;
    RobustnessJob& operator=(const RobustnessJob&) = delete;

    // Asks the run to stop; attacks already running finish first.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_.load(); }

private:
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

}  // namespace lumora
