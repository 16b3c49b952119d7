/*
 * One process-wide object, built on the first call to instance(), holds what start-up sets before
 * run(). When terminate() comes before any event loop runs, it only records the request, and run()
 * then returns 0 without showing the main window.
 */
#include "ui/platform/application.h"

#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include "ui/platform/help.h"

namespace lumora::platform {

Application& Application::instance() {
    static Application application;
    return application;
}

void Application::setTitle(const QString& title) {
    title_ = title;
    QCoreApplication::setApplicationName(title);
}

void Application::helpJump(const QString& topicId) { ShowHelpTopic(helpFile_, topicId); }

void Application::setApplicationActions(QList<QAction*> actions) { actions_ = std::move(actions); }

void Application::carryShortcuts(QWidget* window) const {
    for (QAction* action : actions_) {
        // The check keeps a window from carrying the same action twice when this is called again.
        if (!window->actions().contains(action)) window->addAction(action);
    }
}

int Application::run() {
    if (terminated_) return 0;
    // mainWindow_ is a QPointer, so a destroyed main window reads as null here and nothing is
    // shown.
    if (mainWindow_) mainWindow_->show();
    return QCoreApplication::exec();
}

void Application::terminate() {
    terminated_ = true;
    // Outside any loop Qt would keep the request and end the next modal
    // dialog's loop at once; run() sees terminated() instead.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void Application::reset() {
    title_.clear();
    helpFile_.clear();
    mainWindow_ = nullptr;
    actions_.clear();
    terminated_ = false;
}

}  // namespace lumora::platform
