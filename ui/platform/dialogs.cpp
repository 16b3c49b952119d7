/*
 * Routes every message box through one replaceable Dialogs service. A file-level pointer holds the
 * installed service, and CurrentDialogs falls back to a function-static QtDialogs when nothing is
 * installed. ScopedDialogs swaps the pointer for its lifetime and restores the previous one
 * afterwards, so guards nest in stack order.
 */
#include "ui/platform/dialogs.h"

#include "ui/platform/qt_dialogs.h"

namespace lumora::platform {
namespace {

Dialogs* installed = nullptr;

}  // namespace

Dialogs& CurrentDialogs() {
    if (installed) return *installed;
    // This is built on first use only, so a program that always installs its own service never
    // creates the Qt one.
    static QtDialogs qtDialogs;
    return qtDialogs;
}

ScopedDialogs::ScopedDialogs(Dialogs& dialogs) : previous_(installed) { installed = &dialogs; }

ScopedDialogs::~ScopedDialogs() { installed = previous_; }

void ShowWarning(const QString& text) { CurrentDialogs().showBox(BoxKind::Warning, text, BoxButtons::Ok); }

void ShowError(const QString& text) { CurrentDialogs().showBox(BoxKind::Error, text, BoxButtons::Ok); }

void ShowInformation(const QString& text) { CurrentDialogs().showBox(BoxKind::Information, text, BoxButtons::Ok); }

bool AskYes(const QString& text, BoxButtons buttons) {
    // Only Yes counts; the answers Ok, No and Cancel all give false.
    return CurrentDialogs().showBox(BoxKind::Confirmation, text, buttons) == BoxAnswer::Yes;
}

}  // namespace lumora::platform
