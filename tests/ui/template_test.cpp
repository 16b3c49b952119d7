// The method window template as a derived window shows it: layout, the
// image and payload "Browse", the previews, the channel box and the cancel.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "fixture_files.h"
#include "program_fixture.h"
#include "ui/DeAdt.h"
#include "ui/EnDCT.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/image_view.h"

namespace lumora::testing {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;
using platform::ScriptedDialogs;

// The DCT encoding window, opened from the menu, with fixture files in a folder.
class TemplateTest : public ProgramTest {
protected:
    // Writes the fixture files into a data folder under the scratch directory. It then triggers
    // the DCT menu action, and window takes FEnDCT through its TFTemplate base.
    void SetUp() override {
        ProgramTest::SetUp();
        folder = scratch.filePath("data");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The 32x16 host is 24-bit and the 16x16 one is 8-bit, which lets the tests compare how
        // the channel box reacts to each.
        WriteBitmap24(file("host24.bmp"), 32, 16);
        WriteBitmap8(file("host8.bmp"), 16, 16);
        WriteBitmap8(file("logo.bmp"), 8, 4);
        // Two CRLF lines of 4+2+6+2 = 14 bytes, which give 14*8 = 112 watermark bits.
        WriteBytes(file("pesan.txt"), "Halo\r\nLumora\r\n");
        // Only a 12-byte header: enough to be a wav file the payload loader takes no bits from.
        WriteBytes(file("lagu.wav"), QByteArray("RIFF....WAVE", 12));
        // A real JPEG saved by Qt, so the colour host is loaded from its actual content.
        ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(file("foto.jpg")));
        FUtama->MetodeDCT1->trigger();
        window = FEnDCT;
    }
    QString file(const QString& name) const { return folder + "/" + name; }

    // The path is queued before the click because the click runs the dialog at once and takes the
    // front script entry.
    void chooseImage(const QString& name) {
        dialogs.choose(file(name));
        window->SpeedButton1->click();
    }
    void choosePayload(const QString& name) {
        dialogs.choose(file(name));
        window->SpeedButton2->click();
    }

    QString folder;
    TFTemplate* window = nullptr;
};

TEST_F(TemplateTest, ControlsStartWithTheirContentPlaceAndState) {
    // window now points at this stack object, so chooseImage and choosePayload act on it, and it
    // is destroyed when the test ends.
    TFTemplate bare;  // the derived windows move some controls
    window = &bare;
    window->show();
    EXPECT_EQ(window->Panel1->geometry(), QRect(0, 0, 577, 473));
    const struct {
        QWidget* control;
        QRect geometry;
    } placed[] = {
        {window->Edit1, {184, 48, 217, 21}},        {window->SpeedButton1, {440, 40, 81, 25}},
        {window->Edit2, {184, 96, 217, 21}},        {window->SpeedButton2, {440, 96, 81, 25}},
        {window->Panel2, {24, 136, 193, 169}},      {window->Image1, {8, 32, 177, 129}},
        {window->Panel3, {216, 136, 193, 169}},     {window->Memo1, {8, 32, 177, 129}},
        {window->ComboBox2, {224, 400, 145, 21}},   {window->SpeedButton4, {416, 424, 63, 22}},
        {window->SpeedButton3, {496, 424, 57, 22}},
    };
    // The class name streamed into a failure tells which control is misplaced.
    for (const auto& p : placed) EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->metaObject()->className();
    EXPECT_EQ(window->Label1->pos(), QPoint(24, 48));
    EXPECT_EQ(window->Label1->text(), "Nama Berkas Bitmap       :");
    EXPECT_EQ(window->Label2->text(), "Nama Berkas Watermark :");
    EXPECT_EQ(window->Label7->text(), "Kanal            :");
    EXPECT_EQ(window->StaticText1->text(), "Watermark Citra");
    EXPECT_EQ(window->StaticText2->text(), "Watermark Teks");
    EXPECT_EQ(window->SpeedButton1->text(), "B&rowse");
    EXPECT_EQ(window->SpeedButton4->text(), "&OK");
    EXPECT_EQ(window->SpeedButton3->text(), "&Batal");
    EXPECT_EQ(window->Image1->parentWidget(), window->Panel2);
    EXPECT_EQ(window->Memo1->parentWidget(), window->Panel3);

    EXPECT_TRUE(window->Edit1->text().isEmpty());
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_FALSE(window->Image1->hasPicture());
    EXPECT_TRUE(window->Memo1->isEnabled());
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(window->ComboBox2->isEnabled());
    EXPECT_FALSE(window->ComboBox2->isEditable());  // select-only: an item is always chosen
    EXPECT_EQ(window->ComboBox2->count(), 3);
    EXPECT_EQ(window->ComboBox2->currentText(), "Blue");
    // Blue is the default selection, and the window reports its channel as 'b'.
    EXPECT_EQ(window->ChannelLetter(), 'b');
    for (QToolButton* button : {window->SpeedButton1, window->SpeedButton2, window->SpeedButton3, window->SpeedButton4})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    // Every readable format together first (preselected), then one per format.
    EXPECT_EQ(window->OpenPictureDialog1.filters(),
              (QList<platform::FileFilter>{{"Citra (*.bmp *.png *.jpg *.jpeg)", "*.bmp;*.png;*.jpg;*.jpeg"},
                                           {"Bitmap (*.bmp)", "*.bmp"},
                                           {"PNG (*.png)", "*.png"},
                                           {"JPEG (*.jpg *.jpeg)", "*.jpg;*.jpeg"}}));
    // The index counts from 1, so 1 picks the combined filter listed first.
    EXPECT_EQ(window->OpenPictureDialog1.filterIndex(), 1);
    // Only the kinds of file that give bits: no audio.
    EXPECT_EQ(window->OpenDialog1.filters(),
              (QList<platform::FileFilter>{{"Teks, citra (*.txt;*.bmp;*.png)", "*.txt;*.bmp;*.png"}}));
}

