/*
 * Turns any exception that escapes an event handler into an error box. ShowExceptionBox rethrows
 * the stored exception so it can be sorted by type. Both RunGuarded and GuardedApplication::notify
 * call it from a catch-all, so the exception goes no further.
 */
#include "ui/platform/guard.h"

#include <new>

#include "core/errors.h"
#include "ui/platform/dialogs.h"

namespace lumora::platform {

void ShowExceptionBox(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const LumoraError& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        // Out-of-memory gets a fixed message instead of the exception's own text.
        ShowError(QStringLiteral("Memori tidak cukup untuk menyelesaikan proses ini."));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("Terjadi kesalahan: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        // Exceptions of any other type carry no text, so a general message is shown.
        ShowError(QStringLiteral("Terjadi kesalahan yang tidak dikenal."));
    }
}

bool RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        ShowExceptionBox(std::current_exception());
        return false;
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowExceptionBox(std::current_exception());
        // The event is reported as not handled.
        return false;
    }
}

}  // namespace lumora::platform
