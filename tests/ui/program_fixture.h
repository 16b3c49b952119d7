// A fresh run of the program for each test: every window created, the main
// window shown and active, dialogs answered by a script, and the current
// directory put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <QKeySequence>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "scripted_dialogs.h"

namespace lumora::testing {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `window` the active window (it must be shown).
    static void activate(QWidget* window);
    // Presses a key combination in `target` (a window or a control in it),
    // which becomes the focus of the active window first.
    static void press(QWidget* target, const QKeySequence& keys);
    // The program's top-level windows that are visible, by caption.
    static QStringList visibleCaptions();

    platform::ScriptedDialogs dialogs;
    QTemporaryDir scratch;

private:
    platform::ScopedDialogs scopedDialogs_{dialogs};
    QString startDir_;
};

}  // namespace lumora::testing
