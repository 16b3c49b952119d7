/*
 * Builds the program's windows before the message loop and tears them down after it. StartUp sets
 * the title, resources, translations and icon, and then creates the forms. Each form is assigned
 * to its global reference, given the main menu's shortcuts and registered with navigation under
 * its screen. DestroyForms runs in the reverse order of creation and deletes the main window last.
 */
#include "ui/startup.h"

#include <QApplication>
#include <QIcon>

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
#include "ui/navigation.h"
#include "ui/platform/application.h"
#include "ui/platform/help.h"
#include "ui/platform/translations.h"

// The resources of a static library are linked in only when asked for.
static void InitialiseResources() { Q_INIT_RESOURCE(lumora); }

namespace lumora {
namespace {

using navigation::Screen;

template <class Form>
void Create(Form*& reference, navigation::Screen screen) {
    // The reference is set first, so the shortcuts and the navigation entry belong to the new
    // form.
    reference = new Form();
    platform::Application::instance().carryShortcuts(reference);
    navigation::Register(screen, reference);
}

template <class Form>
void Destroy(Form*& reference, navigation::Screen screen) {
    // The screen is unregistered before its form is deleted, and the reference is set to null
    // afterwards, so neither navigation nor the global keeps pointing at a deleted form.
    navigation::Register(screen, nullptr);
    delete reference;
    reference = nullptr;
}

}  // namespace

void CreateForms() {
    auto& application = platform::Application::instance();
    // The main window is built directly rather than through Create, because the application also
    // takes it as its main window and takes its menu actions.
    FUtama = new TFUtama();
    application.setMainWindow(FUtama);
    application.setApplicationActions(FUtama->MenuActions());
    application.carryShortcuts(FUtama);
    navigation::Register(Screen::MainMenu, FUtama);

    Create(FEnDCT, Screen::EncodeDct);
    Create(FDisplay, Screen::Display);
    Create(FLapEnkode, Screen::EncodingReport);
    Create(FLapDekode, Screen::DecodingReport);
    Create(FEnAdt, Screen::EncodeAdaptive);
    Create(FDeAdt, Screen::DecodeAdaptive);
    Create(FDeDCT, Screen::DecodeDct);
    Create(FPerihal, Screen::About);
    Create(FUjiKetahanan, Screen::RobustnessLab);
}

void DestroyForms() {
    // The help window is closed before any form is deleted.
    platform::CloseHelpWindow();
    Destroy(FUjiKetahanan, Screen::RobustnessLab);
    Destroy(FPerihal, Screen::About);
    Destroy(FDeDCT, Screen::DecodeDct);
    Destroy(FDeAdt, Screen::DecodeAdaptive);
    Destroy(FEnAdt, Screen::EncodeAdaptive);
    Destroy(FLapDekode, Screen::DecodingReport);
    Destroy(FLapEnkode, Screen::EncodingReport);
    Destroy(FDisplay, Screen::Display);
    Destroy(FEnDCT, Screen::EncodeDct);
    Destroy(FUtama, Screen::MainMenu);
    // The menu actions taken from FUtama are cleared only after FUtama is gone.
    platform::Application::instance().setApplicationActions({});
}

void StartUp() {
    auto& application = platform::Application::instance();
    application.setHelpFile(QString());
    application.setTitle(QStringLiteral("Lumora"));
    InitialiseResources();
    platform::InstallQtTranslations();
    // The icon comes from the resources initialised just above, so it is set after
    // InitialiseResources.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumora/lumora.svg")));
    // The program ends only by the exit question or by closing the main
    // window, never because the last visible window was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms();
}

void ShutDown() {
    // Decoded payload files are deleted while the forms still exist; the forms are destroyed
    // after.
    DeleteDecodedFiles();
    DestroyForms();
}

}  // namespace lumora
