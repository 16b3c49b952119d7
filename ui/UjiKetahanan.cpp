#include "ui/UjiKetahanan.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "attacks/report_csv.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/password_bytes.h"
#include "core/io/posix_file.h"
#include "payload/payload_reader.h"
#include "ui/image_filters.h"
#include "ui/navigation.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/numbers.h"
#include "ui/robustness_job.h"
#include "ui/robustness_results.h"

namespace lumora {

TFUjiKetahanan* FUjiKetahanan = nullptr;

namespace {

constexpr int kFamilyColumn = 0;
constexpr int kStrengthColumn = 1;

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Strengths as the window shows them: the user's decimal separator, ";"
// between values (the comma may be the decimal separator).
QString StrengthList(const std::vector<double>& strengths) {
    QStringList items;
    for (const double s : strengths) items << platform::GeneralNumberText(s);
    return items.join(QStringLiteral("; "));
}

template <class Handler>
QPushButton* Button(const QString& caption, QWidget* owner, Handler handler) {
    auto* button = new QPushButton(caption);
    platform::ConnectGuarded(button, &QPushButton::clicked, owner, handler);
    return button;
}

}  // namespace

TFUjiKetahanan::TFUjiKetahanan(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Uji Ketahanan"));
    resize(1100, 760);

    auto* inputs = new QHBoxLayout();
    inputs->addWidget(makeInputs(), 1);
    inputs->addWidget(makeAttacks(), 1);

    auto* runRow = new QHBoxLayout();
    StartButton = Button(QStringLiteral("Mulai Uji"), this, [this] { StartClick(); });
    CancelButton = Button(QStringLiteral("Batal"), this, [this] { CancelClick(); });
    Progress = new QProgressBar();
    StatusLabel = new QLabel();
    runRow->addWidget(StartButton);
    runRow->addWidget(CancelButton);
    runRow->addWidget(Progress, 1);
    runRow->addWidget(StatusLabel);

    auto* saveRow = new QHBoxLayout();
    SaveCsvButton = Button(QStringLiteral("Simpan CSV"), this, [this] { SaveCsvClick(); });
    SaveImageButton = Button(QStringLiteral("Simpan Gambar"), this, [this] { SaveImageClick(); });
    BackButton = Button(QStringLiteral("Kembali ke Menu Utama"), this, [this] { BackClick(); });
    saveRow->addWidget(SaveCsvButton);
    saveRow->addWidget(SaveImageButton);
    saveRow->addStretch(1);
    saveRow->addWidget(BackButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(runRow);
    layout->addWidget(makeResults(), 1);
    layout->addLayout(saveRow);

    PresetChange();
    MethodChange();
    setRunning(false);
}

TFUjiKetahanan::~TFUjiKetahanan() = default;

QWidget* TFUjiKetahanan::makeInputs() {
    auto* box = new QGroupBox(QStringLiteral("Citra dan watermark"));
    auto* form = new QFormLayout(box);

    MethodBox = new QComboBox();
    MethodBox->addItems({QStringLiteral("Metode DCT"), QStringLiteral("Metode Adaptif")});
    platform::ConnectGuarded(MethodBox, &QComboBox::currentIndexChanged, this, [this] { MethodChange(); });
    form->addRow(QStringLiteral("Metode"), MethodBox);

    HostEdit = new QLineEdit();
    HostBrowse = Button(QStringLiteral("Browse"), this, [this] { browseHost(); });
    auto* hostRow = new QHBoxLayout();
    hostRow->addWidget(HostEdit, 1);
    hostRow->addWidget(HostBrowse);
    platform::ConnectGuarded(HostEdit, &QLineEdit::editingFinished, this, [this] { updateChannelBox(); });
    form->addRow(QStringLiteral("Citra penampung"), hostRow);

    WatermarkEdit = new QLineEdit();
    WatermarkBrowse = Button(QStringLiteral("Browse"), this, [this] { browseWatermark(); });
    auto* watermarkRow = new QHBoxLayout();
    watermarkRow->addWidget(WatermarkEdit, 1);
    watermarkRow->addWidget(WatermarkBrowse);
    form->addRow(QStringLiteral("Berkas watermark"), watermarkRow);
    TextMemo = new QPlainTextEdit();
    TextMemo->setPlaceholderText(QStringLiteral("atau ketik teks watermark di sini"));
    TextMemo->setFixedHeight(48);
    TextMemo->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Teks watermark"), TextMemo);

    StrengthEdit = new QLineEdit(QStringLiteral("12"));
    form->addRow(QStringLiteral("Koefisien penguat"), StrengthEdit);
    PasswordEdit = new QLineEdit();
    WatermarkPasswordEdit = new QLineEdit();
    BlockPasswordEdit = new QLineEdit();
    for (QLineEdit* edit : {PasswordEdit, WatermarkPasswordEdit, BlockPasswordEdit}) {
        edit->setEchoMode(QLineEdit::Password);
    }
    form->addRow(QStringLiteral("Password"), PasswordEdit);
    form->addRow(QStringLiteral("Password watermark"), WatermarkPasswordEdit);
    form->addRow(QStringLiteral("Password blok"), BlockPasswordEdit);

    BlockBox = new QComboBox();
    BlockBox->addItems({QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    BlockBox->setCurrentIndex(1);
    form->addRow(QStringLiteral("Ukuran blok"), BlockBox);
    ChannelBox = new QComboBox();
    ChannelBox->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
    ChannelBox->setCurrentIndex(2);
    form->addRow(QStringLiteral("Kanal (24 bit)"), ChannelBox);
    RepeatBox = new QCheckBox(QStringLiteral("Ulangi watermark hingga kapasitas penuh"));
    form->addRow(QString(), RepeatBox);
    return box;
}

QWidget* TFUjiKetahanan::makeAttacks() {
    auto* box = new QGroupBox(QStringLiteral("Serangan"));
    auto* layout = new QVBoxLayout(box);
    auto* top = new QHBoxLayout();
    PresetBox = new QComboBox();
    PresetBox->addItems({QStringLiteral("standar"), QStringLiteral("lengkap")});
    platform::ConnectGuarded(PresetBox, &QComboBox::currentIndexChanged, this, [this] { PresetChange(); });
    top->addWidget(new QLabel(QStringLiteral("Preset")));
    top->addWidget(PresetBox);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Ambang hilang (%)")));
    ThresholdBox = new QDoubleSpinBox();
    ThresholdBox->setRange(0, 100);
    ThresholdBox->setDecimals(2);
    ThresholdBox->setValue(5);
    ThresholdBox->setToolTip(QStringLiteral("0 untuk mode ketat: satu bit salah pun dihitung gagal"));
    top->addWidget(ThresholdBox);
    top->addStretch(1);
    layout->addLayout(top);

    AttackTable = new QTableWidget(static_cast<int>(AttackFamilies().size()), 2);
    AttackTable->setHorizontalHeaderLabels(
        {QStringLiteral("Jenis serangan"), QStringLiteral("Kekuatan (pisahkan dengan ;)")});
    AttackTable->verticalHeader()->hide();
    AttackTable->horizontalHeader()->setSectionResizeMode(kFamilyColumn, QHeaderView::ResizeToContents);
    AttackTable->horizontalHeader()->setStretchLastSection(true);
    int row = 0;
    for (const AttackFamily& family : AttackFamilies()) {
        auto* name =
            new QTableWidgetItem(Text(family.label) + QStringLiteral(" — ") + Text(family.parameter) +
                                 (family.unit.empty() ? QString() : QStringLiteral(" (") + Text(family.unit) + ')'));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        AttackTable->setItem(row, kFamilyColumn, name);
        AttackTable->setItem(row, kStrengthColumn, new QTableWidgetItem());
        ++row;
    }
    layout->addWidget(AttackTable, 1);
    return box;
}

QWidget* TFUjiKetahanan::makeResults() {
    ResultTabs = new QTabWidget();
    auto* tablePage = new QSplitter(Qt::Vertical);
    ResultTable = new QTableWidget();
    ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultTable->verticalHeader()->hide();
    SummaryMemo = new QPlainTextEdit();
    SummaryMemo->setReadOnly(true);
    tablePage->addWidget(ResultTable);
    tablePage->addWidget(SummaryMemo);
    tablePage->setStretchFactor(0, 3);
    tablePage->setStretchFactor(1, 1);
    ResultTabs->addTab(tablePage, QStringLiteral("Tabel"));
    ChartArea = new QScrollArea();
    ChartArea->setWidgetResizable(true);
    ResultTabs->addTab(ChartArea, QStringLiteral("Grafik"));
    return ResultTabs;
}

void TFUjiKetahanan::browseHost() {
    platform::OpenPictureDialog dialog(PictureFilters(), kImageFilterIndex);
    if (!dialog.execute()) return;
    HostEdit->setText(dialog.fileName());
    updateChannelBox();
}

void TFUjiKetahanan::browseWatermark() {
    platform::OpenDialog dialog(
        {{QStringLiteral("Watermark (*.bmp;*.png;*.txt)"), QStringLiteral("*.bmp;*.png;*.txt")}});
    if (!dialog.execute()) return;
    WatermarkEdit->setText(dialog.fileName());
}

// The channel matters only for a 24-bit host, which the file's headers tell.
void TFUjiKetahanan::updateChannelBox() {
    bool colour = false;
    if (!HostEdit->text().isEmpty()) {
        try {
            colour = ReadImageShape(HostEdit->text().toStdString()).shape.format == PixelFormat::Bit24;
        } catch (const LumoraError&) {
            colour = true;  // decided when the test starts, which names the fault
        }
    }
    ChannelBox->setEnabled(colour);
}

void TFUjiKetahanan::MethodChange() {
    const bool dct = MethodBox->currentIndex() == 0;
    StrengthEdit->setEnabled(dct);
    PasswordEdit->setEnabled(dct);
    WatermarkPasswordEdit->setEnabled(!dct);
    BlockPasswordEdit->setEnabled(!dct);
}

void TFUjiKetahanan::PresetChange() {
    const Preset preset = PresetBox->currentIndex() == 0 ? Preset::Standar : Preset::Lengkap;
    int row = 0;
    for (const AttackFamily& family : AttackFamilies()) {
        const auto& strengths = preset == Preset::Standar ? family.standard : family.full;
        AttackTable->item(row, kFamilyColumn)->setCheckState(strengths.empty() ? Qt::Unchecked : Qt::Checked);
        AttackTable->item(row, kStrengthColumn)->setText(StrengthList(strengths.empty() ? family.full : strengths));
        ++row;
    }
}

std::vector<AttackPlan> TFUjiKetahanan::readPlan() const {
    std::vector<AttackPlan> plan;
    const QLocale locale;
    int row = 0;
    for (const AttackFamily& family : AttackFamilies()) {
        const int r = row++;
        if (AttackTable->item(r, kFamilyColumn)->checkState() != Qt::Checked) continue;
        AttackPlan entry{&family, {}};
        for (const QString& item : AttackTable->item(r, kStrengthColumn)->text().split(';', Qt::SkipEmptyParts)) {
            bool ok = false;
            const double value = locale.toDouble(item.trimmed(), &ok);
            if (!ok) {
                throw ConversionError("'" + item.trimmed().toStdString() + "' bukan kekuatan yang sah untuk " +
                                      std::string(family.label));
            }
            CheckStrength(family, value);
            entry.strengths.push_back(value);
        }
        if (entry.strengths.empty()) {
            throw ConversionError("Kekuatan untuk " + std::string(family.label) + " belum diisi");
        }
        plan.push_back(std::move(entry));
    }
    return plan;
}

void TFUjiKetahanan::StartClick() {
    if (running()) return;
    // Every check runs and shows its own box, as in the encoding windows.
    bool failed = false;
    if (HostEdit->text().trimmed().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan citra penampung"));
        failed = true;
    }
    if (WatermarkEdit->text().trimmed().isEmpty() && TextMemo->toPlainText().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan watermark"));
        failed = true;
    }
    const bool dct = MethodBox->currentIndex() == 0;
    if (dct && StrengthEdit->text().trimmed().isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan koefisien penguat watermark"));
        failed = true;
    }
    if (!dct && (WatermarkPasswordEdit->text().isEmpty() || BlockPasswordEdit->text().isEmpty())) {
        platform::ShowWarning(QStringLiteral("Proses Enkoding membutuhkan password"));
        failed = true;
    }
    const std::vector<AttackPlan> plan = readPlan();
    if (plan.empty()) {
        platform::ShowWarning(QStringLiteral("Pilih sedikitnya satu jenis serangan"));
        failed = true;
    }
    if (failed) return;

    MethodSettings settings;
    settings.method = dct ? Method::Dct : Method::Adaptive;
    settings.block = BlockBox->currentText().toInt();
    settings.channel = "rgb"[ChannelBox->currentIndex()];
    settings.repeat.repeated = RepeatBox->isChecked();
    if (dct) {
        settings.dct.strength = platform::WholeNumber(StrengthEdit->text());
        settings.dct.password = PasswordToBytes(PasswordEdit->text().toStdString());
    } else {
        settings.adaptive.watermarkPassword = PasswordToBytes(WatermarkPasswordEdit->text().toStdString());
        settings.adaptive.blockPassword = PasswordToBytes(BlockPasswordEdit->text().toStdString());
    }

    // The window's own copies: the shared HostBitmap and WatermarkBits stay as they are.
    Raster host = LoadImage(HostEdit->text().toStdString());
    std::string bits;
    InfoWM info;
    if (!WatermarkEdit->text().trimmed().isEmpty()) {
        const std::string name = WatermarkEdit->text().trimmed().toStdString();
        WatermarkToBits(name, bits);
        ReadWatermarkInfo(name, info);
    } else {
        TypedTextToPayload(TextMemo->toPlainText().toStdString(), bits, info);
    }
    if (bits.empty()) {
        platform::ShowError(QStringLiteral("Tidak berhasil membuka berkas watermark"));
        return;
    }

    RobustnessOptions options;
    options.plan = plan;
    options.thresholdPercent = ThresholdBox->value();
    options.unit = PayloadUnitOf(info);
    report_.reset();
    ResultTable->clearContents();
    ResultTable->setRowCount(0);
    SummaryMemo->clear();
    delete ChartArea->takeWidget();
    Progress->setRange(0, 1);
    Progress->setValue(0);
    StatusLabel->setText(QStringLiteral("Menyisipkan dan menguji..."));
    job_ = std::make_unique<RobustnessJob>(
        this, std::move(host), std::move(bits), settings, std::move(options),
        [this](int done, int total) { onProgress(done, total); },
        [this](std::shared_ptr<RobustnessReport> report, std::exception_ptr error) { onFinished(report, error); });
    setRunning(true);
}

void TFUjiKetahanan::onProgress(int done, int total) {
    Progress->setRange(0, total);
    Progress->setValue(done);
    StatusLabel->setText(QStringLiteral("%1 dari %2 serangan").arg(done).arg(total));
}

void TFUjiKetahanan::onFinished(std::shared_ptr<RobustnessReport> report, std::exception_ptr error) {
    job_.reset();
    report_ = std::move(report);
    setRunning(false);
    if (error) {
        StatusLabel->setText(QStringLiteral("Uji gagal"));
        platform::ShowExceptionBox(error);
        return;
    }
    FillRobustnessTable(ResultTable, *report_);
    SummaryMemo->setPlainText(RobustnessSummary(*report_));
    ChartArea->setWidget(MakeRobustnessCharts(*report_, ChartArea));
    StatusLabel->setText(report_->cancelled ? QStringLiteral("Uji dibatalkan") : QStringLiteral("Uji selesai"));
}

void TFUjiKetahanan::setRunning(bool running) {
    StartButton->setEnabled(!running);
    CancelButton->setEnabled(running);
    SaveCsvButton->setEnabled(!running && report_ != nullptr);
    SaveImageButton->setEnabled(!running && report_ != nullptr);
}

void TFUjiKetahanan::CancelClick() {
    if (!job_) return;
    job_->cancel();
    StatusLabel->setText(QStringLiteral("Membatalkan..."));
}

void TFUjiKetahanan::SaveCsvClick() {
    if (!report_) return;
    platform::SaveDialog dialog({{QStringLiteral("CSV (*.csv)"), QStringLiteral("*.csv")}});
    dialog.setDefaultExt(QStringLiteral("csv"));
    dialog.setFileName(QStringLiteral("uji_ketahanan.csv"));
    if (!dialog.execute()) return;
    const std::string csv = ReportCsv(*report_);
    posix::WriteFileAtomically(dialog.fileName().toStdString(),
                               {std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size())});
    platform::ShowInformation(QStringLiteral("Tabel telah disimpan dengan nama : ") + dialog.fileName());
}

void TFUjiKetahanan::SaveImageClick() {
    if (!report_ || ChartArea->widget() == nullptr) return;
    platform::SaveDialog dialog({{QStringLiteral("Gambar PNG (*.png)"), QStringLiteral("*.png")}});
    dialog.setDefaultExt(QStringLiteral("png"));
    dialog.setFileName(QStringLiteral("uji_ketahanan.png"));
    if (!dialog.execute()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!ChartArea->widget()->grab().save(&buffer, "PNG")) throw IoError("Grafik tidak dapat dibuat sebagai PNG");
    posix::WriteFileAtomically(
        dialog.fileName().toStdString(),
        {std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size()))});
    platform::ShowInformation(QStringLiteral("Grafik telah disimpan dengan nama : ") + dialog.fileName());
}

void TFUjiKetahanan::BackClick() {
    CancelClick();
    navigation::MoveTo(this, navigation::Screen::MainMenu);
}

void TFUjiKetahanan::closeEvent(QCloseEvent* event) {
    event->ignore();
    platform::RunGuarded([this] { BackClick(); });
}

}  // namespace lumora
