/*
 * Runs a robustness test from one window. The inputs give a method, a host image, a watermark file
 * or typed text, the method's settings and a table of attack families with their strengths;
 * StartClick checks them, builds its own copies of the image and payload bits and hands them to a
 * RobustnessJob. The job calls onProgress and then onFinished with a report or an error, and
 * onFinished fills the result table, the summary and the charts, from which the CSV and PNG saves
 * are made. setRunning keeps the buttons and the bar in step with the job and the report.
 */
#include "ui/UjiKetahanan.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QDoubleSpinBox>
#include <QFileInfo>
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
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "attacks/report_csv.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/password_bytes.h"
#include "core/io/posix_file.h"
#include "payload/payload_kind.h"
#include "pipeline/encode.h"
#include "payload/payload_reader.h"
#include "ui/image_filters.h"
#include "ui/navigation.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/local_path.h"
#include "ui/platform/numbers.h"
#include "ui/platform/window_layout.h"
#include "ui/robustness_job.h"
#include "ui/robustness_results.h"

namespace lumora {

TFUjiKetahanan* FUjiKetahanan = nullptr;

namespace {

// The attack table's two columns: the family's name with its check box, and its strengths as
// editable text.
constexpr int kFamilyColumn = 0;
constexpr int kStrengthColumn = 1;

// Converts a byte view as UTF-8 using its length, so the text need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Strengths as the window shows them: the user's decimal separator, ";"
// between values (the comma may be the decimal separator).
QString StrengthList(const std::vector<double>& strengths) {
    QStringList items;
    // Example: {0.5, 1} in a locale whose decimal separator is a comma gives "0,5; 1".
    for (const double s : strengths) items << platform::GeneralNumberText(s);
    return items.join(QStringLiteral("; "));
}

// "a", "a dan b", "a, b dan c".
QString ListInWords(const QStringList& items) {
    // No item gives an empty text and one item gives itself; for {"a", "b", "c"} the head "a, b"
    // is joined with " dan c".
    if (items.size() < 2) return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" dan ") + items.last();
}

// A label whose mnemonic moves the focus to `buddy`, which screen readers then
// announce by the label's text.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy) {
    // The label has no parent yet; the layout it is added to reparents it to the layout's widget.
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// The status texts; the status label is as wide as the longest, so the
// progress bar beside it keeps its width whatever the label says.
const QString kEmbedding = QStringLiteral("Menyisipkan watermark...");
// %1 and %2 take the count of attacks done and the total.
const QString kTesting = QStringLiteral("Menguji: %1 dari %2 serangan");
const QString kCancelling = QStringLiteral("Membatalkan...");

template <class Handler>
QPushButton* Button(const QString& caption, QWidget* owner, Handler handler) {
    // No parent yet; the layout it is added to gives it one.
    auto* button = new QPushButton(caption);
    // Every button's click runs its handler through the guarded connection owned by `owner`.
    platform::ConnectGuarded(button, &QPushButton::clicked, owner, handler);
    return button;
}

}  // namespace

