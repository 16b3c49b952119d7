/*
 * Turns a robustness report into widgets. FillRobustnessTable writes one table line per report
 * row, plus a second line under each row that was also read after alignment. MakeRobustnessCharts
 * builds a white sheet of per-family charts that share one error axis, and RobustnessSummary
 * writes one text line per family summary. Numbers are shown through the locale helpers, while
 * NumberItem keeps the raw value for sorting. Each label cell stores its report row index under
 * Qt::UserRole, so a sorted line still leads back to its report row.
 */
#include "ui/robustness_results.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "attacks/family_rows.h"
#include "attacks/report_csv.h"
#include "pipeline/verdict_text.h"
#include "ui/platform/numbers.h"

namespace lumora {

namespace {

// A cell that shows text and sorts by a number (cells without one last).
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, std::optional<double> value) : QTableWidgetItem(text), value_(value) {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Items of any other type compare by text. When either side has no number, a cell with a value
    // sorts before an empty one, and two empty cells compare as equal because both answers are
    // false. In ascending order the dashes therefore come last.
    bool operator<(const QTableWidgetItem& other) const override {
        const auto* that = dynamic_cast<const NumberItem*>(&other);
        if (that == nullptr) return QTableWidgetItem::operator<(other);
        if (!value_ || !that->value_) return value_.has_value() && !that->value_.has_value();
        return *value_ < *that->value_;
    }

private:
    std::optional<double> value_;
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The number of columns in the chart grid; the heading spans all of them.
constexpr int kChartsPerRow = 3;


// An absent PSNR shows a dash; an infinite one, where the images do not differ, shows the infinity
// sign.
QString Decibels(const std::optional<double>& psnr) {
    if (!psnr) return QStringLiteral("-");
    return std::isinf(*psnr) ? QStringLiteral("\u221e") : platform::GeneralNumberText(*psnr);
}

// The unit is appended with no space, so a strength of 3 with a unit "px" reads "3px".
QString StrengthText(const AttackFamily& family, double strength) {
    return platform::GeneralNumberText(strength) + Text(std::string(family.unit));
}

// The bit error a family's chart draws for a row: as read, or after
// alignment for a raw family, which cannot be read as it is.
std::optional<double> ChartedError(const AttackOutcome& row) {
    // A raw row with no aligned result falls back to its own reading.
    if (row.family->raw && row.aligned) return row.aligned->bitErrorPercent;
    return row.bitErrorPercent;
}

// Rows are plotted at category indexes 0 to n-1, not at their strengths, so points line up with
// the axis categories however unevenly the strengths are spaced.
QChartView* FamilyChart(const FamilyRows& family, double threshold, double axisTop) {
    auto* chart = new QChart();
    const AttackFamily& kind = *family.family;
    chart->setTitle(Text(std::string(kind.label)) +
                    (kind.raw ? QStringLiteral(" (disejajarkan)") : QString()));
    chart->setMargins(QMargins(2, 2, 2, 2));

    auto* line = new QLineSeries();
    line->setName(QStringLiteral("galat bit"));
    auto* points = new QScatterSeries();
    points->setMarkerSize(7);
    auto* limit = new QLineSeries();
    limit->setName(QStringLiteral("ambang hilang ") + platform::GeneralNumberText(threshold) + QStringLiteral(" %"));
    QPen dashed(QColor(200, 40, 40));
    dashed.setStyle(Qt::DashLine);
    dashed.setWidthF(1.5);
    limit->setPen(dashed);
    // The strengths without their unit, which the axis title carries: a
    // family of ten strengths must still show every one.
    QStringList categories;
    // A row with no charted error still adds its category. The line then joins the neighbouring
    // points across the gap, while the strength stays on the axis.
    for (std::size_t i = 0; i < family.rows.size(); ++i) {
        const AttackOutcome& row = *family.rows[i];
        categories << platform::GeneralNumberText(row.strength);
        if (const std::optional<double> error = ChartedError(row)) {
            line->append(static_cast<double>(i), *error);
            points->append(static_cast<double>(i), *error);
        }
    }
    // The threshold line reaches half a category beyond the first and last rows; with 4 rows it
    // runs from -0.5 to 3.5.
    limit->append(-0.5, threshold);
    limit->append(static_cast<double>(family.rows.size()) - 0.5, threshold);
    chart->addSeries(line);
    chart->addSeries(points);
    chart->addSeries(limit);
    // The dots' colour is copied from the line after addSeries, once the chart has coloured the
    // line. The dots' legend marker is hidden, so the legend names only the line and the
    // threshold.
    points->setColor(line->color());
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->markers(points).front()->setVisible(false);

    auto* x = new QBarCategoryAxis();
    x->append(categories);
    x->setTitleText(Text(std::string(kind.parameter)) +
                    (kind.unit.empty() ? QString() : QStringLiteral(" (") + Text(std::string(kind.unit)) + ')'));
    QFont small = x->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    x->setLabelsFont(small);
    // With more than five categories the labels are turned vertical.
    if (categories.size() > 5) x->setLabelsAngle(-90);
    auto* y = new QValueAxis();
    // Every chart gets the same axisTop, so errors from different families can be compared at a
    // glance.
    y->setRange(0, axisTop);
    y->setTickCount(3);
    y->setLabelFormat(QStringLiteral("%g"));
    y->setTitleText(QStringLiteral("galat (%)"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Every series, the threshold included, is attached to both axes. All three then share the
    // category indexes and the range from 0 to axisTop.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 260);
    return view;
}

// Columns 6 and 7 of a line: the share lost (wrong plus erased, of all bits)
// and whether the watermark is detected, "-" when nothing was read.
void SetDetectionCells(QTableWidget* table, int r, std::optional<double> lostPercent,
                       const std::optional<Detection>& detection) {
    table->setItem(
        r, 6, new NumberItem(lostPercent ? platform::GeneralNumberText(*lostPercent) : QStringLiteral("-"), lostPercent));
    auto* detected = new QTableWidgetItem(!detection ? QStringLiteral("-")
                                          : detection->detected ? QStringLiteral("ya")
                                                                : QStringLiteral("tidak"));
    // Only a cell with a reading gets the tooltip with the false-alarm odds, written with the
    // locale's decimal point.
    if (detection) {
        detected->setToolTip(QStringLiteral("Peluang alarm palsu ") +
                             Text(FalseAlarmOddsText(detection->log10FalseAlarm, platform::DecimalPoint())));
    }
    table->setItem(r, 7, detected);
}

// Columns 2 to 5 of a line: the bit error, the wrong bits of those read, the
// erased bits and the remark ("lolos" or "gagal" when the row has none).
void SetReadingCells(QTableWidget* table, int r, std::optional<double> bitErrorPercent, std::int32_t errors,
                     std::int32_t bits, std::int32_t erased, const std::string& remark, bool passes) {
    const bool read = bitErrorPercent.has_value();
    table->setItem(
        r, 2,
        new NumberItem(read ? platform::GeneralNumberText(*bitErrorPercent) : QStringLiteral("-"), bitErrorPercent));
    // Wrong bits are counted out of the bits not erased: 3 errors in 64 bits with 4 erased show
    // "3/60". The cell sorts by the error count alone.
    table->setItem(r, 3,
                   new NumberItem(read ? QStringLiteral("%1/%2").arg(errors).arg(bits - erased) : QStringLiteral("-"),
                                  read ? std::optional<double>(errors) : std::nullopt));
    // The erased count is shown and sorted as a number even when nothing was read.
    table->setItem(r, 4, new NumberItem(QString::number(erased), erased));
    QString text = Text(remark);
    // An empty remark is replaced by the pass or fail verdict.
    if (text.isEmpty()) text = passes ? QStringLiteral("lolos") : QStringLiteral("gagal");
    table->setItem(r, 5, new QTableWidgetItem(text));
}

// The line of a raw row read after alignment, below the row's own line.
void AddAlignedLine(QTableWidget* table, int r, int reportRow, const AttackOutcome& row, double thresholdPercent) {
    // The aligned line stores the same report row index as the row above it, so either line leads
    // back to one report row. Its PSNR cell is a dash with no value, which sorts with the other
    // empty cells.
    const AlignedOutcome& aligned = *row.aligned;
    auto* label = new QTableWidgetItem(Text(AlignedLabel(row)));
    label->setData(Qt::UserRole, reportRow);
    label->setToolTip(Text(aligned.message));
    table->setItem(r, 0, label);
    table->setItem(r, 1, new NumberItem(QStringLiteral("-"), std::nullopt));
    SetReadingCells(table, r, aligned.bitErrorPercent, aligned.errors, row.bits, aligned.erased, AlignedRemark(row),
                    PassesAligned(row, thresholdPercent));
    SetDetectionCells(table, r, LostPercentAligned(row), aligned.detection);
}

}  // namespace

// Sorting is switched off while the table is filled. With it on, Qt could move a line between
// setItem calls, and later cells would land in another line.
void FillRobustnessTable(QTableWidget* table, const RobustnessReport& report) {
    table->setSortingEnabled(false);
    table->clear();
    table->setColumnCount(8);
    table->setHorizontalHeaderLabels({QStringLiteral("Serangan"), QStringLiteral("PSNR (dB)"),
                                      QStringLiteral("Galat (%)"), QStringLiteral("Bit salah"),
                                      QStringLiteral("Terhapus"), QStringLiteral("Keterangan"),
                                      QStringLiteral("Hilang (%)"), QStringLiteral("Terdeteksi")});
    int lines = 0;
    // Lines are counted first because a row with an aligned reading takes two: 5 rows, 2 of them
    // aligned, need 7 lines.
    for (const AttackOutcome& row : report.rows) lines += row.aligned ? 2 : 1;
    table->setRowCount(lines);
    int r = 0;
    // r advances once per loop and once more in the ++r passed to AddAlignedLine, so each aligned
    // line sits directly under its own row.
    for (std::size_t i = 0; i < report.rows.size(); ++i, ++r) {
        const AttackOutcome& row = report.rows[i];
        auto* label = new QTableWidgetItem(Text(AttackLabel(row)));
        label->setData(Qt::UserRole, static_cast<int>(i));  // the report row, whatever the sorting
        table->setItem(r, 0, label);
        table->setItem(r, 1, new NumberItem(Decibels(row.psnr), row.psnr));
        SetReadingCells(table, r, row.bitErrorPercent, row.errors, row.bits, row.erased, RowRemark(row),
                        Passes(row, report.thresholdPercent));
        // A row that could not be extracted shows no detection, whatever the report holds for it.
        SetDetectionCells(table, r, LostPercent(row), row.extractable ? row.detection : std::nullopt);
        if (row.aligned) AddAlignedLine(table, ++r, static_cast<int>(i), row, report.thresholdPercent);
    }
    table->setSortingEnabled(true);
    // A column of -1 leaves no column marked as the sort column.
    table->sortByColumn(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
}

QWidget* MakeRobustnessCharts(const RobustnessReport& report, const QString& title, QWidget* parent) {
    // The error axis starts at 10 or at the threshold, whichever is larger, and rises to the
    // largest error read, plain or aligned.
    double axisTop = std::max(10.0, report.thresholdPercent);
    for (const AttackOutcome& row : report.rows) {
        if (row.bitErrorPercent) axisTop = std::max(axisTop, *row.bitErrorPercent);
        if (row.aligned && row.aligned->bitErrorPercent) axisTop = std::max(axisTop, *row.aligned->bitErrorPercent);
    }
    // The top is rounded up to a multiple of 10 and capped at 100: a largest error of 23.4 gives
    // ceil(2.34) * 10 = 30, and 104 would give 100.
    axisTop = std::min(100.0, std::ceil(axisTop / 10) * 10);

    auto* sheet = new QWidget(parent);
    sheet->setAutoFillBackground(true);
    // The sheet fills its own white background instead of taking the window's colour.
    sheet->setPalette(QPalette(Qt::white));
    auto* layout = new QGridLayout(sheet);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("chartTitle"));
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading, 0, 0, 1, kChartsPerRow);
    // Raw families are included and are charted from their aligned readings. Family i goes to grid
    // row 1 + i / 3, column i % 3, below the heading in row 0, so i = 4 lands in row 2, column 1.
    const auto families = RowsByFamily(report.rows, RawFamilies::Included);
    for (std::size_t i = 0; i < families.size(); ++i) {
        layout->addWidget(FamilyChart(families[i], report.thresholdPercent, axisTop),
                          1 + static_cast<int>(i) / kChartsPerRow, static_cast<int>(i) % kChartsPerRow);
    }
    return sheet;
}

QString RobustnessSummary(const RobustnessReport& report) {
    QStringList lines;
    lines << QStringLiteral("PSNR citra berwatermark: %1 dB; ambang hilang: %2 %")
                 .arg(Decibels(report.embedPsnr), platform::GeneralNumberText(report.thresholdPercent));
    // A cancelled report stops after the header line and the cancellation note; no family line is
    // written.
    if (report.cancelled) {
        lines << QStringLiteral("Uji dibatalkan; baris yang belum selesai tidak berisi angka.");
        return lines.join('\n');
    }
    for (const FamilySummary& s : report.summaries) {
        QString text;
        // With no passing strength at all, the family fails from the mildest strength. Otherwise
        // the line names the strongest strength that passed, with a longer lead-in when every
        // tested strength passed.
        if (!s.strongestPassing) {
            text = QStringLiteral("gagal sejak kekuatan teringan");
        } else {
            text =
                QStringLiteral("%1 sampai %2 %3")
                    .arg(s.allPass ? QStringLiteral("tahan pada semua kekuatan yang diuji,") : QStringLiteral("tahan"),
                         Text(std::string(s.family->parameter)), StrengthText(*s.family, *s.strongestPassing));
        }
        // Detection follows the same pattern, using the strongest strength at which the watermark
        // was still detected.
        if (!s.strongestDetected) {
            text += QStringLiteral("; tidak terdeteksi sejak kekuatan teringan");
        } else {
            text += QStringLiteral("; terdeteksi %1 %2 %3")
                        .arg(s.allDetected ? QStringLiteral("pada semua kekuatan yang diuji, sampai")
                                           : QStringLiteral("sampai"),
                             Text(std::string(s.family->parameter)), StrengthText(*s.family, *s.strongestDetected));
        }
        // For an aligned family, the note that it could be extracted only with alignment goes
        // before both parts.
        if (s.aligned) text = QStringLiteral("tanpa penyelarasan tidak dapat diekstrak; dengan penyelarasan ") + text;
        lines << Text(std::string(s.family->label)) + QStringLiteral(": ") + text;
    }
    return lines.join('\n');
}

}  // namespace lumora
