// The robustness lab window ("Uji Ketahanan"): the same inputs as an encoding
// window, the attack families with their strengths (from a preset or typed),
// a run on worker threads with a progress bar and "Batal", and the result as a
// sortable table, small charts and summary lines, with "Simpan CSV" and
// "Simpan Gambar".
//
// The window keeps its own host raster and payload bits, loaded from the
// names in its own boxes; it never reads or writes HostBitmap, WatermarkBits
// or the other state the method windows share, and the run itself works on
// copies (see robustness_job.h).
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "attacks/robustness_run.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTabWidget;

namespace lumora {

class RobustnessJob;

class TFUjiKetahanan : public QWidget {
public:
    explicit TFUjiKetahanan(QWidget* parent = nullptr);
    ~TFUjiKetahanan() override;

    // Inputs
    QComboBox* MethodBox;
    QLineEdit* HostEdit;
    QPushButton* HostBrowse;
    QLineEdit* WatermarkEdit;
    QPushButton* WatermarkBrowse;
    QPlainTextEdit* TextMemo;
    QLineEdit* StrengthEdit;
    QLineEdit* PasswordEdit;
    QLineEdit* WatermarkPasswordEdit;
    QLineEdit* BlockPasswordEdit;
    QComboBox* BlockBox;
    QComboBox* ChannelBox;
    QCheckBox* RepeatBox;  // the repeated layout, as many copies as fit
    // Attacks
    QComboBox* PresetBox;
    QTableWidget* AttackTable;
    QDoubleSpinBox* ThresholdBox;
    // Run and results
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QProgressBar* Progress;
    QLabel* StatusLabel;
    QTabWidget* ResultTabs;
    QTableWidget* ResultTable;
    QPlainTextEdit* SummaryMemo;
    QScrollArea* ChartArea;
    QPushButton* SaveCsvButton;
    QPushButton* SaveImageButton;
    QPushButton* BackButton;

    void StartClick();
    void CancelClick();
    void SaveCsvClick();
    void SaveImageClick();
    void BackClick();
    void PresetChange();
    void MethodChange();

    bool running() const { return job_ != nullptr; }
    const RobustnessReport* report() const { return report_.get(); }

protected:
    // The close box acts as "Kembali ke Menu Utama"; a running test is cancelled.
    void closeEvent(QCloseEvent* event) override;
    // Escape: "Batal" while a test runs, else "Kembali ke Menu Utama".
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Drop {
        QString path;
        bool watermark = false;
    };
    // The row a file dropped at `position` goes to; none for a drop that
    // is not one local file, or not a watermark on the watermark's rows.
    std::optional<Drop> dropAt(const QMimeData* data, QPoint position) const;
    QWidget* makeInputs();
    QWidget* makeAttacks();
    QWidget* makeResults();
    void browseHost();
    void browseWatermark();
    void updateChannelBox();
    std::vector<AttackPlan> readPlan() const;
    void onProgress(int done, int total);
    void onFinished(std::shared_ptr<RobustnessReport> report, std::exception_ptr error);
    void setRunning(bool running);

    std::unique_ptr<RobustnessJob> job_;
    std::shared_ptr<RobustnessReport> report_;
    QString chartTitle_;  // what was tested, above the charts and in a saved picture
};

extern TFUjiKetahanan* FUjiKetahanan;

}  // namespace lumora
