// The two decoding windows before and around the decoding itself: their
// controls, the source-image "Browse", the input checks, the refusals, the
// reset after a decoding and the cancel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "decoding_fixture.h"
#include "fixture_files.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/LapDekode.h"
#include "ui/Utama.h"
#include "ui/image_filters.h"
#include "ui/method_state.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;
using platform::ScriptedDialogs;

using Boxes = QList<ScriptedDialogs::Box>;

// Every input warning is a Warning box with only an OK button.
ScriptedDialogs::Box Warning(const char* text) { return {BoxKind::Warning, text, BoxButtons::Ok}; }

struct Placed {
    QWidget* control;
    QRect geometry;
};

// Each control's whole rectangle is compared; a failure names the control's class and its actual
// position.
void ExpectPlaced(std::initializer_list<Placed> placed) {
    for (const Placed& p : placed)
        EXPECT_EQ(p.control->geometry(), p.geometry)
            << p.control->metaObject()->className() << " at " << p.control->x() << "," << p.control->y();
}

void ExpectCaption(QLabel* label, const char* text, QPoint at) {
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->pos(), at) << text;
}

// The box hides what is typed both by echo mode and by the style sheet's mask character, and
// starts empty.
void ExpectMaskedPasswordBox(QLineEdit* box) {
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(box->styleSheet().contains("lineedit-password-character: 42"));
    EXPECT_TRUE(box->text().isEmpty());
}

// Not editable, so only the three listed sizes can be chosen: 4 first, 16 last and 8 selected.
void ExpectBlockSizeBox(QComboBox* box) {
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "4");
    EXPECT_EQ(box->itemText(2), "16");
    EXPECT_EQ(box->currentText(), "8");
}

// The channel box is 57 wide, or as wide as its longest item needs.
void ExpectChannelBoxAt(QComboBox* box, QPoint at) {
    EXPECT_EQ(box->pos(), at);
    EXPECT_EQ(box->height(), 21);
    EXPECT_EQ(box->width(), std::max(57, box->sizeHint().width()));
}

// The marked-image dialog lists the shared picture filters plus one more, whose caption is passed
// in, for JPEG and BMP files; the source-image dialog lists exactly the shared filters. Both start
// on kImageFilterIndex.
void ExpectPictureFilters(const TFTemplate* window, const char* eighth, const platform::OpenPictureDialog& source) {
    const auto& filters = window->OpenPictureDialog1.filters();
    ASSERT_EQ(filters.size(), PictureFilters().size() + 1);
    EXPECT_EQ(filters.first(), PictureFilters().first());
    EXPECT_EQ(filters.last(), (platform::FileFilter{eighth, "*.jpeg;*.bmp"}));
    EXPECT_EQ(window->OpenPictureDialog1.filterIndex(), kImageFilterIndex);
    EXPECT_EQ(source.filters(), PictureFilters());
    EXPECT_EQ(source.filterIndex(), kImageFilterIndex);
}

