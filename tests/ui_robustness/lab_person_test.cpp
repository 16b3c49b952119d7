// The "Uji Ketahanan" window as a person meets it: what it refuses and how it
// says so, the keyboard, drops, the screen it opens on, the progress of a
// run and the charts a user saves.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QUrl>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>

#include "fixture_files.h"
#include "lab_fixture.h"
#include "pipeline/refusal.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

// These helpers build the "Kind: text" lines that dialogs.log() records for each message box, so
// the expected logs read like the boxes a user sees.
QString Warning(const QString& text) { return QStringLiteral("Warning: ") + text; }
QString Error(const QString& text) { return QStringLiteral("Error: ") + text; }

// This is the name given through Qt's accessibility interface, which is the text a screen reader
// announces for the widget.
QString AccessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Each case starts from a freshly filled window with only JPEG ticked and applies one change.
// Pressing Start must then show exactly one box and start no run.
TEST_F(RobustnessWindowTest, WhatIsMissingOrUnusableIsSaidInOneBoxBeforeAnyRun) {
    const struct {
        const char* what;
        std::function<void(TFUjiKetahanan*)> change;
        QString shown;
    } cases[] = {
        {"nothing filled, adaptive method",
         [](TFUjiKetahanan* w) {
             w->HostEdit->clear();
             w->TextMemo->clear();
             w->MethodBox->setCurrentIndex(1);
         },
         Warning("Anda belum mendefinisikan citra penampung, watermark, password watermark dan password blok")},
        {"no host, no strength",
         [](TFUjiKetahanan* w) {
             w->HostEdit->clear();
             w->StrengthEdit->clear();
         },
         Warning("Anda belum mendefinisikan citra penampung dan koefisien penguat watermark")},
        {"strength 0", [](TFUjiKetahanan* w) { w->StrengthEdit->setText("0"); }, Error(kMsgWeakStrength)},
        {"strength -5", [](TFUjiKetahanan* w) { w->StrengthEdit->setText("-5"); }, Error(kMsgWeakStrength)},
        // The family by its label only: its command-line name means nothing here.
        {"JPEG quality out of range", [](TFUjiKetahanan* w) { w->AttackTable->item(0, 1)->setText("150"); },
         Error("Kekuatan 150 untuk Kompresi JPEG harus antara 1 dan 100")},
        {"no family ticked",
         [](TFUjiKetahanan* w) { w->AttackTable->item(0, 0)->setCheckState(Qt::Unchecked); },
         Warning("Pilih sedikitnya satu jenis serangan")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFUjiKetahanan* w = openFilled({QStringLiteral("jpeg")});
        c.change(w);
        dialogs.clearRecord();
        w->StartButton->click();
        EXPECT_EQ(dialogs.log(), QStringList{c.shown});
        EXPECT_FALSE(w->running());
        // The method is set back to index 0 and Back closes the window, so the next case reopens
        // it from the main menu with the DCT method.
        w->MethodBox->setCurrentIndex(0);
        w->BackButton->click();
    }
}

TEST_F(RobustnessWindowTest, TheKeyboardReachesEveryPartAndEscapeMeansBatal) {
    // The run is long so that it is still going when Escape is pressed below.
    TFUjiKetahanan* w = openLongRun();
    activate(w);

    // Alt with a label's letter goes to its box.
    const struct {
        Qt::Key letter;
        QWidget* box;
    } mnemonics[] = {{Qt::Key_P, w->HostEdit},     {Qt::Key_W, w->WatermarkEdit}, {Qt::Key_F, w->StrengthEdit},
                     {Qt::Key_H, w->ThresholdBox}, {Qt::Key_J, w->AttackTable},   {Qt::Key_S, w->PresetBox}};
    for (const auto& m : mnemonics) {
        // Every shortcut is sent from BlockBox, a box that is not a target, so each step shows
        // that focus really moved.
        press(w->BlockBox, QKeySequence(Qt::ALT | m.letter));
        EXPECT_EQ(QApplication::focusWidget(), m.box) << QKeySequence(m.letter).toString().toStdString();
    }

    // The attack table is one Tab stop; Space ticks the family in the current row.
    press(w->AttackTable, QKeySequence(Qt::Key_Tab));
    EXPECT_NE(QApplication::focusWidget(), w->AttackTable);
    w->AttackTable->setCurrentCell(2, 0);
    const Qt::CheckState before = w->AttackTable->item(2, 0)->checkState();
    press(w->AttackTable, QKeySequence(Qt::Key_Space));
    EXPECT_NE(w->AttackTable->item(2, 0)->checkState(), before);

    // Escape during a run cancels it and keeps the window; afterwards it goes back.
    w->StartButton->click();
    ASSERT_TRUE(w->running());
    // The first Escape only cancels the run, and the window stays open. The second Escape comes
    // once the run is idle, so it acts as Batal and leaves only the main window.
    press(w->HostEdit, QKeySequence(Qt::Key_Escape));
    ASSERT_TRUE(waitUntilIdle(w));
    EXPECT_TRUE(w->report()->cancelled);
    EXPECT_TRUE(w->isVisible());
    press(w->HostEdit, QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(visibleCaptions(), QStringList{QStringLiteral("Lumora")});
}

TEST_F(RobustnessWindowTest, BoxesAreAnnouncedByTheirOwnLabelsAndHeadersAreWhole) {
    TFUjiKetahanan* w = openFilled({});
    const struct {
        QWidget* box;
        const char* name;
    } cases[] = {{w->HostEdit, "Citra penampung"},
                 {w->WatermarkEdit, "Berkas watermark"},
                 {w->TextMemo, "Teks watermark"},
                 {w->StrengthEdit, "Koefisien penguat"},
                 {w->ThresholdBox, "Ambang hilang (%)"},
                 {w->AttackTable, "Jenis serangan dan kekuatannya"},
                 {w->HostBrowse, "Pilih citra penampung"}};
    for (const auto& c : cases) EXPECT_EQ(AccessibleName(c.box), QString::fromUtf8(c.name));

    // Processing events lets the layout size the header sections before they are measured.
    QCoreApplication::processEvents();
    const QHeaderView* header = w->AttackTable->horizontalHeader();
    for (int column = 0; column < 2; ++column) {
        const QString text = w->AttackTable->horizontalHeaderItem(column)->text();
        // Each header section must be at least as wide as its label in the header's font, so the
        // label is never clipped.
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

// The window fits the screen it opens on, and its parts still fit the
// smallest screen a user reported (1024 x 768).
TEST_F(RobustnessWindowTest, TheWindowFitsTheScreen) {
    FUtama->UjiKetahanan1->trigger();
    TFUjiKetahanan* w = FUjiKetahanan;
    const QRect area = w->screen()->availableGeometry();
    // OuterSize includes the window frame, so the whole outer rectangle has to lie within the
    // screen's available area.
    EXPECT_TRUE(area.contains(QRect(w->pos(), platform::OuterSize(w)))) << area.width() << "x" << area.height();
    // The minimum size hint covers only the client area, so the frame extras are added before
    // comparing with 1024 x 768.
    const QSize smallest = w->minimumSizeHint() + QSize(platform::kFrameExtraWidth, platform::kFrameExtraHeight);
    EXPECT_LE(smallest.width(), 1024);
    EXPECT_LE(smallest.height(), 768);
}

TEST_F(RobustnessWindowTest, FilesDroppedOnTheWindowFillTheirRows) {
    FUtama->UjiKetahanan1->trigger();
    TFUjiKetahanan* w = FUjiKetahanan;
    const QString text = scratch.filePath("pesan.txt"), sound = scratch.filePath("lagu.wav");
    WriteBytes(text, "Hi");
    WriteBytes(sound, "RIFF");
    // The drag is replayed as a real one would be: enter, then move, and the drop is sent only if
    // the move was accepted. A refused file therefore never reaches the drop.
    const auto drop = [w](QWidget* target, const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->mapTo(w, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        if (!move.isAccepted()) return;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dropped);
    };
    drop(w->HostEdit, hostPath_);
    EXPECT_EQ(w->HostEdit->text(), hostPath_);
    // A text file dropped on the memo fills the watermark row and not the memo's own row.
    drop(w->TextMemo, text);
    EXPECT_EQ(w->WatermarkEdit->text(), text);
    drop(w->WatermarkEdit, sound);  // gives no watermark bits: refused
    EXPECT_EQ(w->WatermarkEdit->text(), text);
    drop(w->AttackTable, hostPath_);  // anywhere else: the host
    EXPECT_EQ(w->HostEdit->text(), hostPath_);
    // None of these drops shows a box, not even the refused sound file.
    EXPECT_TRUE(dialogs.log().isEmpty());
}

// The bar says what is going on while the watermark is embedded, keeps its
// width whatever the status says, and a cancelled run still has the
// untouched image's row to compare with.
TEST_F(RobustnessWindowTest, ProgressSaysItIsEmbeddingAndACancelledRunKeepsTheReferenceRow) {
    TFUjiKetahanan* w = openLongRun();
    QCoreApplication::processEvents();
    // The width is read after events are processed, so it is the settled width and can be compared
    // later.
    const int barWidth = w->Progress->width();
    w->StartButton->click();
    EXPECT_EQ(w->StatusLabel->text(), QStringLiteral("Menyisipkan watermark..."));
    // A maximum of 0 turns QProgressBar into a busy indicator with no count.
    EXPECT_EQ(w->Progress->maximum(), 0) << "a busy bar, not \"0 of n\"";
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Progress->width(), barWidth);
    w->CancelButton->click();
    ASSERT_TRUE(waitUntilIdle(w));
    ASSERT_TRUE(w->report()->cancelled);
    // Row 0, "Tanpa serangan", is finished before the cancel takes effect, so its column 2 holds a
    // value and not "-".
    EXPECT_TRUE(w->report()->rows[0].done);
    EXPECT_EQ(w->ResultTable->item(0, 0)->text(), QStringLiteral("Tanpa serangan"));
    EXPECT_NE(w->ResultTable->item(0, 2)->text(), QStringLiteral("-"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Progress->width(), barWidth);
}

// Every family has a chart, raw ones read after alignment; each names its
// lines, shows every strength, and the saved picture says what was tested.
TEST_F(RobustnessWindowTest, ChartsStandOnTheirOwnWhenSaved) {
    // Preset 1 gives JPEG ten qualities. "crop-raw" is a raw family, so its chart is titled as
    // aligned.
    TFUjiKetahanan* w = openFilled({QStringLiteral("jpeg"), QStringLiteral("crop-raw")}, 1);  // ten JPEG qualities
    w->StartButton->click();
    ASSERT_TRUE(waitUntilIdle(w));
    ASSERT_TRUE(dialogs.log().isEmpty()) << dialogs.log().join('\n').toStdString();

    QWidget* sheet = w->ChartArea->widget();
    ASSERT_NE(sheet, nullptr);
    const QString title = sheet->findChild<QLabel*>(QStringLiteral("chartTitle"))->text();
    for (const char* part : {"Metode DCT", "penampung64.bmp", "teks yang diketik", "ambang hilang 5 %"}) {
        EXPECT_TRUE(title.contains(QString::fromUtf8(part))) << title.toStdString();
    }
    const QList<QChartView*> charts = sheet->findChildren<QChartView*>();
    ASSERT_EQ(charts.size(), 2);
    EXPECT_EQ(charts[0]->chart()->title(), QStringLiteral("Kompresi JPEG"));
    EXPECT_EQ(charts[1]->chart()->title(), QStringLiteral("Potong tanpa pengembalian (disejajarkan)"));
    for (QChartView* view : charts) {
        QStringList named;
        for (QLegendMarker* marker : view->chart()->legend()->markers()) {
            // Legend markers with an empty label belong to the dot series and are skipped, which
            // leaves only the two named lines.
            if (!marker->label().isEmpty()) named << marker->label();  // the dots have no name of their own
        }
        EXPECT_EQ(named, (QStringList{"galat bit", "ambang hilang 5 %"}));
    }
    auto* x = qobject_cast<QBarCategoryAxis*>(charts[0]->chart()->axes(Qt::Horizontal).front());
    // The first category is "95", so the quality axis starts from the highest quality tested.
    EXPECT_EQ(x->categories().front(), QStringLiteral("95"));
    EXPECT_EQ(x->count(), 10);
    EXPECT_EQ(x->titleText(), QStringLiteral("kualitas"));

    const QString saved = scratch.filePath("grafik.png");
    dialogs.choose(saved);
    w->SaveImageButton->click();
    QImage picture;
    ASSERT_TRUE(picture.load(saved));
    // The saved PNG has the same size as the grabbed chart sheet, which shows the picture is the
    // whole sheet with its title and both charts.
    EXPECT_EQ(picture.size(), sheet->grab().size());
}

}  // namespace
}  // namespace lumora::testing
