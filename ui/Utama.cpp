/*
 * Builds the main window: a fixed-size frame showing a background picture under a menu bar whose
 * items move to the encode, decode and robustness windows, open help or the about box, or quit.
 * Submenu items are made by addItem, which binds each action to a member handler through
 * platform::ConnectGuarded. Quitting from the menu asks first, while the close box terminates at
 * once. IsCitra, IsTeks, mse and psnr only forward to the free functions of the same names.
 */
#include "ui/Utama.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include "metrics/image_metrics.h"
#include "payload/payload_kind.h"
#include "ui/background_picture.h"
#include "ui/navigation.h"
#include "ui/platform/application.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/help.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

// Global pointer to the main window; it starts null and this constructor does not set it.
TFUtama* FUtama = nullptr;

TFUtama::TFUtama(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Lumora"));
    setFont(platform::WindowFont(QStringLiteral("MS Sans Serif"), 8));
    // The outer size is set first so that FitOnScreen can work from the resulting size().
    platform::SetOuterSize(this, 579, 458);
    platform::FitOnScreen(this, size());

    auto* client = new QWidget(this);
    setCentralWidget(client);
    Image1 = new platform::ImageView(client);
    Image1->setGeometry(0, 0, 569, 401);
    Image1->setPicture(BackgroundPicture());

    createMenu();
}

// Creates the action, gives it its shortcut and calls the member function pointer on this window
// when it is triggered. The action is returned so createMenu can keep it in a member.
QAction* TFUtama::addItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                          void (TFUtama::*handler)()) {
    QAction* item = menu->addAction(caption);
    item->setShortcut(shortcut);
    platform::ConnectGuarded(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

void TFUtama::createMenu() {
    MainMenu1 = menuBar();

    QMenu* enkode = MainMenu1->addMenu(QStringLiteral("&Enkode Watermark"));
    // The submenu's own action takes the Ctrl shortcut. Its items use F5 and F7, and the decode
    // items use the same keys with Ctrl added.
    Enkode1 = enkode->menuAction();
    Enkode1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    MetodeDCT1 = addItem(enkode, QStringLiteral("Metode DCT"), QKeySequence(Qt::Key_F5), &TFUtama::MetodeDCT1Click);
    MetodeAdaptif1 =
        addItem(enkode, QStringLiteral("Metode Adaptif"), QKeySequence(Qt::Key_F7), &TFUtama::MetodeAdaptif1Click);

    QMenu* dekode = MainMenu1->addMenu(QStringLiteral("&Dekode Watermark"));
    DekodeWatermark1 = dekode->menuAction();
    DekodeWatermark1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    MetodeDCT2 =
        addItem(dekode, QStringLiteral("Metode DCT"), QKeySequence(Qt::CTRL | Qt::Key_F5), &TFUtama::MetodeDCT2Click);
    MetodeAdaptif2 = addItem(dekode, QStringLiteral("Metode Adaptif"), QKeySequence(Qt::CTRL | Qt::Key_F7),
                             &TFUtama::MetodeAdaptif2Click);

    // "Uji Ketahanan" and "Keluar" sit directly on the menu bar, not in a submenu, so they are
    // connected here rather than through addItem.
    UjiKetahanan1 = MainMenu1->addAction(QStringLiteral("&Uji Ketahanan"));
    UjiKetahanan1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    platform::ConnectGuarded(UjiKetahanan1, &QAction::triggered, this, [this] { UjiKetahanan1Click(); });

    QMenu* bantuan = MainMenu1->addMenu(QStringLiteral("&Bantuan"));
    Bantuan1 = bantuan->menuAction();
    Bantuan1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    BantuanLumora1 =
        addItem(bantuan, QStringLiteral("Bantuan Lumora"), QKeySequence(Qt::Key_F1), &TFUtama::BantuanLumora1Click);
    Perihal1 =
        addItem(bantuan, QStringLiteral("&Perihal"), QKeySequence(Qt::CTRL | Qt::Key_P), &TFUtama::Perihal1Click);

    Keluar1 = MainMenu1->addAction(QStringLiteral("&Keluar"));
    Keluar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    platform::ConnectGuarded(Keluar1, &QAction::triggered, this, [this] { Keluar1Click(); });
}

// Lists all eleven actions in menu order, with each submenu's own action before its items.
QList<QAction*> TFUtama::MenuActions() const {
    return {Enkode1,       MetodeDCT1, MetodeAdaptif1, DekodeWatermark1, MetodeDCT2, MetodeAdaptif2,
            UjiKetahanan1, Bantuan1,   BantuanLumora1, Perihal1,         Keluar1};
}

void TFUtama::MetodeDCT1Click() { navigation::MoveTo(this, navigation::Screen::EncodeDct); }

void TFUtama::MetodeAdaptif1Click() { navigation::MoveTo(this, navigation::Screen::EncodeAdaptive); }

void TFUtama::MetodeDCT2Click() { navigation::MoveTo(this, navigation::Screen::DecodeDct); }

void TFUtama::MetodeAdaptif2Click() { navigation::MoveTo(this, navigation::Screen::DecodeAdaptive); }

void TFUtama::UjiKetahanan1Click() { navigation::MoveTo(this, navigation::Screen::RobustnessLab); }

void TFUtama::BantuanLumora1Click() {
    auto& application = platform::Application::instance();
    // The help file is set again on every click, just before jumping to the "Overview" topic.
    application.setHelpFile(platform::HelpFileName(platform::HelpBaseDirectory()));
    application.helpJump(QStringLiteral("Overview"));
}

void TFUtama::Perihal1Click() { navigation::Show(navigation::Screen::About); }

void TFUtama::Keluar1Click() {
    // Only a "Yes" answer terminates; "Cancel" leaves the application running.
    if (platform::AskYes(QStringLiteral("Keluar dari Lumora?"), platform::BoxButtons::YesCancel))
        platform::Application::instance().terminate();
}

// Unlike "Keluar", the close box accepts the close and terminates without asking.
void TFUtama::closeEvent(QCloseEvent* event) {
    event->accept();
    platform::Application::instance().terminate();
}

bool TFUtama::IsCitra(std::string_view name) const { return lumora::IsCitra(name); }

bool TFUtama::IsTeks(std::string_view name) const { return lumora::IsTeks(name); }

// mse and psnr take two rasters and return what the free functions compute from them.
double TFUtama::mse(const Raster& a, const Raster& b) const { return lumora::mse(a, b); }

double TFUtama::psnr(const Raster& a, const Raster& b) const { return lumora::psnr(a, b); }

}  // namespace lumora
