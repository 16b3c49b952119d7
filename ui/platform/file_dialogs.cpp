#include "ui/platform/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace lumora::platform {

FileDialog::FileDialog(FileDialogKind kind, QList<FileFilter> filters, int filterIndex)
    : kind_(kind), filters_(std::move(filters)), filterIndex_(filterIndex) {}

bool FileDialog::execute() {
    FileDialogRequest request{kind_, filters_, filterIndex_, fileName_};
    for (;;) {
        const std::optional<QString> answer = CurrentDialogs().runFileDialog(request);
        if (!answer || answer->isEmpty()) return false;
        const QString chosen = confirm(QFileInfo(*answer).absoluteFilePath());
        if (chosen.isEmpty()) {
            request.fileName = *answer;
            continue;
        }
        fileName_ = chosen;
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
        return true;
    }
}

QString OverwriteQuestion(const QString& path) {
    return QStringLiteral("Berkas %1 sudah ada.\nTimpa berkas tersebut?").arg(QDir::toNativeSeparators(path));
}

QString SaveDialog::confirm(const QString& path) {
    QString named = path;
    if (!defaultExt_.isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
        named += u'.' + defaultExt_;
    if (QFileInfo::exists(named) && !AskYes(OverwriteQuestion(named), BoxButtons::YesNo)) return {};
    return named;
}

}  // namespace lumora::platform