TFUjiKetahanan::TFUjiKetahanan(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Uji Ketahanan"));
    // Files dropped on the window land in its rows; the boxes pass drops on.
    setAcceptDrops(true);

    auto* inputs = new QWidget();
    auto* inputRow = new QHBoxLayout(inputs);
    inputRow->setContentsMargins(0, 0, 0, 0);
    // The attack table needs the room: a family's strengths can be ten numbers.
    inputRow->addWidget(makeInputs(), 2);
    inputRow->addWidget(makeAttacks(), 3);

    auto* runRow = new QHBoxLayout();
    StartButton = Button(QStringLiteral("Mula&i Uji"), this, [this] { StartClick(); });
    CancelButton = Button(QStringLiteral("&Batal"), this, [this] { CancelClick(); });
    Progress = new QProgressBar();
    StatusLabel = new QLabel();
    int statusWidth = 0;
    // The count text is measured with four-digit figures, alongside the other fixed status texts.
    for (const QString& text : {kEmbedding, kTesting.arg(9999).arg(9999), kCancelling,
                                QStringLiteral("Uji dibatalkan"), QStringLiteral("Uji selesai")}) {
        statusWidth = std::max(statusWidth, StatusLabel->fontMetrics().horizontalAdvance(text));
    }
    // Eight pixels of slack beyond the widest of the measured texts.
    StatusLabel->setFixedWidth(statusWidth + 8);
    runRow->addWidget(StartButton);
    runRow->addWidget(CancelButton);
    runRow->addWidget(Progress, 1);
    runRow->addWidget(StatusLabel);

    auto* saveRow = new QHBoxLayout();
    SaveCsvButton = Button(QStringLiteral("Simpan &CSV"), this, [this] { SaveCsvClick(); });
    SaveImageButton = Button(QStringLiteral("Simpan &Gambar"), this, [this] { SaveImageClick(); });
    BackButton = Button(QStringLiteral("&Kembali ke Menu Utama"), this, [this] { BackClick(); });
    saveRow->addWidget(SaveCsvButton);
    saveRow->addWidget(SaveImageButton);
    saveRow->addStretch(1);
    saveRow->addWidget(BackButton);

    // On a small screen the user shares the height between the inputs and
    // the results.
    auto* split = new QSplitter(Qt::Vertical);
    split->setChildrenCollapsible(false);
    split->addWidget(inputs);
    split->addWidget(makeResults());
    // The inputs keep their height when the window grows; the results take the extra room.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(runRow);
    layout->addLayout(saveRow);

    // PresetChange fills the attack table from the first preset and MethodChange enables the first
    // method's boxes; setRunning(false) with no report yet empties the bar and disables Cancel and
    // both saves.
    PresetChange();
    MethodChange();
    setRunning(false);
    platform::FitOnScreen(this, QSize(1100, 760));
}

TFUjiKetahanan::~TFUjiKetahanan() = default;

