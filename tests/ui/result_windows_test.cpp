// The display window and the two reports: their controls, how their buttons
// and close boxes move between windows, and the decoding report's reset.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "fixture_files.h"
#include "program_fixture.h"
#include "ui/Display.h"
#include "ui/LapDekode.h"
#include "ui/LapEnkode.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

using platform::OuterSize;

TEST_F(ProgramTest, DisplayWindowIsCentredOnItsFirstShowingAndKeepsItsPlace) {
    EXPECT_EQ(OuterSize(FDisplay), QSize(491, 360));
    EXPECT_EQ(FDisplay->Image1->geometry(), QRect(0, 0, 161, 177));
    EXPECT_EQ(FDisplay->SpeedButton1->geometry(), QRect(328, 296, 145, 22));
    EXPECT_EQ(FDisplay->SpeedButton1->text(), "&Kembali ke Menu Utama");
    EXPECT_EQ(FDisplay->SpeedButton2->geometry(), QRect(8, 296, 97, 22));
    EXPECT_EQ(FDisplay->SpeedButton2->text(), "&Lihat Laporan");

    platform::SetOuterSize(FDisplay, 310, 270);  // as an encoding sizes it
    FDisplay->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - 310) / 2, (screen.height() - 270) / 2);
    EXPECT_EQ(FDisplay->pos(), centred);

    FDisplay->hide();
    platform::SetOuterSize(FDisplay, 200, 100);
    FDisplay->show();
    EXPECT_EQ(FDisplay->pos(), centred);

    // A larger size that would reach past the screen's edge moves the window
    // only as far as needed to show it whole.
    FDisplay->hide();
    platform::SetOuterSize(FDisplay, 760, 570);
    FDisplay->show();
    EXPECT_EQ(FDisplay->pos(),
              QPoint(std::min(centred.x(), screen.width() - 760), std::min(centred.y(), screen.height() - 570)));
}

TEST_F(ProgramTest, ADisplayWindowLargerThanTheScreenIsNotPlacedAboveOrLeftOfIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    platform::SetOuterSize(FDisplay, screen.width() + 200, screen.height() + 100);
    FDisplay->show();
    EXPECT_EQ(FDisplay->pos(), screen.topLeft());
}

TEST_F(ProgramTest, DisplayAndEncodingReportButtonsMoveBetweenTheWindows) {
    FDisplay->Image1->setPicture(QImage(12, 8, QImage::Format_RGB888));
    FLapEnkode->Edit1->setText("41,5");
    FLapEnkode->Edit2->setText("12");
    FDisplay->show();  // after an encoding: main window and display window

    FDisplay->SpeedButton2->click();  // "Lihat Laporan"
    EXPECT_EQ(visibleCaptions(), (QStringList{"Laporan Enkode", "Lumora"}));
    FLapEnkode->Button1->click();  // "OK"
    EXPECT_EQ(visibleCaptions(), (QStringList{"Citra Berwatermark", "Lumora"}));
    EXPECT_EQ(FDisplay->Image1->picture().size(), QSize(12, 8));

    FDisplay->SpeedButton2->click();  // the report keeps its values
    EXPECT_EQ(FLapEnkode->Edit1->text(), "41,5");
    EXPECT_EQ(FLapEnkode->Edit2->text(), "12");
    FLapEnkode->close();  // the close box acts as "OK"
    EXPECT_EQ(visibleCaptions(), (QStringList{"Citra Berwatermark", "Lumora"}));

    FDisplay->SpeedButton1->click();  // "Kembali ke Menu Utama"
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});

    FUtama->hide();
    FDisplay->show();
    FDisplay->close();  // the close box acts as "Kembali ke Menu Utama"
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(dialogs.log().isEmpty());
}

TEST_F(ProgramTest, ReportsHaveTheirControls) {
    EXPECT_EQ(OuterSize(FLapEnkode), QSize(333, 288));
    EXPECT_EQ(FLapEnkode->pos(), QPoint(293, 233));
    EXPECT_EQ(FLapEnkode->Button1->geometry(), QRect(112, 208, 75, 25));
    EXPECT_EQ(FLapEnkode->Label1->text(), "Nilai PSNR                :");
    EXPECT_EQ(FLapEnkode->Edit1->geometry(), QRect(160, 32, 57, 21));
    EXPECT_EQ(FLapEnkode->Label2->text(), "dB");
    EXPECT_EQ(FLapEnkode->Label3->text(), "Waktu pemrosesan   :");
    EXPECT_EQ(FLapEnkode->Edit2->geometry(), QRect(160, 72, 57, 21));
    EXPECT_EQ(FLapEnkode->Label4->text(), "milisekon");

    EXPECT_EQ(OuterSize(FLapDekode), QSize(464, 403));
    EXPECT_EQ(FLapDekode->Button1->geometry(), QRect(168, 336, 75, 25));
    EXPECT_EQ(FLapDekode->Label5->pos(), QPoint(8, 296));
    EXPECT_TRUE(FLapDekode->Label5->text().isEmpty());
    EXPECT_EQ(FLapDekode->Panel1->geometry(), QRect(8, 120, 185, 169));
    EXPECT_EQ(FLapDekode->StaticText1->text(), "Hasil ekstraksi");
    EXPECT_EQ(FLapDekode->Panel2->geometry(), QRect(224, 120, 185, 169));
    EXPECT_EQ(FLapDekode->StaticText2->text(), "Watermark asal");
    EXPECT_EQ(FLapDekode->Image1->geometry(), QRect(8, 32, 161, 130));
    EXPECT_EQ(FLapDekode->Memo1->geometry(), QRect(8, 32, 161, 105));
    EXPECT_EQ(FLapDekode->Image2->parentWidget(), FLapDekode->Panel2);
    // Memo2 belongs to the window, lies over Image2's place and in front of the panel.
    EXPECT_EQ(FLapDekode->Memo2->parentWidget(), FLapDekode);
    EXPECT_EQ(FLapDekode->Memo2->geometry(), QRect(232, 152, 161, 105));
    EXPECT_EQ(FLapDekode->Panel2->mapTo(FLapDekode, FLapDekode->Image2->pos()), QPoint(232, 152));
    const QObjectList stacking = FLapDekode->children();
    EXPECT_GT(stacking.indexOf(FLapDekode->Memo2), stacking.indexOf(FLapDekode->Panel2));
    for (QWidget* view : {static_cast<QWidget*>(FLapDekode->Image1), static_cast<QWidget*>(FLapDekode->Memo1),
                          static_cast<QWidget*>(FLapDekode->Image2), static_cast<QWidget*>(FLapDekode->Memo2)})
        EXPECT_TRUE(view->isHidden());
}

