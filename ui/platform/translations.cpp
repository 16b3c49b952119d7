#include "ui/platform/translations.h"

#include <QCoreApplication>
#include <QTranslator>

// The resources of a static library are linked in only when asked for.
static void InitialiseTranslationResources() { Q_INIT_RESOURCE(lumora_translations); }

namespace lumora::platform {

bool InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    InitialiseTranslationResources();
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/lumora/translations/lumora_id.qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace lumora::platform
