// The program's entry point.
#include "ui/platform/application.h"
#include "ui/platform/guard.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    lumora::platform::GuardedApplication qtApplication(argc, argv);
    lumora::StartUp();
    const int exitCode = lumora::platform::Application::instance().run();
    lumora::ShutDown();
    return exitCode;
}
