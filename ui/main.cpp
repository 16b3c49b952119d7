// The program's entry point.
#include "attacks/picture_memory.h"
#include "core/io/posix_file.h"
#include "ui/platform/application.h"
#include "ui/platform/guard.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    // The robustness window runs attacks that allocate and free
    // picture-sized blocks over and over.
    lumora::KeepPictureMemoryForReuse();
    // A save cut short by the file size limit or by a terminating signal
    // leaves no temporary file and, for the limit, shows its error box.
    lumora::posix::InstallFileSignalHandling();
    lumora::platform::GuardedApplication qtApplication(argc, argv);
    lumora::StartUp();
    const int exitCode = lumora::platform::Application::instance().run();
    lumora::ShutDown();
    return exitCode;
}