// Image1 and Memo1 share one rectangle; the report test shows one of them visible at a time.
TEST_F(DecodingTest, DctWindowHasItsRowsAndMovedControls) {
    TFDeDCT* w = FDeDCT;
    EXPECT_EQ(platform::OuterSize(w), QSize(603, 527));
    ExpectPlaced({
        {w->Panel1, {0, 0, 593, 489}},
        {w->Edit3, {192, 320, 209, 21}},
        {w->Button1, {448, 320, 75, 25}},
        {w->Edit4, {192, 352, 209, 21}},
        {w->ComboBox1, {192, 384, 57, 21}},
        {w->SpeedButton4, {432, 448, 63, 22}},
        {w->SpeedButton3, {512, 448, 57, 22}},
        {w->Panel2, {24, 136, 193, 177}},
        {w->Panel3, {216, 136, 193, 177}},
        {w->Image1, {8, 32, 177, 137}},
        {w->Memo1, {8, 32, 177, 137}},
        {w->Edit2, {184, 96, 217, 21}},
    });
    ExpectCaption(w->Label1, "Nama Berkas Citra          :", {24, 48});
    ExpectCaption(w->Label3, "Nama Berkas Bitmap Asal  :", {24, 320});
    ExpectCaption(w->Label4, "Password                          :", {24, 360});
    ExpectCaption(w->Label5, "Ukuran blok                      :", {24, 392});
    ExpectCaption(w->Label7, "Kanal                               :", {24, 424});
    EXPECT_EQ(w->Button1->text(), "Brow&se");
    // The source row's caption uses the window's own font.
    EXPECT_EQ(w->Label3->font(), w->font());
    ExpectMaskedPasswordBox(w->Edit4);
    ExpectBlockSizeBox(w->ComboBox1);
    ExpectChannelBoxAt(w->ComboBox2, {192, 416});
    // The two windows differ in the extra filter's capitalization, "Bitmap" here and "bitmap" in
    // the adaptive window.
    ExpectPictureFilters(w, "JPEG and Bitmap", w->OpenPictureDialog2);
}

TEST_F(DecodingTest, AdaptiveWindowHasItsRowsAndMovedControls) {
    TFDeAdt* w = FDeAdt;
    EXPECT_EQ(platform::OuterSize(w), QSize(603, 527));
    ExpectPlaced({
        {w->Panel1, {0, 0, 593, 489}},
        {w->Edit3, {232, 312, 169, 21}},
        {w->SpeedButton5, {440, 312, 81, 22}},
        {w->Edit4, {232, 336, 169, 21}},
        {w->Edit5, {232, 360, 169, 21}},
        {w->ComboBox1, {232, 384, 57, 21}},
        {w->SpeedButton4, {424, 432, 63, 22}},
        {w->SpeedButton3, {496, 432, 57, 22}},
        {w->Edit2, {184, 88, 217, 21}},
        {w->SpeedButton2, {440, 88, 81, 25}},
        {w->Panel2, {24, 120, 193, 185}},
        {w->Panel3, {216, 120, 193, 185}},
        {w->Memo1, {8, 32, 177, 121}},
        {w->Image1, {8, 32, 177, 145}},
    });
    ExpectCaption(w->Label1, "Nama Berkas Citra          :", {24, 48});
    ExpectCaption(w->Label2, "Nama Berkas Watermark :", {24, 88});
    ExpectCaption(w->Label3, "Nama berkas Bitmap asal     :", {32, 320});
    ExpectCaption(w->Label5, "Password acak watermark    :", {32, 344});
    ExpectCaption(w->Label6, "Password acak blok              :", {32, 368});
    ExpectCaption(w->Label4, "Ukuran blok                         :", {32, 392});
    ExpectCaption(w->Label7, "Kanal                                  :", {32, 416});
    EXPECT_EQ(w->SpeedButton5->text(), "Brow&se");
    // With no focus, the adaptive Browse is skipped by Tab, while the DCT window's Button1 takes
    // focus; the tab test below counts on both.
    EXPECT_EQ(w->SpeedButton5->focusPolicy(), Qt::NoFocus);
    ExpectMaskedPasswordBox(w->Edit4);
    ExpectMaskedPasswordBox(w->Edit5);
    ExpectBlockSizeBox(w->ComboBox1);
    ExpectChannelBoxAt(w->ComboBox2, {232, 408});
    ExpectPictureFilters(w, "JPEG and bitmap", w->OpenPictureDialog2);
}

