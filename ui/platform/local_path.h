// File names between Qt and the core: the core takes paths as the bytes the
// file system uses (QFile's encoding of the name).
#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace lumora::platform {

inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace lumora::platform
