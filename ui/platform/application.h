// The application object: the program's title, the help file name, the main
// window, the shortcuts that belong to the whole application, and the end of
// the message loop.
//
// Qt fires an action's shortcut only through a visible widget carrying the
// action in the active window. The application-wide actions are therefore
// carried by every window (carryShortcuts), so they work from whichever window
// is active, also while the main window is hidden.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;

namespace lumora::platform {

class Application {
public:
    static Application& instance();

    const QString& title() const { return title_; }
    // Also the name the desktop shows for the program.
    void setTitle(const QString& title);

    // The help file the help command uses; empty until it is first used.
    const QString& helpFile() const { return helpFile_; }
    void setHelpFile(const QString& path) { helpFile_ = path; }
    // Shows a topic of the help file by its topic ID.
    void helpJump(const QString& topicId);

    // The window shown when the message loop starts; closing it ends the program.
    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    void setApplicationActions(QList<QAction*> actions);
    const QList<QAction*>& applicationActions() const { return actions_; }
    // Lets the application-wide shortcuts fire while `window` is active.
    void carryShortcuts(QWidget* window) const;

    // Shows the main window and runs the message loop until terminate().
    int run();
    // Ends the message loop (at once, or as soon as it starts).
    void terminate();
    bool terminated() const { return terminated_; }

    // Back to the state before start-up, for a fresh start in the same process.
    void reset();

private:
    Application() = default;

    QString title_;
    QString helpFile_;
    QPointer<QWidget> mainWindow_;
    QList<QAction*> actions_;
    bool terminated_ = false;
};

}  // namespace lumora::platform