TEST_F(TemplateTest, TabMovesThroughTheBoxesInOrder) {
    TFTemplate bare;  // the derived windows insert their own boxes
    window = &bare;
    window->show();
    chooseImage("host24.bmp");  // enables the channel box, which then takes part
    activate(window);
    window->Edit1->setFocus();
    QStringList order;
    // From Edit1 the four Tabs reach another line edit, Memo1 and the channel box, then wrap back
    // to a line edit. The check after the loop pins that wrap to Edit1.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->metaObject()->className();
    }
    EXPECT_EQ(order, (QStringList{"QLineEdit", "QPlainTextEdit", "QComboBox", "QLineEdit"}));
    EXPECT_EQ(QApplication::focusWidget(), window->Edit1);
}

TEST_F(TemplateTest, CancellingEitherDialogChangesNothing) {
    chooseImage("host8.bmp");
    choosePayload("pesan.txt");
    // Takes a snapshot of the bits and the host raster's address to show that the cancelled
    // dialogs replace neither.
    const std::string bits = WatermarkBits;
    const Raster* host = HostBitmap.get();

    // Two Cancelled entries, taken in click order: the first by the picture dialog and the second
    // by the open dialog.
    dialogs.cancelDialog().cancelDialog();
    window->SpeedButton1->click();
    window->SpeedButton2->click();
    EXPECT_EQ(window->Edit1->text(), file("host8.bmp"));
    EXPECT_EQ(window->OpenPictureDialog1.fileName(), file("host8.bmp"));
    EXPECT_EQ(window->Edit2->text(), file("pesan.txt"));
    EXPECT_EQ(window->OpenDialog1.fileName(), file("pesan.txt"));
    EXPECT_EQ(HostBitmap.get(), host);
    EXPECT_EQ(WatermarkBits, bits);
    // The file's CRLF pairs appear as plain newlines, and the trailing one is gone.
    EXPECT_EQ(window->Memo1->toPlainText(), "Halo\nLumora");
    // A cancelled dialog is still logged, so four entries appear for the two choices and the two
    // cancels.
    EXPECT_EQ(dialogs.log(), (QStringList{"Picture dialog", "Open dialog", "Picture dialog", "Open dialog"}));
    // No errors means both cancels came from scripted entries, not from an empty script.
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(TemplateTest, A24BitImageEnablesTheChannelBoxWhichAnEightBitImageLeavesEnabled) {
    chooseImage("host24.bmp");
    EXPECT_EQ(window->Edit1->text(), file("host24.bmp"));
    ASSERT_TRUE(HostBitmapLoaded());
    EXPECT_EQ(HostBitmap->width(), 32);
    EXPECT_EQ(HostBitmap->pixelFormat(), PixelFormat::Bit24);
    EXPECT_TRUE(window->ComboBox2->isEnabled());
    EXPECT_EQ(window->ComboBox2->currentText(), "Blue");
    // Choosing the image also makes its folder the current directory, compared here in canonical
    // form.
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());

    chooseImage("host8.bmp");
    EXPECT_EQ(HostBitmap->pixelFormat(), PixelFormat::Bit8);
    // The 8-bit host leaves the box as the 24-bit host left it. The PNG test shows that from a
    // fresh window it stays disabled.
    EXPECT_TRUE(window->ComboBox2->isEnabled());
    EXPECT_TRUE(dialogs.boxes().isEmpty());

    // The host image is one for all method windows.
    FDeAdt->show();
    dialogs.choose(file("host24.bmp"));
    FDeAdt->SpeedButton1->click();
    EXPECT_EQ(HostBitmap->pixelFormat(), PixelFormat::Bit24);
    EXPECT_EQ(window->Edit1->text(), file("host8.bmp"));
}

