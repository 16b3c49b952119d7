// The whole program in place: every way of leaving a window leads to a shown
// window, and decoded payload files never outlive the run.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "decoding_fixture.h"
#include "fixture_files.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/Display.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/LapDekode.h"
#include "ui/LapEnkode.h"
#include "ui/Perihal.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/application.h"
#include "ui/startup.h"

namespace lumora::testing {
namespace {

using platform::Application;
using platform::BoxAnswer;

QKeySequence Keys(QKeyCombination combination) { return QKeySequence(combination); }

class ProgramPathsTest : public DecodingTest {
protected:
    // A finished text decoding in the DCT window: the report shown, the main
    // window hidden, the decoded file in the fixture folder.
    void decodeText() {
        writeHost8("host.bmp", 32, 32);
        embed("host.bmp", "marked.bmp", "0100100001101001", DctSettings());  // "Hi"
        FUtama->MetodeDCT2->trigger();
        chooseMarked(FDeDCT, "marked.bmp");
        chooseSource(FDeDCT, "host.bmp");
        typePasswords(FDeDCT);
        FDeDCT->Memo1->setPlainText("Hi");
        pressOk(FDeDCT);
        ASSERT_EQ(visibleCaptions(), QStringList{"Laporan Dekode"});
        ASSERT_EQ(decodedFiles(), QStringList{"wm_hasil_dekode_1.txt"});
    }
};

TEST_F(ProgramPathsTest, EveryMethodWindowReachedByItsKeyGoesBackToTheMainWindowByItsCloseBox) {
    const struct {
        QKeyCombination keys;
        QWidget* window;
    } cases[] = {
        {Qt::Key_F5, FEnDCT},
        {Qt::Key_F7, FEnAdt},
        {Qt::CTRL | Qt::Key_F5, FDeDCT},
        {Qt::CTRL | Qt::Key_F7, FDeAdt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->windowTitle().toStdString());
        press(FUtama, Keys(c.keys));
        ASSERT_EQ(visibleCaptions(), QStringList{c.window->windowTitle()});
        dialogs.answer(BoxAnswer::No).answer(BoxAnswer::Yes);
        c.window->close();  // No: the window stays
        EXPECT_EQ(visibleCaptions(), QStringList{c.window->windowTitle()});
        c.window->close();
        EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    }
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(ProgramPathsTest, FromTheDecodingReportEveryPathComesBackToAShownWindow) {
    decodeText();

    // Menu keys work from the report; the method window returns to the main window.
    press(FLapDekode, Keys(Qt::Key_F7));
    EXPECT_EQ(visibleCaptions(), (QStringList{"Enkode Adaptif", "Laporan Dekode"}));
    dialogs.answer(BoxAnswer::Yes);
    FEnAdt->SpeedButton3->click();
    EXPECT_EQ(visibleCaptions(), (QStringList{"Laporan Dekode", "Lumora"}));

    // The About window opened from the report only hides again.
    press(FLapDekode, Keys(Qt::CTRL | Qt::Key_P));
    FPerihal->close();
    EXPECT_EQ(visibleCaptions(), (QStringList{"Laporan Dekode", "Lumora"}));

    // The report's close box acts as its OK.
    FUtama->hide();
    FLapDekode->close();
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(ProgramPathsTest, QuittingWithTheReportStillOpenDeletesTheDecodedFile) {
    decodeText();
    dialogs.answer(BoxAnswer::Yes);
    press(FLapDekode, Keys(Qt::CTRL | Qt::Key_K));
    ASSERT_TRUE(Application::instance().terminated());
    ShutDown();  // what the program does once the message loop has ended
    EXPECT_TRUE(decodedFiles().isEmpty());
    EXPECT_TRUE(QDir(folder).exists("marked.bmp"));
    StartUp();  // for the fixture's own end of run
}

TEST_F(ProgramPathsTest, ADecodingWhileAnotherReportIsOpenLeavesNoFileBehind) {
    decodeText();
    // Ctrl+F5 from the report: decode again before closing the first report.
    press(FLapDekode, Keys(Qt::CTRL | Qt::Key_F5));
    chooseMarked(FDeDCT, "marked.bmp");
    chooseSource(FDeDCT, "host.bmp");
    typePasswords(FDeDCT);
    FDeDCT->Memo1->setPlainText("Hi");
    pressOk(FDeDCT);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_EQ(decodedFiles(), (QStringList{"wm_hasil_dekode_1.txt", "wm_hasil_dekode_2.txt"}));
    EXPECT_EQ(visibleCaptions(), QStringList{"Laporan Dekode"});

    FLapDekode->Button1->click();
    EXPECT_EQ(decodedFiles(), QStringList{"wm_hasil_dekode_1.txt"});
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    FUtama->close();  // ends the run
    ASSERT_TRUE(Application::instance().terminated());
    ShutDown();
    EXPECT_TRUE(decodedFiles().isEmpty());
    StartUp();
}

}  // namespace
}  // namespace lumora::testing