// A 24-bit host is used because choosing one enables the channel box, the last stop of each Tab
// chain.
TEST_F(DecodingTest, TabMovesThroughTheAddedBoxesBeforeTheChannelBox) {
    writeHost24("host24.bmp", 16, 16);
    const struct {
        TFTemplate* window;
        QList<QWidget*> boxes;
    } cases[] = {
        {FDeDCT, {FDeDCT->Edit3, FDeDCT->Button1, FDeDCT->Edit4, FDeDCT->ComboBox1, FDeDCT->ComboBox2}},
        {FDeAdt, {FDeAdt->Edit3, FDeAdt->Edit4, FDeAdt->Edit5, FDeAdt->ComboBox1, FDeAdt->ComboBox2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->windowTitle().toStdString());
        c.window->show();
        chooseMarked(c.window, "host24.bmp");  // enables the channel box
        // The window is activated and Memo1 focused, so each Tab starts from a known control and
        // moves one step along the expected list.
        activate(c.window);
        c.window->Memo1->setFocus();
        for (QWidget* expected : c.boxes) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
        }
        c.window->hide();
    }
}

TEST_F(DecodingTest, SourceBrowseOnlyNotesTheFileAndACancelledDialogChangesNothing) {
    writeHost8("asal.bmp", 16, 16);
    // The casts give the braced list one element type.
    for (TFTemplate* window : {static_cast<TFTemplate*>(FDeDCT), static_cast<TFTemplate*>(FDeAdt)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->show();
        chooseSource(window, "asal.bmp");
        QLineEdit* edit3 = window == FDeDCT ? FDeDCT->Edit3 : FDeAdt->Edit3;
        EXPECT_EQ(edit3->text(), file("asal.bmp"));
        // Browse only records the path in Edit3; no image is loaded until the decoding.
        EXPECT_FALSE(HostBitmapLoaded());  // nothing is loaded yet

        // The next file dialog is cancelled, and the path from the earlier choice stays in Edit3.
        dialogs.cancelDialog();
        window == FDeDCT ? FDeDCT->Button1->click() : FDeAdt->SpeedButton5->click();
        EXPECT_EQ(edit3->text(), file("asal.bmp"));
    }
    EXPECT_EQ(FDeDCT->OpenPictureDialog2.fileName(), file("asal.bmp"));
    EXPECT_EQ(FDeAdt->OpenPictureDialog2.fileName(), file("asal.bmp"));
    // Two source dialogs per window: one choice and one cancel.
    EXPECT_EQ(dialogs.dialogs().size(), 4);
    EXPECT_EQ(dialogs.dialogs()[0].filters, PictureFilters());  // the source dialog's own seven entries
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

// All four warnings come from a single OK, in the order image, watermark, source, password, and
// the window stays open.
TEST_F(DecodingTest, AdaptiveWindowWithNothingChosenShowsItsFourWarningsInOrder) {
    FUtama->MetodeAdaptif2->trigger();
    pressOk(FDeAdt);
    EXPECT_EQ(
        dialogs.boxes(),
        (Boxes{Warning("Anda belum mendefinisikan citra penampung"), Warning("Anda belum mendefinisikan watermark"),
               Warning("Anda belum mendefinisikan citra asal"), Warning("Anda belum mendefinisikan password")}));
    EXPECT_EQ(visibleCaptions(), QStringList{"Dekode Adaptif"});

    // Everything chosen but one password: that warning alone, once.
    writeHost8("host.bmp", 32, 32);
    chooseMarked(FDeAdt, "host.bmp");
    chooseSource(FDeAdt, "host.bmp");
    FDeAdt->Memo1->setPlainText("abc");
    // Each pair leaves one of the two passwords empty; either gap alone raises the single password
    // warning.
    for (const auto& [watermark, block] : {std::pair{"acak", ""}, std::pair{"", "blok"}}) {
        dialogs.clearRecord();
        FDeAdt->Edit4->setText(watermark);
        FDeAdt->Edit5->setText(block);
        pressOk(FDeAdt);
        EXPECT_EQ(dialogs.boxes(), Boxes{Warning("Anda belum mendefinisikan password")});
    }
    EXPECT_TRUE(WatermarkBits.empty());  // the action ended before reading the typed text
    EXPECT_TRUE(decodedFiles().isEmpty());
}

// The DCT window warns only about the image and the watermark; a missing source and password pass
// to the decoding.
TEST_F(DecodingTest, DctWindowChecksOnlyTheImageAndTheWatermark) {
    FUtama->MetodeDCT2->trigger();
    pressOk(FDeDCT);
    EXPECT_EQ(dialogs.boxes(), (Boxes{Warning("Anda belum mendefinisikan citra penampung"),
                                      Warning("Anda belum mendefinisikan watermark")}));

    // No source image and no password pass the checks; loading the source
    // image then reports that none was chosen.
    writeHost8("host.bmp", 32, 32);
    chooseMarked(FDeDCT, "host.bmp");
    FDeDCT->Memo1->setPlainText("abc");
    dialogs.clearRecord();
    pressOk(FDeDCT);
    // The marked image is loaded first, so its path stays in Edit1 even though the missing source
    // stops the decoding with an error.
    EXPECT_EQ(dialogs.boxes(), (Boxes{{BoxKind::Error, "Citra asal belum dipilih", BoxButtons::Ok}}));
    EXPECT_EQ(visibleCaptions(), QStringList{"Dekode DCT"});
    EXPECT_TRUE(HostBitmapLoaded());
    EXPECT_EQ(FDeDCT->Edit1->text(), file("host.bmp"));
}

// 32 × 32 pixels in 8 × 8 blocks give 4 × 4 = 16 blocks; the 4 × 4 logo gives 16 bits and the 17 ×
// 1 logo one more.
TEST_F(DecodingTest, AWatermarkOfExactlyTheCapacityDecodesAndOneBitMoreIsRefused) {
    writeHost8("host.bmp", 32, 32);  // capacity 16 with 8 x 8 blocks
    writeLogo("logo16.bmp", 4, 4);
    writeLogo("logo17.bmp", 17, 1);
    embed("host.bmp", "marked.bmp", payloadBits("logo16.bmp"), DctSettings());

    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "marked.bmp");
    choosePayload(FDeDCT, "logo17.bmp");
    chooseSource(FDeDCT, "host.bmp");
    typePasswords(FDeDCT);
    pressOk(FDeDCT);
    // The refusal is an information box and keeps every choice, so only the payload needs choosing
    // again.
    EXPECT_EQ(dialogs.boxes(),
              (Boxes{{BoxKind::Information, "Ukuran watermark atau ukuran berkas tidak sesuai", BoxButtons::Ok}}));
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_EQ(visibleCaptions(), QStringList{"Dekode DCT"});
    EXPECT_EQ(FDeDCT->Edit1->text(), file("marked.bmp"));  // every choice stays
    EXPECT_EQ(FDeDCT->Edit4->text(), kDctPassword);
    EXPECT_TRUE(HostBitmapLoaded());

    dialogs.clearRecord();
    choosePayload(FDeDCT, "logo16.bmp");
    // Only the payload was changed, and this OK decodes without the other rows being chosen again.
    pressOk(FDeDCT);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_EQ(decodedFiles(), QStringList{"wm_hasil_dekode_1.bmp"});
    EXPECT_EQ(FLapDekode->Label5->text(), "Persentase galat= 0%");
    EXPECT_EQ(visibleCaptions(), QStringList{"Laporan Dekode"});
}

// 100 × 200 and 200 × 100 are both 20000 pixels, which the size check accepts.
TEST_F(DecodingTest, ImagesOfTheSamePixelCountPassTheSizeCheck) {
    writeHost8("tinggi.bmp", 100, 200);
    writeHost8("lebar.bmp", 200, 100);
    FUtama->MetodeAdaptif2->trigger();
    chooseMarked(FDeAdt, "tinggi.bmp");
    chooseSource(FDeAdt, "lebar.bmp");
    FDeAdt->Memo1->setPlainText("abc");
    typePasswords(FDeAdt);
    // The pixel counts match but the shapes do not, so the alignment question still comes up; No
    // is scripted as its answer.
    dialogs.answer(BoxAnswer::No);  // the offer to align a copy of another size
    pressOk(FDeAdt);
    // Past the size check the extraction itself refuses two shapes it cannot
    // lay over each other; nothing is written.
    ASSERT_EQ(dialogs.boxes().size(), 2);
    EXPECT_EQ(dialogs.boxes()[0].kind, BoxKind::Confirmation);
    EXPECT_EQ(dialogs.boxes()[1].kind, BoxKind::Error);
    EXPECT_NE(dialogs.boxes()[1].text, "Ukuran watermark atau ukuran berkas tidak sesuai");
    EXPECT_TRUE(dialogs.boxes()[1].text.contains("100")) << dialogs.boxes()[1].text.toStdString();
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_EQ(visibleCaptions(), QStringList{"Dekode Adaptif"});
}

// Every byte of the 4-bit host is valid, yet only 8- and 24-bit images are accepted; the report
// stays hidden and the marked path stays in Edit1.
TEST_F(DecodingTest, AFourBitImageIsRefusedWithNothingWritten) {
    writeHost4("empat.bmp", 32, 32);
    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "empat.bmp");
    chooseSource(FDeDCT, "empat.bmp");
    FDeDCT->Memo1->setPlainText("ab");
    pressOk(FDeDCT);
    EXPECT_EQ(dialogs.boxes(), (Boxes{{BoxKind::Error, "Hanya untuk citra 8 dan 24 bit", BoxButtons::Ok}}));
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_FALSE(FLapDekode->isVisible());
    EXPECT_EQ(FDeDCT->Edit1->text(), file("empat.bmp"));
}

