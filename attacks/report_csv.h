// The robustness report as CSV: one line per row of the report, a header
// line first, "," between fields, "." in numbers, texts quoted where needed.
// Columns: serangan (command-line name, "tanpa" for the untouched image),
// kekuatan, label, psnr_db ("inf" when identical), bit, bit_terhapus,
// bit_salah, galat_persen (empty when nothing could be read), lolos (1/0),
// keterangan (why a row has no figures), disejajarkan (1 on the line of a raw
// geometric row read after alignment, which follows the row's own line),
// terdeteksi (1/0), peluang_alarm_palsu (a JSON-valid number) and
// hilang_persen (wrong plus erased of all bits), these three empty when
// nothing was read. lolos is 1 when the watermark is detected and hilang_persen
// is within the threshold.
#pragma once

#include <string>

#include "attacks/robustness_run.h"

namespace lumora {

std::string ReportCsv(const RobustnessReport& report);

// Number text shared by the reports: up to 15 significant digits, "." as
// separator, "inf" for +infinity.
std::string ReportNumber(double value);

// The detection columns of a reading: "1,3e-19,0" or ",," when nothing was read.
std::string DetectionFields(const std::optional<Detection>& detection, const std::optional<double>& lostPercent);

// Why a row has no bit error figure, or an empty string when it has one.
std::string RowRemark(const AttackOutcome& row);

// The same for a raw row's reading after alignment (row.aligned).
std::string AlignedRemark(const AttackOutcome& row);

}  // namespace lumora
