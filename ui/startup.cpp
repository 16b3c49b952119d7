#include "ui/startup.h"

#include <QApplication>

#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/Display.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/LapDekode.h"
#include "ui/LapEnkode.h"
#include "ui/Perihal.h"
#include "ui/UjiKetahanan.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/application.h"
#include "ui/platform/help.h"

namespace lumora {
namespace {

template <class Form>
void Create(Form*& reference) {
    reference = new Form();
    platform::Application::instance().carryShortcuts(reference);
}

template <class Form>
void Destroy(Form*& reference) {
    delete reference;
    reference = nullptr;
}

}  // namespace

void CreateForms() {
    auto& application = platform::Application::instance();
    FUtama = new TFUtama();
    application.setMainWindow(FUtama);
    application.setApplicationActions(FUtama->MenuActions());
    application.carryShortcuts(FUtama);

    Create(FEnDCT);
    Create(FDisplay);
    Create(FLapEnkode);
    Create(FLapDekode);
    Create(FEnAdt);
    Create(FDeAdt);
    Create(FDeDCT);
    Create(FPerihal);
    Create(FUjiKetahanan);
}

void DestroyForms() {
    platform::CloseHelpWindow();
    Destroy(FUjiKetahanan);
    Destroy(FPerihal);
    Destroy(FDeDCT);
    Destroy(FDeAdt);
    Destroy(FEnAdt);
    Destroy(FLapDekode);
    Destroy(FLapEnkode);
    Destroy(FDisplay);
    Destroy(FEnDCT);
    Destroy(FUtama);
    platform::Application::instance().setApplicationActions({});
}

void StartUp() {
    auto& application = platform::Application::instance();
    application.setHelpFile(QString());
    application.setTitle(QStringLiteral("Lumora"));
    // The program ends only by the exit question or by closing the main
    // window, never because the last visible window was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms();
}

void ShutDown() {
    DeleteDecodedFiles();
    DestroyForms();
}

}  // namespace lumora