// An empty payload file gives no bits and draws an error before any decoding; the DCT window does
// not ask for the password.
TEST_F(DecodingTest, AnEmptySourceWatermarkIsRefusedWithNothingWritten) {
    writeHost8("host.bmp", 32, 32);
    WriteBytes(file("kosong.txt"), "");
    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "host.bmp");
    choosePayload(FDeDCT, "kosong.txt");
    chooseSource(FDeDCT, "host.bmp");
    pressOk(FDeDCT);
    EXPECT_EQ(dialogs.boxes(), (Boxes{{BoxKind::Error, "Tidak berhasil membuka berkas watermark", BoxButtons::Ok}}));
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_EQ(visibleCaptions(), QStringList{"Dekode DCT"});
}

// The source bitmap is 24-bit so the channel box is active; the decoding then resets the window's
// rows.
TEST_F(DecodingTest, ADecodingResetsTheWindowAndASecondOkAsksForTheImageAgain) {
    writeHost24("host.bmp", 32, 32);
    WriteBytes(file("pesan.txt"), "Hi");
    embed("host.bmp", "marked.bmp", payloadBits("pesan.txt"), AdaptiveSettings(8, 'r'));

    FUtama->MetodeAdaptif2->trigger();
    chooseMarked(FDeAdt, "marked.bmp");
    choosePayload(FDeAdt, "pesan.txt");
    chooseSource(FDeAdt, "host.bmp");
    typePasswords(FDeAdt);
    // Index 0 is red, matching the 'r' of the embedding settings.
    FDeAdt->ComboBox2->setCurrentIndex(0);
    pressOk(FDeAdt);
    ASSERT_EQ(visibleCaptions(), QStringList{"Laporan Dekode"});

    // After the decoding the host bitmap is released and the marked-image dialog forgets its file,
    // while the payload and source dialogs keep theirs and WatermarkBits keeps the payload's bits.
    EXPECT_FALSE(HostBitmapLoaded());
    EXPECT_FALSE(FDeAdt->OpenPictureDialog1.hasFileName());
    for (QLineEdit* box : {FDeAdt->Edit1, FDeAdt->Edit2, FDeAdt->Edit3, FDeAdt->Edit4, FDeAdt->Edit5})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(FDeAdt->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(FDeAdt->Memo1->isEnabled());  // with the payload row empty it takes typing again
    EXPECT_TRUE(FDeAdt->Image1->isHidden());
    EXPECT_FALSE(FDeAdt->ComboBox2->isEnabled());
    EXPECT_EQ(FDeAdt->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(FDeAdt->OpenDialog1.fileName(), file("pesan.txt"));
    EXPECT_EQ(FDeAdt->OpenPictureDialog2.fileName(), file("host.bmp"));
    EXPECT_EQ(WatermarkBits, payloadBits("pesan.txt"));

    FLapDekode->Button1->click();
    FUtama->MetodeAdaptif2->trigger();
    typePasswords(FDeAdt);
    dialogs.clearRecord();
    // Only the passwords were typed again, so the other three warnings come back.
    pressOk(FDeAdt);
    EXPECT_EQ(dialogs.boxes(),
              (Boxes{Warning("Anda belum mendefinisikan citra penampung"),
                     Warning("Anda belum mendefinisikan watermark"), Warning("Anda belum mendefinisikan citra asal")}));

    // The image released by one decoding window is no image for the other either.
    FDeDCT->OpenPictureDialog1.setFileName(file("marked.bmp"));
    FDeDCT->Memo1->setPlainText("x");
    dialogs.clearRecord();
    pressOk(FDeDCT);
    EXPECT_EQ(dialogs.boxes(), Boxes{Warning("Anda belum mendefinisikan citra penampung")});
}

TEST_F(DecodingTest, AnsweringNoToTheCancelQuestionKeepsEverything) {
    writeHost8("host.bmp", 16, 16);
    FUtama->MetodeAdaptif2->trigger();
    chooseMarked(FDeAdt, "host.bmp");
    chooseSource(FDeAdt, "host.bmp");
    typePasswords(FDeAdt);
    // The cancel question is answered No, so the window, its rows and both passwords stay as they
    // were.
    dialogs.answer(BoxAnswer::No);
    FDeAdt->SpeedButton3->click();
    EXPECT_EQ(visibleCaptions(), QStringList{"Dekode Adaptif"});
    EXPECT_EQ(FDeAdt->Edit1->text(), file("host.bmp"));
    EXPECT_EQ(FDeAdt->Edit3->text(), file("host.bmp"));
    EXPECT_EQ(FDeAdt->Edit4->text(), kWatermarkPassword);
    EXPECT_EQ(FDeAdt->Edit5->text(), kBlockPassword);
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(DecodingTest, ConfirmedCancelClearsTheAddedBoxesAndReturnsToTheMainWindow) {
    writeHost24("host.bmp", 16, 16);
    for (TFTemplate* window : {static_cast<TFTemplate*>(FDeDCT), static_cast<TFTemplate*>(FDeAdt)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // The main window is hidden first, so the captions check shows that the confirmed cancel
        // brings it back.
        FUtama->hide();
        window->show();
        chooseMarked(window, "host.bmp");
        chooseSource(window, "host.bmp");
        typePasswords(window);
        dialogs.answer(BoxAnswer::Yes);
        window->SpeedButton3->click();
        EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
        EXPECT_TRUE(window->Edit1->text().isEmpty());
        EXPECT_FALSE(window->ComboBox2->isEnabled());
        // A confirmed cancel empties the rows and disables the channel box, yet the loaded host
        // bitmap stays.
        EXPECT_TRUE(HostBitmapLoaded());  // cancel keeps the image
    }
    for (QLineEdit* box : {FDeDCT->Edit3, FDeDCT->Edit4, FDeAdt->Edit3, FDeAdt->Edit4, FDeAdt->Edit5})
        EXPECT_TRUE(box->text().isEmpty());
    // The source dialog keeps its file name even though the source row was cleared.
    EXPECT_TRUE(FDeAdt->OpenPictureDialog2.hasFileName());  // the source dialog keeps its file
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

}  // namespace
}  // namespace lumora::testing