class DecodingReportTest : public ProgramTest {
protected:
    // A decoding's outcome: the report filled and shown, the main window hidden.
    void fillReport() {
        FLapDekode->Memo1->setPlainText("hasil");
        FLapDekode->Memo2->setPlainText("asal");
        FLapDekode->Memo1->show();
        FLapDekode->Memo2->show();
        FLapDekode->Image1->show();
        FLapDekode->Image2->show();
        FLapDekode->Edit1->setText("NA");
        FLapDekode->Edit2->setText("7");
        FLapDekode->Label5->setText("Persentase galat= 0%");
        FUtama->hide();
        FLapDekode->show();
    }
};

TEST_F(DecodingReportTest, OkDeletesTheDecodedFileAfterTheCurrentDirectoryChangedAndResetsTheReport) {
    const QString decodeDir = scratch.filePath("dekode"), otherDir = scratch.filePath("lain");
    ASSERT_TRUE(QDir().mkpath(decodeDir) && QDir().mkpath(otherDir));
    QDir::setCurrent(decodeDir);
    WriteBytes(decodeDir + "/wm_hasil_dekode_1.txt", "hasil");
    NoteDecodedFile("wm_hasil_dekode_1.txt");
    fillReport();

    QDir::setCurrent(otherDir);  // a file dialog used in the meantime
    WriteBytes(otherDir + "/wm_hasil_dekode_1.txt", "milik pengguna");
    FLapDekode->Button1->click();

    EXPECT_FALSE(QFile::exists(decodeDir + "/wm_hasil_dekode_1.txt"));
    EXPECT_TRUE(QFile::exists(otherDir + "/wm_hasil_dekode_1.txt"));
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(FLapDekode->Label5->text().isEmpty());
    EXPECT_TRUE(FLapDekode->Edit1->text().isEmpty());
    EXPECT_TRUE(FLapDekode->Edit2->text().isEmpty());
    for (QWidget* view : {static_cast<QWidget*>(FLapDekode->Image1), static_cast<QWidget*>(FLapDekode->Memo1),
                          static_cast<QWidget*>(FLapDekode->Image2), static_cast<QWidget*>(FLapDekode->Memo2)})
        EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(FLapDekode->Memo1->toPlainText(), "hasil");  // loaded content stays for the next decoding

    // A later decoding that wrote no file: OK deletes nothing.
    QDir::setCurrent(decodeDir);
    WriteBytes(decodeDir + "/wm_hasil_dekode_1.txt", "baru");
    fillReport();
    FLapDekode->close();  // the close box acts as "OK"
    EXPECT_TRUE(QFile::exists(decodeDir + "/wm_hasil_dekode_1.txt"));
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(dialogs.log().isEmpty());
}

TEST_F(DecodingReportTest, OkWithTheDecodedFileAlreadyGoneStillResets) {
    QDir::setCurrent(scratch.path());
    NoteDecodedFile("wm_hasil_dekode_4.bmp");  // deleted by the user meanwhile
    fillReport();
    FLapDekode->Button1->click();
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(FLapDekode->Edit1->text().isEmpty());
    EXPECT_TRUE(dialogs.log().isEmpty());
}

// A map larger than the screen opens in a window that fits it, and Escape
// closes that window.
TEST_F(ProgramTest, TheErrorMapWindowFitsTheScreenAndClosesOnEscape) {
    QImage map(3000, 2000, QImage::Format_RGB32);
    map.fill(Qt::white);
    FLapDekode->ShowAlignment({QStringLiteral("Citra berhasil disejajarkan.")}, {QStringLiteral("Penyejajaran: yakin")},
                              map);
    FLapDekode->show();
    FLapDekode->Button2->click();
    QWidget* window = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->isVisible() && shown->windowTitle() == QStringLiteral("Peta Galat")) window = shown;
    }
    ASSERT_NE(window, nullptr);
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(QRect(window->pos(), OuterSize(window))));
    const QPointer<QWidget> closing = window;  // the window deletes itself on closing
    press(window, QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(closing.isNull() || !closing->isVisible());
}

}  // namespace
}  // namespace lumora::testing
