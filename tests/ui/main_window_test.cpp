// The main window, its menu and shortcuts, the About window and the exit
// question, driven through the real widgets.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "core/raster.h"
#include "metrics/image_metrics.h"
#include "program_fixture.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/Display.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/LapDekode.h"
#include "ui/LapEnkode.h"
#include "ui/Perihal.h"
#include "ui/Utama.h"
#include "ui/background_picture.h"
#include "ui/platform/application.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

using platform::Application;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;
using platform::ScriptedDialogs;

// Wraps a key or a modified key so the tables below hold one type.
QKeySequence Keys(QKeyCombination combination) { return QKeySequence(combination); }

// Every form exists after start-up with its caption, only the main window shows, no help file is
// set, and the main window is centred.
TEST_F(ProgramTest, StartUpCreatesEveryWindowOnceWithItsCaption) {
    const struct {
        QWidget* window;
        const char* caption;
    } forms[] = {
        {FUtama, "Lumora"},
        {FEnDCT, "Enkode - DCT"},
        {FDisplay, "Citra Berwatermark"},
        {FLapEnkode, "Laporan Enkode"},
        {FLapDekode, "Laporan Dekode"},
        {FEnAdt, "Enkode Adaptif"},
        {FDeAdt, "Dekode Adaptif"},
        {FDeDCT, "Dekode DCT"},
        {FPerihal, "Perihal"},
    };
    // The ASSERT stops the test at the first null window, before its caption is read.
    for (const auto& form : forms) {
        ASSERT_NE(form.window, nullptr) << form.caption;
        EXPECT_EQ(form.window->windowTitle(), QString::fromUtf8(form.caption));
    }
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_EQ(Application::instance().title(), "Lumora");
    EXPECT_EQ(Application::instance().mainWindow(), FUtama);
    EXPECT_TRUE(Application::instance().helpFile().isEmpty());
    // The main window's outer size is fixed at 579 by 458.
    EXPECT_EQ(platform::OuterSize(FUtama), QSize(579, 458));
    // Centred on the screen it opens on, frame included.
    const QRect area = FUtama->screen()->availableGeometry();
    const QRect outer(FUtama->pos(), platform::OuterSize(FUtama));
    // One pixel of slack allows for halving an odd amount of free space.
    EXPECT_LE(std::abs(outer.center().x() - area.center().x()), 1) << outer.x();
    EXPECT_LE(std::abs(outer.center().y() - area.center().y()), 1) << outer.y();
}

// The menu bar must hold five items in this order, each with its caption and shortcut, and exactly
// the submenus listed.
TEST_F(ProgramTest, MenuHasItsItemsCaptionsAndShortcutsInOrder) {
    struct Item {
        QString caption;
        QKeySequence shortcut;
        QList<Item> children;
    };
    const QList<Item> expected = {
        {"&Enkode Watermark",
         Keys(Qt::CTRL | Qt::Key_E),
         {{"Metode DCT", Keys(Qt::Key_F5), {}}, {"Metode Adaptif", Keys(Qt::Key_F7), {}}}},
        {"&Dekode Watermark",
         Keys(Qt::CTRL | Qt::Key_D),
         {{"Metode DCT", Keys(Qt::CTRL | Qt::Key_F5), {}}, {"Metode Adaptif", Keys(Qt::CTRL | Qt::Key_F7), {}}}},
        {"&Uji Ketahanan", Keys(Qt::CTRL | Qt::Key_U), {}},
        {"&Bantuan",
         Keys(Qt::CTRL | Qt::Key_B),
         {{"Bantuan Lumora", Keys(Qt::Key_F1), {}}, {"&Perihal", Keys(Qt::CTRL | Qt::Key_P), {}}}},
        {"&Keluar", Keys(Qt::CTRL | Qt::Key_K), {}},
    };
    const QList<QAction*> top = FUtama->MainMenu1->actions();
    ASSERT_EQ(top.size(), expected.size());
    for (int i = 0; i < top.size(); ++i) {
        SCOPED_TRACE(expected[i].caption.toStdString());
        EXPECT_EQ(top[i]->text(), expected[i].caption);
        EXPECT_EQ(top[i]->shortcut(), expected[i].shortcut);
        // menu<QMenu*>() gives the submenu attached to an action, or null for a plain item.
        auto* menu = top[i]->menu<QMenu*>();
        // A submenu must exist exactly when children are expected, so the inner loop only runs
        // over expected submenus.
        ASSERT_EQ(menu != nullptr, !expected[i].children.isEmpty());
        if (!menu) continue;
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), expected[i].children.size());
        for (int j = 0; j < items.size(); ++j) {
            EXPECT_EQ(items[j]->text(), expected[i].children[j].caption);
            EXPECT_EQ(items[j]->shortcut(), expected[i].children[j].shortcut);
        }
    }
    // Named actions are checked by identity at their menu positions.
    EXPECT_EQ(top[0], FUtama->Enkode1);
    EXPECT_EQ(top[2], FUtama->UjiKetahanan1);
    EXPECT_EQ(top[4], FUtama->Keluar1);
    EXPECT_EQ(FUtama->MetodeAdaptif2->text(), "Metode Adaptif");
}

