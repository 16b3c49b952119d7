#include "ui/robustness_job.h"

#include <QMetaObject>

namespace lumora {

RobustnessJob::RobustnessJob(QObject* context, Raster host, std::string bits, MethodSettings settings,
                             RobustnessOptions options, Progress progress, Finished finished) {
    // The worker reads only what is moved into it and `cancelled_`; results go
    // back as queued calls to `context`, which outlives the thread (the owner
    // destroys the job, and so joins it, before itself).
    thread_ =
        std::thread([this, context, host = std::move(host), bits = std::move(bits), settings = std::move(settings),
                     options = std::move(options), progress = std::move(progress), finished = std::move(finished)] {
            std::shared_ptr<RobustnessReport> report;
            std::exception_ptr error;
            try {
                report = std::make_shared<RobustnessReport>(
                    RunRobustness(host, bits, settings, options, [&](int done, int total) {
                        QMetaObject::invokeMethod(
                            context, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
                        return !cancelled_.load();
                    }));
            } catch (...) {
                error = std::current_exception();
            }
            QMetaObject::invokeMethod(
                context, [finished, report, error] { finished(report, error); }, Qt::QueuedConnection);
        });
}

RobustnessJob::~RobustnessJob() {
    cancel();
    if (thread_.joinable()) thread_.join();
}

}  // namespace lumora
