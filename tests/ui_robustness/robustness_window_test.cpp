/*
 * Tests of the robustness window, each driven through the lab fixture. A test opens the window
 * with openFilled and a list of attack keys, or through the main menu action. It may edit a
 * strength cell or the preset, clicks Start and waits with waitUntilIdle. It then reads the result
 * table, summary, chart area, status label and the fixture's recorded dialogs.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <cmath>

#include "lab_fixture.h"
#include "ui/UjiKetahanan.h"
#include "ui/Utama.h"
#include "ui/method_state.h"

namespace lumora::testing {
namespace {

TEST_F(RobustnessWindowTest, MenuItemOpensTheWindowAndBackReturnsToTheMainWindow) {
    FUtama->UjiKetahanan1->trigger();
    EXPECT_EQ(visibleCaptions(), QStringList{QStringLiteral("Uji Ketahanan")});
    FUjiKetahanan->BackButton->click();
    EXPECT_EQ(visibleCaptions(), QStringList{QStringLiteral("Lumora")});
    // Ctrl+U is checked on the menu action itself, so it holds whichever window is visible.
    EXPECT_EQ(FUtama->UjiKetahanan1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
}

TEST_F(RobustnessWindowTest, ARunFillsTheTableSummaryAndChartsAndLeavesTheSharedImageAlone) {
    ASSERT_FALSE(HostBitmapLoaded());
    TFUjiKetahanan* w = openFilled({QStringLiteral("jpeg"), QStringLiteral("crop"), QStringLiteral("crop-raw")});
    // Two strengths separated by "; " give two JPEG rows, one at quality 90 and one at 20.
    w->AttackTable->item(0, 1)->setText(QStringLiteral("90; 20"));
    w->StartButton->click();
    // Start returns while the run is still going, and the Start button stays disabled until it
    // ends.
    EXPECT_TRUE(w->running());
    EXPECT_FALSE(w->StartButton->isEnabled());
    ASSERT_TRUE(waitUntilIdle(w));
    EXPECT_TRUE(dialogs.log().isEmpty()) << dialogs.log().join('\n').toStdString();

    ASSERT_NE(w->report(), nullptr);
    // untouched, JPEG 90 and 20, crop 75, raw crop 75 as it is and after alignment
    ASSERT_EQ(w->ResultTable->rowCount(), 6);
    EXPECT_EQ(w->ResultTable->item(0, 0)->text(), QStringLiteral("Tanpa serangan"));
    EXPECT_EQ(w->ResultTable->item(0, 1)->text(), QStringLiteral("\u221e"));
    // Row 4 is the raw crop as it is; its last column carries the message instead of a result.
    EXPECT_EQ(w->ResultTable->item(4, 5)->text(), QStringLiteral("tidak dapat diekstrak tanpa penyelarasan"));
    EXPECT_EQ(w->ResultTable->item(5, 0)->text(),
              QStringLiteral("Potong tanpa pengembalian (bagian tengah 75%), disejajarkan"));
    EXPECT_TRUE(w->SummaryMemo->toPlainText().contains(QStringLiteral("Kompresi JPEG: ")));
    EXPECT_TRUE(w->SummaryMemo->toPlainText().contains(QStringLiteral("dengan penyelarasan")));
    ASSERT_NE(w->ChartArea->widget(), nullptr);
    EXPECT_EQ(w->StatusLabel->text(), QStringLiteral("Uji selesai"));
    EXPECT_TRUE(w->SaveCsvButton->isEnabled());
    EXPECT_FALSE(HostBitmapLoaded()) << "the window never loads the shared host image";

    // Sorting by bit error puts the harshest JPEG last among the rows read.
    w->ResultTable->sortByColumn(2, Qt::AscendingOrder);
    int lastRead = 0;
    while (lastRead + 1 < 6 && w->ResultTable->item(lastRead + 1, 2)->text() != QStringLiteral("-")) ++lastRead;
    EXPECT_EQ(w->ResultTable->item(lastRead, 0)->text(), QStringLiteral("Kompresi JPEG (kualitas 20)"));

    const QString csv = scratch.filePath(QStringLiteral("hasil.csv"));
    // Answers the next save dialog in advance, so SaveCsvClick writes to this path without user
    // input.
    dialogs.choose(csv);
    w->SaveCsvClick();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("serangan,kekuatan,label"));
}

TEST_F(RobustnessWindowTest, BatalStopsTheRunAndTheWindowStaysUsable) {
    writeHost(256);
    TFUjiKetahanan* w = openFilled({QStringLiteral("median"), QStringLiteral("jpeg"), QStringLiteral("noise"),
                                    QStringLiteral("blur"), QStringLiteral("scale"), QStringLiteral("rotate")});
    w->PresetBox->setCurrentIndex(1);  // lengkap: every strength
    w->StartButton->click();
    // Cancel is clicked straight after Start, before the run can finish; a report still exists and
    // is marked cancelled.
    w->CancelButton->click();
    ASSERT_TRUE(waitUntilIdle(w));
    ASSERT_NE(w->report(), nullptr);
    EXPECT_TRUE(w->report()->cancelled);
    EXPECT_EQ(w->StatusLabel->text(), QStringLiteral("Uji dibatalkan"));
    EXPECT_TRUE(w->StartButton->isEnabled());
    EXPECT_FALSE(w->CancelButton->isEnabled());
}

TEST_F(RobustnessWindowTest, AStrengthThatIsNotANumberIsRefusedBeforeTheRun) {
    TFUjiKetahanan* w = openFilled({QStringLiteral("jpeg")});
    // "tinggi" is not a number, so the run never starts and a single warning names both the token
    // and the attack.
    w->AttackTable->item(0, 1)->setText(QStringLiteral("90; tinggi"));
    w->StartButton->click();
    EXPECT_FALSE(w->running());
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].text, QStringLiteral("'tinggi' bukan kekuatan yang sah untuk Kompresi JPEG"));
}

}  // namespace
}  // namespace lumora::testing