// Each method shortcut, pressed in the main window, leaves only its method window visible.
TEST_F(ProgramTest, MethodShortcutsOpenTheirWindowsInPlaceOfTheMainWindow) {
    const struct {
        QKeyCombination keys;
        QWidget* window;
        const char* caption;
    } cases[] = {
        {Qt::Key_F5, FEnDCT, "Enkode - DCT"},
        {Qt::Key_F7, FEnAdt, "Enkode Adaptif"},
        {Qt::CTRL | Qt::Key_F5, FDeDCT, "Dekode DCT"},
        {Qt::CTRL | Qt::Key_F7, FDeAdt, "Dekode Adaptif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The main window is shown again each round because the shortcut hid it.
        FUtama->show();
        press(FUtama, Keys(c.keys));
        EXPECT_EQ(visibleCaptions(), QStringList{QString::fromUtf8(c.caption)});
        // Hiding the method window clears the screen for the next case.
        c.window->hide();
    }
    EXPECT_TRUE(dialogs.log().isEmpty());
}

// Shortcuts reach their actions even when pressed in another window while the main window is
// hidden.
TEST_F(ProgramTest, MenuShortcutsWorkFromOtherWindowsWhileTheMainWindowIsHidden) {
    press(FUtama, Keys(Qt::Key_F5));
    ASSERT_TRUE(FEnDCT->isVisible());
    ASSERT_FALSE(FUtama->isVisible());

    press(FEnDCT, Keys(Qt::CTRL | Qt::Key_F5));
    // The DCT encoding window stays visible beside the new decoding window.
    EXPECT_EQ(visibleCaptions(), (QStringList{"Dekode DCT", "Enkode - DCT"}));

    press(FDeDCT, Keys(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(FPerihal->isVisible());
    press(FPerihal, Keys(Qt::Key_F7));
    EXPECT_TRUE(FEnAdt->isVisible());
    // Opening a method window from another window does not bring the main window back.
    EXPECT_FALSE(FUtama->isVisible());

    // Cancel is scripted first, so the exit shortcut records its question without ending the run.
    dialogs.answer(BoxAnswer::Cancel);
    press(FEnAdt, Keys(Qt::CTRL | Qt::Key_K));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].text, "Keluar dari Lumora?");
}

// Ctrl+E, Ctrl+D and Ctrl+B belong to items with submenus; pressing them neither changes the
// windows nor opens a popup menu.
TEST_F(ProgramTest, SubMenuShortcutsDoNothing) {
    press(FUtama, Keys(Qt::Key_F5));
    for (QWidget* window : {static_cast<QWidget*>(FUtama), static_cast<QWidget*>(FEnDCT)}) {
        window->show();
        for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_B}) {
            const QStringList before = visibleCaptions();
            press(window, Keys(keys));
            EXPECT_EQ(visibleCaptions(), before) << window->windowTitle().toStdString();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
    EXPECT_TRUE(dialogs.log().isEmpty());
}

// Opening About twice still leaves one non-modal About window beside the main window.
TEST_F(ProgramTest, AboutWindowIsShownOnceBesideTheMainWindowAndHidesAgain) {
    press(FUtama, Keys(Qt::CTRL | Qt::Key_P));
    FUtama->Perihal1->trigger();
    EXPECT_EQ(visibleCaptions(), (QStringList{"Lumora", "Perihal"}));
    int abouts = 0;
    // A bool adds as 0 or 1, so this counts top-level widgets captioned Perihal.
    for (QWidget* window : QApplication::topLevelWidgets()) abouts += window->windowTitle() == "Perihal";
    EXPECT_EQ(abouts, 1);
    EXPECT_FALSE(FPerihal->isModal());

    EXPECT_EQ(FPerihal->SpeedButton1->text(), "&Kembali");
    // Kembali hides the About window and leaves the main window showing.
    FPerihal->SpeedButton1->click();
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});

    FUtama->Perihal1->trigger();
    FPerihal->close();  // the close box hides it too
    EXPECT_FALSE(FPerihal->isVisible());
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    // Hiding the About window does not end the application.
    EXPECT_FALSE(Application::instance().terminated());
}

