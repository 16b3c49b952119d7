// Dialog objects: a file dialog with its filter that remembers the full path
// of the last file chosen through it until that name is cleared. Confirming an
// open dialog makes the chosen file's folder the process's current directory,
// so scratch and decoded files land beside the last file chosen; a save
// dialog does so only once the file has been saved (noteSaved), so a folder
// that cannot be written never becomes the working folder. The last folder of
// each dialog kind is kept in the settings file and is where the dialog starts
// when it proposes no file. Cancelling changes nothing, not even the
// remembered name.
#pragma once

#include <QList>
#include <QString>

#include "ui/platform/dialogs.h"

namespace lumora::platform {

class FileDialog {
public:
    FileDialog(FileDialogKind kind, QList<FileFilter> filters, int filterIndex = 1);
    virtual ~FileDialog() = default;

    const QString& fileName() const { return fileName_; }
    bool hasFileName() const { return !fileName_.isEmpty(); }
    // A save dialog shows this name as its proposal.
    void setFileName(const QString& name) { fileName_ = name; }
    void clearFileName() { fileName_.clear(); }

    const QList<FileFilter>& filters() const { return filters_; }
    void setFilters(QList<FileFilter> filters) { filters_ = std::move(filters); }
    int filterIndex() const { return filterIndex_; }
    void setFilterIndex(int index) { filterIndex_ = index; }

    // Runs the dialog through the dialogs service; true when a file was chosen.
    bool execute();

protected:
    // Turns the path the user gave into the file finally chosen; empty to
    // show the dialog again with `path` proposed.
    virtual QString confirm(const QString& path) { return path; }

private:
    FileDialogKind kind_;
    QList<FileFilter> filters_;
    int filterIndex_;
    QString fileName_;
};

// Chooses an existing file.
class OpenDialog : public FileDialog {
public:
    explicit OpenDialog(QList<FileFilter> filters, int filterIndex = 1)
        : FileDialog(FileDialogKind::Open, std::move(filters), filterIndex) {}
};

// Chooses an existing picture, with a preview of the file under the cursor.
class OpenPictureDialog : public FileDialog {
public:
    explicit OpenPictureDialog(QList<FileFilter> filters, int filterIndex = 1)
        : FileDialog(FileDialogKind::OpenPicture, std::move(filters), filterIndex) {}
};

// Chooses a name to save under. A name typed without an extension gets the
// default extension; an existing file is overwritten only after the question
// "… sudah ada. Timpa berkas tersebut?" is answered Yes (No shows the dialog
// again); a name of another extension than a required one is never taken.
class SaveDialog : public FileDialog {
public:
    explicit SaveDialog(QList<FileFilter> filters, int filterIndex = 1)
        : FileDialog(FileDialogKind::Save, std::move(filters), filterIndex) {}

    const QString& defaultExt() const { return defaultExt_; }
    void setDefaultExt(const QString& ext) { defaultExt_ = ext; }

    // Only names ending in "." + `ext` (any letter case) are taken: another
    // name shows the warning `refusal` (its "%1" replaced by the name) and
    // the dialog again. An empty `ext` takes every name.
    void requireExt(const QString& ext, const QString& refusal);

    // The chosen file has been written: its folder becomes the working folder.
    void noteSaved();

protected:
    QString confirm(const QString& path) override;

private:
    QString defaultExt_;
    QString requiredExt_;
    QString refusal_;
};

// The last folder confirmed through a dialog of `kind`, from the settings
// file; empty when there is none.
QString LastFolder(FileDialogKind kind);
// Makes the folder of `file` the current directory and the last folder of `kind`.
void EnterFolderOf(FileDialogKind kind, const QString& file);

// The question a save dialog asks before replacing `path`.
QString OverwriteQuestion(const QString& path);

}  // namespace lumora::platform