TEST_F(TemplateTest, AFileOfAnUnknownFormatShowsTheErrorAndLeavesAnEmptyHost) {
    // A 14-byte GIF header: a format the host loader rejects with an error box.
    WriteBytes(file("animasi.gif"), QByteArray("GIF89a\x08\x00\x08\x00\x00\x00\x00;", 14));
    chooseImage("host24.bmp");
    // The box is disabled by hand so that the last check shows the failed load leaves it off.
    window->ComboBox2->setEnabled(false);
    chooseImage("animasi.gif");
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Error);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("animasi.gif")) << dialogs.boxes()[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("BMP, PNG dan JPEG")) << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(window->Edit1->text(), file("animasi.gif"));
    EXPECT_EQ(window->OpenPictureDialog1.fileName(), file("animasi.gif"));
    ASSERT_TRUE(HostBitmapLoaded());
    // The host is still loaded but 0x0, rather than keeping the 32x16 image chosen before.
    EXPECT_EQ(HostBitmap->width(), 0);
    EXPECT_EQ(HostBitmap->height(), 0);
    EXPECT_FALSE(window->ComboBox2->isEnabled());
}

TEST_F(TemplateTest, PngAndJpegHostsLoadByTheirContent) {
    // An 8-bit image under a .png name. No error box appears, and the format is judged from the
    // content.
    WriteBitmap8(file("abu.png"), 16, 8);
    chooseImage("abu.png");
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_EQ(HostBitmap->pixelFormat(), PixelFormat::Bit8);
    EXPECT_EQ(HostBitmap->width(), 16);
    // From the fresh window an 8-bit host leaves the channel box disabled.
    EXPECT_FALSE(window->ComboBox2->isEnabled());

    chooseImage("foto.jpg");  // colour: the channel box opens
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_EQ(HostBitmap->pixelFormat(), PixelFormat::Bit24);
    EXPECT_EQ(HostBitmap->width(), 8);
    EXPECT_TRUE(window->ComboBox2->isEnabled());
}

