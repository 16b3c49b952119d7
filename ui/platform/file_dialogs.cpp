/*
 * Runs file dialogs through the dialogs service in a loop that lets a subclass vet each chosen
 * path. Each dialog kind's last folder is stored in the program settings under its own key.
 * FileDialog::execute builds a request from the stored name, the filters and the last folder, then
 * shows the dialog again whenever confirm rejects a path. SaveDialog's confirm adds the default
 * extension, enforces a required one and asks before overwriting.
 */
#include "ui/platform/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "ui/platform/settings.h"

namespace lumora::platform {
namespace {

QString FolderSettingKey(FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::Open: return QStringLiteral("Folders/Open");
        case FileDialogKind::OpenPicture: return QStringLiteral("Folders/OpenPicture");
        case FileDialogKind::Save: return QStringLiteral("Folders/Save");
    }
    // This is reached only when kind holds a value outside the enum, and it falls back to the Open
    // key.
    return QStringLiteral("Folders/Open");
}

}  // namespace

FileDialog::FileDialog(FileDialogKind kind, QList<FileFilter> filters, int filterIndex)
    : kind_(kind), filters_(std::move(filters)), filterIndex_(filterIndex) {}

bool FileDialog::execute() {
    FileDialogRequest request{kind_, filters_, filterIndex_, fileName_, LastFolder(kind_)};
    for (;;) {
        const std::optional<QString> answer = CurrentDialogs().runFileDialog(request);
        // A cancelled dialog or an empty path ends the loop without touching fileName_.
        if (!answer || answer->isEmpty()) return false;
        const QString chosen = confirm(QFileInfo(*answer).absoluteFilePath());
        if (chosen.isEmpty()) {
            // The path the user typed is proposed again as given, not with the default extension
            // added.
            request.fileName = *answer;
            continue;
        }
        fileName_ = chosen;
        // Save dialogs leave this to noteSaved, which runs once the file has actually been
        // written.
        if (kind_ != FileDialogKind::Save) EnterFolderOf(kind_, chosen);
        return true;
    }
}

QString LastFolder(FileDialogKind kind) { return ProgramSettings().value(FolderSettingKey(kind)).toString(); }

void EnterFolderOf(FileDialogKind kind, const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    QDir::setCurrent(folder);
    ProgramSettings().setValue(FolderSettingKey(kind), folder);
}

void SaveDialog::noteSaved() { EnterFolderOf(FileDialogKind::Save, fileName()); }

QString OverwriteQuestion(const QString& path) {
    return QStringLiteral("Berkas %1 sudah ada.\nTimpa berkas tersebut?").arg(QDir::toNativeSeparators(path));
}

void SaveDialog::requireExt(const QString& ext, const QString& refusal) {
    requiredExt_ = ext;
    refusal_ = refusal;
}

QString SaveDialog::confirm(const QString& path) {
    QString named = path;
    // Example: with default extension "bmp", "C:/x/report" becomes "C:/x/report.bmp", while
    // "report.old" already has a dot and is left unchanged.
    if (!defaultExt_.isEmpty() && !QFileInfo(path).fileName().contains(u'.')) named += u'.' + defaultExt_;
    if (!requiredExt_.isEmpty() && !named.endsWith(u'.' + requiredExt_, Qt::CaseInsensitive)) {
        ShowWarning(refusal_.arg(QDir::toNativeSeparators(named)));
        return {};
    }
    // Answering No returns an empty string, which makes execute show the dialog again.
    if (QFileInfo::exists(named) && !AskYes(OverwriteQuestion(named), BoxButtons::YesNo)) return {};
    return named;
}

}  // namespace lumora::platform
