/*
 * Gives each UI test a fresh run of the program. SetUp calls reset on the platform Application
 * instance and resets method state before StartUp, then shows and activates FUtama. TearDown calls
 * ShutDown, resets the instance again and returns to the directory saved in SetUp. The helpers
 * focus a target inside its active window before a key press and list visible top-level captions
 * sorted.
 */
#include "program_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/application.h"
#include "ui/startup.h"

namespace lumora::testing {

void ProgramTest::SetUp() {
    ASSERT_TRUE(scratch.isValid());
    startDir_ = QDir::currentPath();
    platform::Application::instance().reset();
    ResetMethodState();
    StartUp();
    FUtama->show();
    activate(FUtama);
}

void ProgramTest::TearDown() {
    ShutDown();
    platform::Application::instance().reset();
    QDir::setCurrent(startDir_);
}

void ProgramTest::activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void ProgramTest::press(QWidget* target, const QKeySequence& keys) {
    activate(target->window());
    if (target != target->window()) target->setFocus();
    // Only the first combination of the sequence is pressed; any later chords in it are ignored.
    const QKeyCombination combination = keys[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    QCoreApplication::processEvents();
}

QStringList ProgramTest::visibleCaptions() {
    QStringList captions;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) captions << window->windowTitle();
    }
    captions.sort();
    return captions;
}

}  // namespace lumora::testing