TEST_F(ProgramTest, ExitQuestionAnsweredCancelChangesNothing) {
    FUtama->Perihal1->trigger();
    const QStringList before = visibleCaptions();
    dialogs.answer(BoxAnswer::Cancel);
    press(FUtama, Keys(Qt::CTRL | Qt::Key_K));
    // Exactly one confirmation box, with Yes and Cancel, is recorded.
    EXPECT_EQ(dialogs.boxes(),
              (QList<ScriptedDialogs::Box>{{BoxKind::Confirmation, "Keluar dari Lumora?", BoxButtons::YesCancel}}));
    EXPECT_EQ(visibleCaptions(), before);
    EXPECT_FALSE(Application::instance().terminated());
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

// Runs the real message loop: a zero-delay timer triggers Keluar once the loop is running, and a
// five-second fallback timer ends the loop with code 99 if the answer did not.
TEST_F(ProgramTest, ExitQuestionAnsweredYesEndsTheMessageLoop) {
    dialogs.answer(BoxAnswer::Yes);
    bool loopEnded = false;
    QTimer::singleShot(0, FUtama, [] { FUtama->Keluar1->trigger(); });
    QTimer safety;
    safety.setSingleShot(true);
    // Code 99 marks the fallback stop, so the check for 0 below tells the two endings apart.
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(5000);
    const int exitCode = Application::instance().run();
    loopEnded = true;
    EXPECT_TRUE(loopEnded);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(Application::instance().terminated());
    EXPECT_EQ(dialogs.log(), QStringList{"Confirmation: Keluar dari Lumora?"});
}

TEST_F(ProgramTest, ClosingTheMainWindowEndsTheProgramWithoutAQuestion) {
    // Closing terminates at once, with no confirmation box.
    FUtama->close();
    EXPECT_TRUE(Application::instance().terminated());
    EXPECT_TRUE(dialogs.log().isEmpty());
    EXPECT_EQ(Application::instance().run(), 0);  // the loop, asked to start now, ends at once
}

TEST_F(ProgramTest, BackgroundPictureIsShownUnscaledInTheMainWindowAndStretchedInTheAboutWindow) {
    const QImage& picture = BackgroundPicture();
    // The picture is 572 by 404 in 24-bit RGB.
    EXPECT_EQ(picture.size(), QSize(572, 404));
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    EXPECT_EQ(picture.depth(), 24);
    EXPECT_NE(picture.pixel(20, 200), picture.pixel(286, 228));  // lettering on the pattern

    // The main window shows it unscaled in a 569 by 401 area, a little smaller than the picture.
    EXPECT_EQ(FUtama->Image1->geometry(), QRect(0, 0, 569, 401));
    EXPECT_FALSE(FUtama->Image1->stretch());
    EXPECT_EQ(FUtama->Image1->picture(), picture);
    // The About window stretches the same picture into 249 by 153 at (8, 8).
    EXPECT_EQ(FPerihal->Image1->geometry(), QRect(8, 8, 249, 153));
    EXPECT_TRUE(FPerihal->Image1->stretch());
    EXPECT_EQ(FPerihal->Image1->picture(), picture);
}

TEST_F(ProgramTest, MainWindowMethodsHandTheWorkToTheCore) {
    // The picture check is case-sensitive for .bmp, while .txt is matched in any case, and a full
    // path is accepted.
    EXPECT_TRUE(FUtama->IsCitra("logo.bmp"));
    EXPECT_FALSE(FUtama->IsCitra("logo.Bmp"));
    EXPECT_TRUE(FUtama->IsTeks("C:/pesan.TXT"));
    EXPECT_FALSE(FUtama->IsTeks("lagu.wav"));

    Raster a(2, 1, PixelFormat::Bit8), b(2, 1, PixelFormat::Bit8);
    a.row(0)[0] = 10;
    // Only one of two pixels differs, by 10, so MSE = 10 * 10 / 2 = 50.
    EXPECT_DOUBLE_EQ(FUtama->mse(a, b), 50.0);
    // The unqualified psnr is the core metric, and the window method must agree with it exactly.
    EXPECT_DOUBLE_EQ(FUtama->psnr(a, b), psnr(a, b));
}

}  // namespace
}  // namespace lumora::testing
