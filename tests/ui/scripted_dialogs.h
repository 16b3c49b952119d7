// A dialogs service for tests: questions and file dialogs are answered from a
// script, in order; every box and dialog shown is recorded.
//
// Boxes with one OK button need no script entry (they are answered OK). A
// question or dialog that finds no fitting entry is answered No, Cancel or
// "cancelled" and noted in scriptErrors(), so a test can tell.
#pragma once

#include <QList>
#include <QStringList>
#include <deque>
#include <variant>

#include "ui/platform/dialogs.h"

namespace lumora::platform {

class ScriptedDialogs : public Dialogs {
public:
    struct Box {
        BoxKind kind;
        QString text;
        BoxButtons buttons;
        friend bool operator==(const Box&, const Box&) = default;
    };

    // The answer to the next confirmation box.
    ScriptedDialogs& answer(BoxAnswer answer);
    // The next file dialog is confirmed with this full path.
    ScriptedDialogs& choose(const QString& path);
    // The next file dialog is cancelled.
    ScriptedDialogs& cancelDialog();

    const QList<Box>& boxes() const { return boxes_; }
    const QList<FileDialogRequest>& dialogs() const { return dialogs_; }
    // Everything shown, in order: "Warning: text", "Confirmation: text",
    // "Open dialog", "Picture dialog", "Save dialog".
    const QStringList& log() const { return log_; }
    int pendingAnswers() const { return static_cast<int>(script_.size()); }
    const QStringList& scriptErrors() const { return errors_; }
    // Forgets what was shown (the script stays).
    void clearRecord();

    BoxAnswer showBox(BoxKind kind, const QString& text, BoxButtons buttons) override;
    std::optional<QString> runFileDialog(const FileDialogRequest& request) override;

private:
    struct Cancelled {};
    using Entry = std::variant<BoxAnswer, QString, Cancelled>;

    std::deque<Entry> script_;
    QList<Box> boxes_;
    QList<FileDialogRequest> dialogs_;
    QStringList log_;
    QStringList errors_;
};

QString BoxKindName(BoxKind kind);

}  // namespace lumora::platform
