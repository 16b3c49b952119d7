// The base window of the two reports: the PSNR and processing-time rows and
// the "OK" button, whose action each report supplies. Closing a report with
// its close box, or pressing Return or Escape, acts as its "OK".
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumora {

class TFLaporan : public QWidget {
public:
    explicit TFLaporan(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;  // PSNR in dB
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit2;  // processing time in milliseconds
    QLabel* Label4;
    QPushButton* Button1;  // "OK"

    virtual void Button1Click() {}

protected:
    void closeEvent(QCloseEvent* event) override;
    // Return and Escape act as "OK".
    void keyPressEvent(QKeyEvent* event) override;
};

// A label in the reports' control font, sized to its text.
QLabel* MakeReportLabel(QWidget* parent, const QString& text, int x, int y);

}  // namespace lumora
