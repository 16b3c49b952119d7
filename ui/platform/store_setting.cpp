/*
 * Reads StoreMode from the per-user settings; only "wrap", ignoring case and surrounding blanks,
 * selects Wrap, and any other value or none gives Saturate.
 */
#include "ui/platform/store_setting.h"

#include <QSettings>
#include <QString>

namespace lumora::platform {

StoreMode ConfiguredStoreMode() {
    const QSettings settings(QStringLiteral("Lumora"), QStringLiteral("Lumora"));
    const QString value = settings.value(QStringLiteral("StoreMode")).toString().trimmed();
    return value.compare(QStringLiteral("wrap"), Qt::CaseInsensitive) == 0 ? StoreMode::Wrap : StoreMode::Saturate;
}

}  // namespace lumora::platform