TEST_F(TemplateTest, PayloadPreviewsFollowTheKindOfFile) {
    choosePayload("logo.bmp");
    // One bit per pixel: 8x4 gives 32 bits.
    EXPECT_EQ(WatermarkBits.size(), 32u);
    EXPECT_EQ(WatermarkInfo.Ext, "bmp");
    EXPECT_EQ(WatermarkInfo.Width, 8);
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_EQ(window->Image1->picture().size(), QSize(8, 4));
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());

    window->Memo1->setPlainText("diketik");
    choosePayload("lagu.wav");  // no bits; the previews stay as they were
    EXPECT_EQ(window->Edit2->text(), file("lagu.wav"));
    EXPECT_TRUE(WatermarkBits.empty());
    EXPECT_EQ(WatermarkInfo.Ext, "bmp");
    // Width drops to 0 while Ext keeps "bmp" from the logo, so only part of the info is cleared.
    EXPECT_EQ(WatermarkInfo.Width, 0);
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_TRUE(window->Image1->hasPicture());
    EXPECT_EQ(window->Memo1->toPlainText(), "diketik");

    choosePayload("pesan.txt");
    EXPECT_EQ(window->Memo1->toPlainText(), "Halo\nLumora");
    EXPECT_FALSE(window->Memo1->isEnabled());
    EXPECT_FALSE(window->Image1->isVisible());
    // 14 bytes at 8 bits each.
    EXPECT_EQ(WatermarkBits.size(), 14u * 8);
    EXPECT_EQ(WatermarkInfo.Ext, "txt");

    choosePayload("logo.bmp");  // a picture empties the memo but leaves it disabled
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(window->Memo1->isEnabled());

    // A PNG logo is a picture payload like a BMP logo, decoded to a PNG again.
    WriteBitmap8(file("logo.png"), 8, 4);
    choosePayload("logo.png");
    EXPECT_EQ(WatermarkBits.size(), 32u);
    EXPECT_EQ(WatermarkInfo.Ext, "png");
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_EQ(window->Image1->picture().size(), QSize(8, 4));
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(TemplateTest, AWatermarkPathTypedIntoItsRowIsPreviewedOnceTheRowIsLeft) {
    activate(window);
    // Select-all makes the typed path replace the row's text, and the Tab leaves the row, which is
    // what starts the preview.
    const auto type = [this](const QString& text) {
        window->Edit2->setFocus();
        window->Edit2->selectAll();
        QTest::keyClicks(window->Edit2, text);
        QTest::keyClick(window->Edit2, Qt::Key_Tab);
    };
    type(file("logo.bmp"));
    EXPECT_EQ(WatermarkBits.size(), 32u);
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_EQ(window->Image1->picture().size(), QSize(8, 4));

    type(file("pesan.txt"));
    EXPECT_EQ(window->Memo1->toPlainText(), "Halo\nLumora");
    EXPECT_FALSE(window->Memo1->isEnabled());
    EXPECT_FALSE(window->Image1->isVisible());

    // A name of no file: the text file's preview goes and the memo takes typing.
    type(file("tidak_ada.bmp"));
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Memo1->isEnabled());
    type(file("logo.bmp"));
    type(file("lagu.wav"));  // no bits: nothing of the logo stays on show
    // A no-bits file typed into the row clears the picture. Choosing one through the dialog in
    // PayloadPreviewsFollowTheKindOfFile kept it.
    EXPECT_FALSE(window->Image1->hasPicture());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(TemplateTest, AnsweringNoToTheCancelQuestionLeavesTheWindowAsItWas) {
    chooseImage("host24.bmp");
    choosePayload("pesan.txt");
    // This No is consumed by the Confirmation box that Batal raises.
    dialogs.answer(BoxAnswer::No);
    window->SpeedButton3->click();
    EXPECT_EQ(
        dialogs.boxes(),
        (QList<ScriptedDialogs::Box>{{BoxKind::Confirmation, "Anda yakin ingin membatalkan?", BoxButtons::YesNo}}));
    EXPECT_TRUE(window->isVisible());
    // The main window stays hidden while the method window is open.
    EXPECT_FALSE(FUtama->isVisible());
    EXPECT_EQ(window->Edit1->text(), file("host24.bmp"));
    EXPECT_EQ(window->Edit2->text(), file("pesan.txt"));
    EXPECT_TRUE(window->OpenPictureDialog1.hasFileName());
    EXPECT_TRUE(window->OpenDialog1.hasFileName());
    EXPECT_FALSE(window->Memo1->isEnabled());
    EXPECT_TRUE(window->ComboBox2->isEnabled());
}

TEST_F(TemplateTest, AnsweringYesResetsTheWindowAndShowsTheMainWindow) {
    chooseImage("host24.bmp");
    // Picks the second channel so the reset can be seen to keep the selection.
    window->ComboBox2->setCurrentIndex(1);
    choosePayload("pesan.txt");
    dialogs.answer(BoxAnswer::Yes);
    window->SpeedButton3->click();

    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(window->Edit1->text().isEmpty());
    EXPECT_TRUE(window->Edit2->text().isEmpty());
    EXPECT_FALSE(window->OpenPictureDialog1.hasFileName());
    EXPECT_FALSE(window->OpenDialog1.hasFileName());
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Memo1->isEnabled());  // the text payload had disabled it
    EXPECT_FALSE(window->ComboBox2->isEnabled());
    EXPECT_EQ(window->ComboBox2->currentIndex(), 1);  // the selection stays
    EXPECT_TRUE(HostBitmapLoaded());                  // and so does the host image

    // window still points at FEnDCT, so these checks read the reset state it kept, with Image1
    // hidden as no payload is loaded.
    FUtama->MetodeDCT1->trigger();  // opened again: the same window, still reset
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Image1->isVisible());
    EXPECT_TRUE(window->Edit1->text().isEmpty());
}

TEST_F(TemplateTest, ConfirmedCancelAfterAPicturePayloadHidesThePreview) {
    // No host is chosen, so only the picture payload has shown Image1 before the cancel.
    choosePayload("logo.bmp");
    dialogs.answer(BoxAnswer::Yes);
    window->SpeedButton3->click();
    EXPECT_FALSE(window->Image1->isVisible());
    EXPECT_TRUE(window->Memo1->isEnabled());
}

TEST_F(TemplateTest, TheCloseBoxAsksTheCancelQuestion) {
    // One answer per close: No keeps the window open and Yes closes it.
    dialogs.answer(BoxAnswer::No).answer(BoxAnswer::Yes);
    window->close();
    EXPECT_TRUE(window->isVisible());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    // Both closes raised the question, and each consumed one scripted answer.
    EXPECT_EQ(dialogs.boxes().size(), 2);
}

}  // namespace
}  // namespace lumora::testing
