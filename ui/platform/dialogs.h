// The dialogs service: every message box and file dialog the windows show goes
// through the one installed service. The program installs the Qt service; tests
// install a scripted one that answers in order and records what was shown.
//
// Boxes come in four kinds. Warning, error and information boxes have one OK
// button; confirmation boxes ask with Yes/No or Yes/Cancel. A file dialog
// returns the chosen full path, or nothing when the user cancels.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lumora::platform {

enum class BoxKind { Warning, Error, Information, Confirmation };
enum class BoxButtons { Ok, YesNo, YesCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

// One entry of a file dialog's filter: "Bitmaps (*.bmp)" with "*.bmp".
// Several patterns are separated by ';'.
struct FileFilter {
    QString description;
    QString patterns;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

enum class FileDialogKind { Open, OpenPicture, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QList<FileFilter> filters;
    int filterIndex = 1;  // the preselected entry, counted from 1
    QString fileName;     // the name shown in the dialog at the start
    QString folder;       // where the dialog starts when fileName is empty
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a modal box and returns the button pressed. Closing a question box
    // without a button answers No or Cancel.
    virtual BoxAnswer showBox(BoxKind kind, const QString& text, BoxButtons buttons) = 0;
    // Runs a modal file dialog; empty when cancelled.
    virtual std::optional<QString> runFileDialog(const FileDialogRequest& request) = 0;
};

// The installed service (the Qt one unless another was installed).
Dialogs& CurrentDialogs();

// Makes `dialogs` the service until the returned guard ends; the previous one
// comes back then. The caller keeps ownership.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& dialogs);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous_;
};

void ShowWarning(const QString& text);
void ShowError(const QString& text);
void ShowInformation(const QString& text);
// A confirmation box; true only for the answer Yes.
bool AskYes(const QString& text, BoxButtons buttons);

}  // namespace lumora::platform
