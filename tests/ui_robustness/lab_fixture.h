// The "Uji Ketahanan" window's tests: a fresh program with a small 24-bit
// host, the window opened from the main menu and filled as a user would.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <cmath>
#include <ostream>

#include "core/io/bmp.h"
#include "program_fixture.h"
#include "ui/UjiKetahanan.h"
#include "ui/Utama.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lumora::testing {

class RobustnessWindowTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        writeHost(64);
    }

    void writeHost(int side) {
        Raster host(side, side, PixelFormat::Bit24);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < 3 * side; ++x) {
                host.row(y)[x] = static_cast<std::uint8_t>(128 + 50 * std::sin(0.21 * x) + 30 * std::cos(0.17 * y));
            }
        }
        hostPath_ = scratch.filePath(QStringLiteral("penampung%1.bmp").arg(side));
        SaveBitmap(host, hostPath_.toStdString());
    }

    // Opens the window from the main menu and fills the inputs for a DCT test
    // of a typed text with only the named attack families checked, with the
    // strengths of the preset (0 "standar", 1 "lengkap").
    TFUjiKetahanan* openFilled(const QStringList& families, int preset = 0) {
        FUtama->UjiKetahanan1->trigger();
        TFUjiKetahanan* w = FUjiKetahanan;
        w->PresetBox->setCurrentIndex(preset);
        w->HostEdit->setText(hostPath_);
        w->TextMemo->setPlainText(QStringLiteral("Uji"));
        w->PasswordEdit->setText(QStringLiteral("kunci"));
        w->StrengthEdit->setText(QStringLiteral("30"));
        for (int r = 0; r < w->AttackTable->rowCount(); ++r) {
            const QString id = QString::fromUtf8(AttackFamilies()[static_cast<std::size_t>(r)].id.data());
            w->AttackTable->item(r, 0)->setCheckState(families.contains(id) ? Qt::Checked : Qt::Unchecked);
        }
        return w;
    }

    // A run long enough to be cancelled by hand: a larger host, eight
    // families with every strength.
    TFUjiKetahanan* openLongRun() {
        writeHost(512);
        return openFilled({QStringLiteral("median"), QStringLiteral("jpeg"), QStringLiteral("noise"),
                           QStringLiteral("blur"), QStringLiteral("scale"), QStringLiteral("rotate"),
                           QStringLiteral("scale-bicubic"), QStringLiteral("contrast")},
                          1);
    }

    static bool waitUntilIdle(TFUjiKetahanan* w) {
        QDeadlineTimer deadline(30000);
        while (w->running() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !w->running();
    }

    QString hostPath_;
};

}  // namespace lumora::testing
