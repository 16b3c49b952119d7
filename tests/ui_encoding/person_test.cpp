// What a person meets in the windows beyond the input checks: the memo after
// a text payload, the order of the strength's error, the keyboard, drops,
// the working folder after a failed save, the remembered folders, the icon
// and the Indonesian texts of Qt's own dialogs.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "encoding_fixture.h"
#include "fixture_files.h"
#include "ui/Display.h"
#include "ui/EnDCT.h"
#include "ui/LapEnkode.h"
#include "ui/method_state.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/image_view.h"
#include "ui/platform/settings.h"

namespace lumora::testing {
namespace {

using platform::BoxAnswer;

class PersonTest : public EncodingTest {
protected:
    void SetUp() override {
        EncodingTest::SetUp();
        WriteBitmap8(file("host8.bmp"), 32, 32);
        WriteBytes(file("pesan.txt"), "Hi");
        window = open(Window::Dct);
    }

    // Drops `path` at the centre of `target`, a control of the window.
    void drop(QWidget* target, const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->mapTo(window, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        if (!move.isAccepted()) return;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
    }

    TFTemplate* window = nullptr;
};

// After an encoding with a text file, "Batal" and reopening, the memo is
// empty and takes typing; the typed text is what the next OK embeds.
TEST_F(PersonTest, TheMemoTakesTypingAgainAfterATextPayloadAndIsThePayload) {
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    ASSERT_FALSE(window->Memo1->isEnabled());
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));
    FDisplay->SpeedButton1->click();

    open(Window::Dct);
    dialogs.answer(BoxAnswer::Yes);
    window->SpeedButton3->click();
    open(Window::Dct);
    EXPECT_TRUE(window->Memo1->isEnabled());
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());

    chooseImage(window, "host8.bmp");
    QTest::keyClicks(window->Memo1, "xy");
    typeSettings(window);
    pressOk(window, file("hasil2.bmp"));
    EXPECT_EQ(WatermarkBits, "0111100001111001");  // "xy", not the remembered "Hi"
}

// The payload's own refusals come before a strength that is not a number.
TEST_F(PersonTest, TheDctStrengthIsReadAfterThePayloadChecks) {
    WriteBitmap8(file("kecil.bmp"), 16, 16);
    writeLogo("logo.bmp", 8, 8);
    chooseImage(window, "kecil.bmp");
    choosePayload(window, "logo.bmp");
    edit3(window)->setText("abc");
    dialogs.clearRecord();
    pressOk(window);
    EXPECT_EQ(dialogs.log(), QStringList{"Warning: Ukuran watermark terlalu besar untuk disisipkan pada citra"});
    EXPECT_TRUE(window->Edit2->text().isEmpty());

    // A payload that fits: then the strength's error.
    choosePayload(window, "pesan.txt");
    comboBox1(window)->setCurrentIndex(0);  // 16 blocks of 4 x 4 for its 16 bits
    dialogs.clearRecord();
    pressOk(window);
    EXPECT_EQ(dialogs.log(), QStringList{"Error: 'abc' bukan nilai bilangan bulat yang sah"});
}

// Return runs OK (not inside the memo), Escape runs Batal; Alt+letter
// presses the buttons; the display and the report answer Return and Escape.
TEST_F(PersonTest, TheKeyboardReachesEveryButton) {
    dialogs.clearRecord();
    QTest::keyClick(edit3(window), Qt::Key_Return);
    EXPECT_EQ(dialogs.log().first(), "Warning: Anda belum mendefinisikan citra penampung");

    dialogs.clearRecord();
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    EXPECT_TRUE(dialogs.log().isEmpty());
    window->Memo1->clear();

    dialogs.clearRecord();
    dialogs.answer(BoxAnswer::No);
    QTest::keyClick(edit3(window), Qt::Key_Escape);
    EXPECT_EQ(dialogs.log(), QStringList{"Confirmation: Anda yakin ingin membatalkan?"});

    dialogs.clearRecord();
    dialogs.cancelDialog();
    press(edit3(window), QKeySequence(Qt::ALT | Qt::Key_R));  // image "B&rowse"
    for (int waited = 0; dialogs.log().isEmpty() && waited < 2000; waited += 20) QTest::qWait(20);
    EXPECT_EQ(dialogs.log(), QStringList{"Picture dialog"});

    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    dialogs.choose(file("hasil.bmp"));
    QTest::keyClick(edit3(window), Qt::Key_Enter);
    ASSERT_TRUE(FDisplay->isVisible());
    QTest::keyClick(FDisplay, Qt::Key_Return);
    EXPECT_TRUE(FLapEnkode->isVisible());
    QTest::keyClick(FLapEnkode, Qt::Key_Escape);
    EXPECT_TRUE(FDisplay->isVisible());
    QTest::keyClick(FDisplay, Qt::Key_Escape);
    EXPECT_FALSE(FDisplay->isVisible());
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
}

