// The guard around every event handler. A handler that throws is ended there:
// a lumora::LumoraError or any other std::exception has its text shown in the
// standard error box, and what the handler did before the throw stays done. No
// exception ever crosses the Qt event loop; GuardedApplication catches what a
// handler outside the guard would let escape.
#pragma once

#include <QApplication>
#include <QObject>
#include <functional>

namespace lumora::platform {

// Runs `handler`; false when it was ended by an error (already shown).
bool RunGuarded(const std::function<void()>& handler);

// The error box for an exception caught elsewhere: its text, or a general
// message for an exception without one.
void ShowExceptionBox(std::exception_ptr error);

// Connects `signal` to `handler` (which takes no arguments) run in the guard.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)]() { RunGuarded(handler); });
}

// QApplication whose event delivery catches exceptions as RunGuarded does.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace lumora::platform
