// The program's entry point.
#include "core/io/posix_file.h"
#include "ui/platform/application.h"
#include "ui/platform/guard.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    // A save cut short by the file size limit or by a terminating signal
    // leaves no temporary file and, for the limit, shows its error box.
    lumora::posix::InstallFileSignalHandling();
    lumora::platform::GuardedApplication qtApplication(argc, argv);
    lumora::StartUp();
    const int exitCode = lumora::platform::Application::instance().run();
    lumora::ShutDown();
    return exitCode;
}