// A dropped image fills the image row as "Browse" would; a ".txt" or ".bmp"
// dropped on the watermark row or a preview panel fills the watermark row.
TEST_F(PersonTest, DroppedFilesFillTheirRows) {
    writeLogo("logo.bmp", 4, 4);
    WriteBytes(file("lagu.wav"), QByteArray("RIFF....WAVE", 12));
    drop(window->Edit1, file("host8.bmp"));
    EXPECT_EQ(window->Edit1->text(), file("host8.bmp"));
    EXPECT_EQ(HostBitmap->width(), 32);
    EXPECT_EQ(window->OpenPictureDialog1.fileName(), file("host8.bmp"));

    drop(window->Panel3, file("pesan.txt"));
    EXPECT_EQ(window->Edit2->text(), file("pesan.txt"));
    EXPECT_EQ(window->Memo1->toPlainText(), "Hi");
    drop(window->Edit2, file("logo.bmp"));
    EXPECT_EQ(window->Edit2->text(), file("logo.bmp"));
    EXPECT_TRUE(window->Image1->isVisible());
    drop(window->Panel2, file("lagu.wav"));  // not a watermark the row takes by drop
    EXPECT_EQ(window->Edit2->text(), file("logo.bmp"));

    // A file that is no bitmap on the image row: the load error, as by "Browse".
    dialogs.clearRecord();
    drop(edit3(window), file("pesan.txt"));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes().front().kind, platform::BoxKind::Error);
}

// A save that fails leaves the working folder where it was; a save that
// succeeds moves it, and each dialog kind's folder is kept in the settings.
TEST_F(PersonTest, TheWorkingFolderFollowsOnlyASuccessfulSave) {
    const QString missing = scratch.filePath("tidak_ada");  // a folder that cannot be written into
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    ASSERT_EQ(QDir::currentPath(), folder);
    pressOk(window, missing + "/hasil.bmp");
    EXPECT_EQ(dialogs.boxes().last().kind, platform::BoxKind::Error);
    EXPECT_EQ(QDir::currentPath(), folder);

    const QString other = scratch.filePath("lain");
    ASSERT_TRUE(QDir().mkpath(other));
    pressOk(window, other + "/hasil.bmp");
    EXPECT_EQ(QDir::currentPath(), other);
    EXPECT_EQ(platform::LastFolder(platform::FileDialogKind::Save), other);
    EXPECT_EQ(platform::LastFolder(platform::FileDialogKind::OpenPicture), folder);
    EXPECT_EQ(platform::ProgramSettings().value("Folders/Open").toString(), folder);

    // The next run starts its dialogs there.
    open(Window::Dct);
    dialogs.clearRecord();
    dialogs.cancelDialog();
    window->OpenPictureDialog1.clearFileName();
    window->SpeedButton1->click();
    ASSERT_EQ(dialogs.dialogs().size(), 1);
    EXPECT_EQ(dialogs.dialogs().front().folder, folder);
}

TEST_F(PersonTest, TheProgramHasItsIcon) { EXPECT_FALSE(QApplication::windowIcon().isNull()); }

// Qt's own dialog texts are Indonesian: the file dialog's columns, buttons
// and labels, and the standard buttons.
TEST_F(PersonTest, QtsOwnDialogTextsAreIndonesian) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QStringList headers;
    for (int column = 0; column < 4; ++column) headers << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Nama", "Ukuran", "Jenis", "Tanggal Diubah"}));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "&Buka");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Batal");
    EXPECT_EQ(QFileDialog::tr("Look in:"), "Lihat di:");
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Computer"), "Komputer");
}

}  // namespace
}  // namespace lumora::testing
