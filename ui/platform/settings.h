// The program's settings file (per user): the help base directory and the
// last folder of each kind of file dialog.
#pragma once

#include <QSettings>

namespace lumora::platform {

inline QSettings ProgramSettings() { return QSettings(QStringLiteral("Lumora"), QStringLiteral("Lumora")); }

}  // namespace lumora::platform