QWidget* TFUjiKetahanan::makeInputs() {
    auto* box = new QGroupBox(QStringLiteral("Citra dan watermark"));
    auto* form = new QFormLayout(box);

    // Index 0 is the DCT method; MethodChange and StartClick test for index 0 and treat any other
    // as the adaptive one.
    MethodBox = new QComboBox();
    MethodBox->addItems({QStringLiteral("Metode DCT"), QStringLiteral("Metode Adaptif")});
    platform::ConnectGuarded(MethodBox, &QComboBox::currentIndexChanged, this, [this] { MethodChange(); });
    form->addRow(BuddyLabel(QStringLiteral("&Metode"), MethodBox), MethodBox);

    HostEdit = new QLineEdit();
    HostBrowse = Button(QStringLiteral("B&rowse"), this, [this] { browseHost(); });
    HostBrowse->setAccessibleName(QStringLiteral("Pilih citra penampung"));
    auto* hostRow = new QHBoxLayout();
    hostRow->addWidget(HostEdit, 1);
    hostRow->addWidget(HostBrowse);
    // Leaving the host row after typing rechecks the channel box, so a typed path is treated like
    // a browsed one.
    platform::ConnectGuarded(HostEdit, &QLineEdit::editingFinished, this, [this] { updateChannelBox(); });
    form->addRow(BuddyLabel(QStringLiteral("Citra &penampung"), HostEdit), hostRow);

    WatermarkEdit = new QLineEdit();
    WatermarkBrowse = Button(QStringLiteral("Br&owse"), this, [this] { browseWatermark(); });
    WatermarkBrowse->setAccessibleName(QStringLiteral("Pilih berkas watermark"));
    auto* watermarkRow = new QHBoxLayout();
    watermarkRow->addWidget(WatermarkEdit, 1);
    watermarkRow->addWidget(WatermarkBrowse);
    form->addRow(BuddyLabel(QStringLiteral("Berkas &watermark"), WatermarkEdit), watermarkRow);
    TextMemo = new QPlainTextEdit();
    TextMemo->setPlaceholderText(QStringLiteral("atau ketik teks watermark di sini"));
    TextMemo->setFixedHeight(48);
    TextMemo->setTabChangesFocus(true);
    form->addRow(BuddyLabel(QStringLiteral("&Teks watermark"), TextMemo), TextMemo);
    for (QWidget* boxWithText : {static_cast<QWidget*>(HostEdit), static_cast<QWidget*>(WatermarkEdit),
                                 static_cast<QWidget*>(TextMemo)}) {
        // These boxes refuse drops, so a drop on them is handled by the window's dropEvent.
        boxWithText->setAcceptDrops(false);
    }

    // Starts at 12; StartClick reads it as a whole number only for the DCT method.
    StrengthEdit = new QLineEdit(QStringLiteral("12"));
    form->addRow(BuddyLabel(QStringLiteral("Koe&fisien penguat"), StrengthEdit), StrengthEdit);
    PasswordEdit = new QLineEdit();
    WatermarkPasswordEdit = new QLineEdit();
    BlockPasswordEdit = new QLineEdit();
    for (QLineEdit* edit : {PasswordEdit, WatermarkPasswordEdit, BlockPasswordEdit}) {
        edit->setEchoMode(QLineEdit::Password);
    }
    form->addRow(BuddyLabel(QStringLiteral("Passwor&d"), PasswordEdit), PasswordEdit);
    form->addRow(BuddyLabel(QStringLiteral("Password wat&ermark"), WatermarkPasswordEdit), WatermarkPasswordEdit);
    form->addRow(BuddyLabel(QStringLiteral("Password b&lok"), BlockPasswordEdit), BlockPasswordEdit);

    BlockBox = new QComboBox();
    BlockBox->addItems({QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    // The shown text is the block size, read with toInt at the start, so index 1 gives 8.
    BlockBox->setCurrentIndex(1);
    form->addRow(BuddyLabel(QStringLiteral("&Ukuran blok"), BlockBox), BlockBox);
    ChannelBox = new QComboBox();
    ChannelBox->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
    // StartClick maps index 0, 1 and 2 to 'r', 'g' and 'b', and passes the letter even while the
    // box is disabled.
    ChannelBox->setCurrentIndex(2);
    form->addRow(BuddyLabel(QStringLiteral("Ka&nal (24 bit)"), ChannelBox), ChannelBox);
    // Shorter than in the encoding windows: the input column must fit a small screen.
    RepeatBox = new QCheckBox(QStringLiteral("Ulangi hingga kapasitas penuh"));
    RepeatBox->setToolTip(QStringLiteral("Ulangi watermark hingga kapasitas penuh"));
    RepeatBox->setAccessibleName(QStringLiteral("Ulangi watermark hingga kapasitas penuh"));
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
    top->addWidget(BuddyLabel(QStringLiteral("Pre&set"), PresetBox));
    top->addWidget(PresetBox);
    top->addSpacing(16);
    ThresholdBox = new QDoubleSpinBox();
    // Percent from 0 to 100 with two decimals, 5 by default; the value goes to the job unchanged
    // and into the chart title.
    ThresholdBox->setRange(0, 100);
    ThresholdBox->setDecimals(2);
    ThresholdBox->setValue(5);
    ThresholdBox->setToolTip(QStringLiteral("0 untuk mode ketat: satu bit salah pun dihitung gagal"));
    top->addWidget(BuddyLabel(QStringLiteral("Ambang &hilang (%)"), ThresholdBox));
    top->addWidget(ThresholdBox);
    top->addStretch(1);
    layout->addLayout(top);

    // One row per family in the order AttackFamilies gives; PresetChange and readPlan walk the
    // same list with a row counter, so rows and families must keep that order.
    AttackTable = new QTableWidget(static_cast<int>(AttackFamilies().size()), 2);
    AttackTable->setHorizontalHeaderLabels({QStringLiteral("Jenis serangan"), QStringLiteral("Kekuatan")});
    AttackTable->verticalHeader()->hide();
    AttackTable->horizontalHeader()->setSectionResizeMode(kFamilyColumn, QHeaderView::ResizeToContents);
    AttackTable->horizontalHeader()->setStretchLastSection(true);
    // One Tab stop: the arrows move between cells, Space ticks a family and
    // F2 or typing changes its strengths.
    AttackTable->setTabKeyNavigation(false);
    AttackTable->setSelectionMode(QAbstractItemView::SingleSelection);
    AttackTable->setWordWrap(false);
    int row = 0;
    for (const AttackFamily& family : AttackFamilies()) {
        auto* name =
            new QTableWidgetItem(Text(family.label) + QStringLiteral(" — ") + Text(family.parameter) +
                                 (family.unit.empty() ? QString() : QStringLiteral(" (") + Text(family.unit) + ')'));
        // The name cell can be ticked and selected but not edited; the strength cell keeps the
        // default flags, so it is editable.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        AttackTable->setItem(row, kFamilyColumn, name);
        AttackTable->setItem(row, kStrengthColumn, new QTableWidgetItem());
        ++row;
    }
    // Starts on the first family's name so Space can tick it at once.
    AttackTable->setCurrentCell(0, kFamilyColumn);
    layout->addWidget(BuddyLabel(QStringLiteral("&Jenis serangan dan kekuatannya"), AttackTable));
    layout->addWidget(AttackTable, 1);
    auto* hint = new QLabel(QStringLiteral("Spasi mencentang serangan; pisahkan beberapa kekuatan dengan titik koma (;)."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // Item views take no name from a buddy label.
    AttackTable->setAccessibleName(QStringLiteral("Jenis serangan dan kekuatannya"));
    AttackTable->setAccessibleDescription(hint->text());
    return box;
}

QWidget* TFUjiKetahanan::makeResults() {
    ResultTabs = new QTabWidget();
    auto* tablePage = new QSplitter(Qt::Vertical);
    ResultTable = new QTableWidget();
    // The results are read-only, and Tab leaves the table instead of moving between cells.
    ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultTable->setTabKeyNavigation(false);
    ResultTable->setAccessibleName(QStringLiteral("Hasil uji"));
    ResultTable->verticalHeader()->hide();
    SummaryMemo = new QPlainTextEdit();
    SummaryMemo->setReadOnly(true);
    tablePage->addWidget(ResultTable);
    tablePage->addWidget(SummaryMemo);
    // The table gets three parts of the page's height and the summary one.
    tablePage->setStretchFactor(0, 3);
    tablePage->setStretchFactor(1, 1);
    ResultTabs->addTab(tablePage, QStringLiteral("Tabel"));
    ChartArea = new QScrollArea();
    // The chart widget follows the area's size; when it is larger the area scrolls.
    ChartArea->setWidgetResizable(true);
    ResultTabs->addTab(ChartArea, QStringLiteral("Grafik"));
    return ResultTabs;
}

void TFUjiKetahanan::browseHost() {
    platform::OpenPictureDialog dialog(PictureFilters(), kImageFilterIndex);
    if (!dialog.execute()) return;
    // Only fills the row: the image is read when a test starts.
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
    // An empty row leaves the box disabled.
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
    // DCT uses the strength and one password; the adaptive method uses the watermark and block
    // passwords. Disabled boxes keep their text.
    const bool dct = MethodBox->currentIndex() == 0;
    StrengthEdit->setEnabled(dct);
    PasswordEdit->setEnabled(dct);
    WatermarkPasswordEdit->setEnabled(!dct);
    BlockPasswordEdit->setEnabled(!dct);
}

void TFUjiKetahanan::PresetChange() {
    // Index 0 is the standard preset, any other the full one.
    const Preset preset = PresetBox->currentIndex() == 0 ? Preset::Standar : Preset::Lengkap;
    int row = 0;
    for (const AttackFamily& family : AttackFamilies()) {
        const auto& strengths = preset == Preset::Standar ? family.standard : family.full;
        // A family with no strengths in the chosen preset is unticked but still shows the full
        // preset's strengths, so ticking it gives values to test.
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
        // The row is taken before the `continue`, so the counter also advances for unticked rows
        // and stays aligned with the families.
        const int r = row++;
        if (AttackTable->item(r, kFamilyColumn)->checkState() != Qt::Checked) continue;
        AttackPlan entry{&family, {}};
        // Empty parts are skipped and each item is trimmed and read in the user's locale. Example:
        // "1; ;0,5" in a comma-decimal locale gives 1 and 0.5.
        for (const QString& item : AttackTable->item(r, kStrengthColumn)->text().split(';', Qt::SkipEmptyParts)) {
            bool ok = false;
            const double value = locale.toDouble(item.trimmed(), &ok);
            if (!ok) {
                // One bad item ends the whole read; no plan is returned for the other families
                // either.
                throw ConversionError("'" + item.trimmed().toStdString() + "' bukan kekuatan yang sah untuk " +
                                      std::string(family.label));
            }
            try {
                CheckStrength(family, value);
            } catch (const RangeError& e) {
                // The command line's name of the family means nothing here.
                std::string text = e.what();
                const std::string id = " (" + std::string(family.id) + ")";
                // Only the first occurrence of " (id)" is erased, and the rest of the message is
                // thrown again as a RangeError.
                if (const auto at = text.find(id); at != std::string::npos) text.erase(at, id.size());
                throw RangeError(text);
            }
            entry.strengths.push_back(value);
        }
        // A ticked family whose strengths cell is empty or holds only separators is refused.
        if (entry.strengths.empty()) {
            throw ConversionError("Kekuatan untuk " + std::string(family.label) + " belum diisi");
        }
        plan.push_back(std::move(entry));
    }
    return plan;
}

void TFUjiKetahanan::StartClick() {
    // A start while a test runs is ignored, even when it comes from a key.
    if (running()) return;
    // One box names everything still missing.
    const bool dct = MethodBox->currentIndex() == 0;
    QStringList missing;
    // The host name is trimmed, but the typed watermark text is not, so a memo holding only spaces
    // counts as a watermark.
    if (HostEdit->text().trimmed().isEmpty()) missing << QStringLiteral("citra penampung");
    if (WatermarkEdit->text().trimmed().isEmpty() && TextMemo->toPlainText().isEmpty()) {
        missing << QStringLiteral("watermark");
    }
    if (dct && StrengthEdit->text().trimmed().isEmpty()) missing << QStringLiteral("koefisien penguat watermark");
    if (!dct && WatermarkPasswordEdit->text().isEmpty()) missing << QStringLiteral("password watermark");
    if (!dct && BlockPasswordEdit->text().isEmpty()) missing << QStringLiteral("password blok");
    if (!missing.isEmpty()) {
        // Example: with no host and no watermark the box reads "Anda belum mendefinisikan citra
        // penampung dan watermark".
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan ") + ListInWords(missing));
        return;
    }

    MethodSettings settings;
    settings.method = dct ? Method::Dct : Method::Adaptive;
    settings.block = BlockBox->currentText().toInt();
    // The box always holds one of three items with one selected, so the index is 0, 1 or 2 for
    // this lookup.
    settings.channel = "rgb"[ChannelBox->currentIndex()];
    settings.repeat.repeated = RepeatBox->isChecked();
    if (dct) {
        settings.dct.strength = platform::WholeNumber(StrengthEdit->text());
        settings.dct.password = PasswordToBytes(PasswordEdit->text().toStdString());
    } else {
        settings.adaptive.watermarkPassword = PasswordToBytes(WatermarkPasswordEdit->text().toStdString());
        settings.adaptive.blockPassword = PasswordToBytes(BlockPasswordEdit->text().toStdString());
    }
    RefuseWeakStrength(settings);
    // An empty plan here means no family is ticked, since a ticked family without strengths has
    // already thrown.
    const std::vector<AttackPlan> plan = readPlan();
    if (plan.empty()) {
        platform::ShowWarning(QStringLiteral("Pilih sedikitnya satu jenis serangan"));
        return;
    }

    // The window's own copies: the shared HostBitmap and WatermarkBits stay as they are.
    Raster host = LoadImage(platform::LocalPath(HostEdit->text().trimmed()));
    std::string bits;
    InfoWM info;
    const QString watermarkName = WatermarkEdit->text().trimmed();
    // A named watermark file takes precedence; the typed text is used only when the row is empty.
    if (!watermarkName.isEmpty()) {
        const std::string name = platform::LocalPath(watermarkName);
        WatermarkToBits(name, bits);
        ReadWatermarkInfo(name, info);
    } else {
        TypedTextToPayload(TextMemo->toPlainText().toStdString(), bits, info);
    }
    // No bits, as from a file that yields none, stops the start before the previous results are
    // cleared.
    if (bits.empty()) {
        platform::ShowError(QStringLiteral("Tidak berhasil membuka berkas watermark"));
        return;
    }
    // Example: "Metode DCT — citra penampung a.bmp — watermark teks yang diketik — ambang hilang 5
    // %".
    chartTitle_ = QStringLiteral("%1 — citra penampung %2 — watermark %3 — ambang hilang %4 %")
                      .arg(MethodBox->currentText(), QFileInfo(HostEdit->text().trimmed()).fileName(),
                           watermarkName.isEmpty() ? QStringLiteral("teks yang diketik")
                                                   : QFileInfo(watermarkName).fileName(),
                           platform::GeneralNumberText(ThresholdBox->value()));

    RobustnessOptions options;
    options.plan = plan;
    options.thresholdPercent = ThresholdBox->value();
    options.unit = PayloadUnitOf(info);
    // The previous report and results go before the job starts; setRunning(true) then keeps the
    // saves disabled.
    report_.reset();
    ResultTable->clearContents();
    ResultTable->setRowCount(0);
    SummaryMemo->clear();
    // takeWidget hands the old chart widget back to the caller, so deleting it frees it; before
    // the first test it returns null, which delete ignores.
    delete ChartArea->takeWidget();
    // The embedding gives no steps: the bar moves without a figure until the
    // first attacks are counted.
    Progress->setRange(0, 0);
    StatusLabel->setText(kEmbedding);
    // The host and bits are moved into the job; its two callbacks lead back to onProgress and
    // onFinished.
    job_ = std::make_unique<RobustnessJob>(
        this, std::move(host), std::move(bits), settings, std::move(options),
        [this](int done, int total) { onProgress(done, total); },
        [this](std::shared_ptr<RobustnessReport> report, std::exception_ptr error) { onFinished(report, error); });
    setRunning(true);
}

void TFUjiKetahanan::onProgress(int done, int total) {
    // Each call sets the range, so the busy bar becomes a counted one at the first progress
    // report.
    Progress->setRange(0, total);
    Progress->setValue(done);
    if (job_ && job_->cancelled()) return;  // "Membatalkan..." stays until the end
    StatusLabel->setText(kTesting.arg(done).arg(total));
}

void TFUjiKetahanan::onFinished(std::shared_ptr<RobustnessReport> report, std::exception_ptr error) {
    // The job is released and the report taken before setRunning, which reads report_ for the bar
    // and both save buttons.
    job_.reset();
    report_ = std::move(report);
    setRunning(false);
    // On an error the results stay cleared; the saves are enabled only if the job still passed a
    // report.
    if (error) {
        StatusLabel->setText(QStringLiteral("Uji gagal"));
        platform::ShowExceptionBox(error);
        return;
    }
    FillRobustnessTable(ResultTable, *report_);
    SummaryMemo->setPlainText(RobustnessSummary(*report_));
    ChartArea->setWidget(MakeRobustnessCharts(*report_, chartTitle_, ChartArea));
    // A cancelled test's report is filled in like a finished one; only the status text differs.
    StatusLabel->setText(report_->cancelled ? QStringLiteral("Uji dibatalkan") : QStringLiteral("Uji selesai"));
}

void TFUjiKetahanan::setRunning(bool running) {
    if (!running) {
        Progress->setRange(0, 1);
        // The bar is full only for a report that was not cancelled; it is empty before any test,
        // after a cancel and after an error with no report.
        Progress->setValue(report_ && !report_->cancelled ? 1 : 0);
    }
    StartButton->setEnabled(!running);
    CancelButton->setEnabled(running);
    SaveCsvButton->setEnabled(!running && report_ != nullptr);
    SaveImageButton->setEnabled(!running && report_ != nullptr);
}

void TFUjiKetahanan::CancelClick() {
    // Without a job nothing happens, so BackClick can call this unconditionally.
    if (!job_) return;
    job_->cancel();
    // onProgress leaves this text in place until onFinished replaces it.
    StatusLabel->setText(kCancelling);
}

void TFUjiKetahanan::SaveCsvClick() {
    // With no report there is nothing to save.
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
    // The PNG is encoded into memory first, so the file is written only after the grab and the
    // encoding succeed.
    buffer.open(QIODevice::WriteOnly);
    // grab renders the whole chart widget, not only the part visible in the scroll area.
    if (!ChartArea->widget()->grab().save(&buffer, "PNG")) throw IoError("Grafik tidak dapat dibuat sebagai PNG");
    posix::WriteFileAtomically(
        dialog.fileName().toStdString(),
        {std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size()))});
    platform::ShowInformation(QStringLiteral("Grafik telah disimpan dengan nama : ") + dialog.fileName());
}

void TFUjiKetahanan::BackClick() {
    // Any running job is asked to stop before the window leaves for the main menu.
    CancelClick();
    navigation::MoveTo(this, navigation::Screen::MainMenu);
}

void TFUjiKetahanan::keyPressEvent(QKeyEvent* event) {
    // Escape is "Batal" during a test and "Kembali ke Menu Utama" otherwise.
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    platform::RunGuarded([this] { running() ? CancelClick() : BackClick(); });
}

// A file dropped on the watermark's rows is the watermark, anywhere else the
// host image, as if chosen with the row's "Browse".
std::optional<TFUjiKetahanan::Drop> TFUjiKetahanan::dropAt(const QMimeData* data, QPoint position) const {
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    const QString path = urls.front().toLocalFile();
    const std::string local = platform::LocalPath(path);
    QWidget* target = childAt(position);
    bool onWatermarkRows = false;
    for (QWidget* row : {static_cast<QWidget*>(WatermarkEdit), static_cast<QWidget*>(WatermarkBrowse),
                         static_cast<QWidget*>(TextMemo)}) {
        // Children count as well, such as the memo's viewport.
        if (target && (target == row || row->isAncestorOf(target))) onWatermarkRows = true;
    }
    if (onWatermarkRows) {
        if (IsTeks(local) || IsCitra(local)) return Drop{path, true};
        return std::nullopt;
    }
    return Drop{path, false};
}

void TFUjiKetahanan::dragEnterEvent(QDragEnterEvent* event) {
    // Entry is accepted for any URLs; dragMoveEvent decides by position.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFUjiKetahanan::dragMoveEvent(QDragMoveEvent* event) {
    if (dropAt(event->mimeData(), event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TFUjiKetahanan::dropEvent(QDropEvent* event) {
    const std::optional<Drop> drop = dropAt(event->mimeData(), event->position().toPoint());
    if (!drop) return;
    event->acceptProposedAction();
    platform::RunGuarded([this, &drop] {
        if (drop->watermark) {
            // Unlike the template's windows, a drop only fills the row; the file is read when a
            // test starts.
            platform::EnterFolderOf(platform::FileDialogKind::Open, drop->path);
            WatermarkEdit->setText(drop->path);
        } else {
            platform::EnterFolderOf(platform::FileDialogKind::OpenPicture, drop->path);
            HostEdit->setText(drop->path);
            // A host dropped on the window rechecks the channel box, as Browse does.
            updateChannelBox();
        }
    });
}

void TFUjiKetahanan::closeEvent(QCloseEvent* event) {
    // The close is refused; BackClick stops any test and leaves for the main menu.
    event->ignore();
    platform::RunGuarded([this] { BackClick(); });
}

}  // namespace lumora
