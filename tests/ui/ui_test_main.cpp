// Runs the window tests inside one Qt application. Settings go to a folder
// of their own, so the tests never read or change the user's.
#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/platform/guard.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    lumora::platform::GuardedApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
