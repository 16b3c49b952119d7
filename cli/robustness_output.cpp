/*
 * Renders a robustness report in two forms. One is a text table with a per-family summary; the
 * other is a compact JSON object holding the run's settings, one object per row and one per
 * family. Both forms apply the same pass rules, lost percentages and detection, with detection
 * shown only for extractable rows. Padding counts UTF-8 characters rather than bytes, so labels
 * and symbols such as ∞ and ≤ line up in a terminal.
 */
#include "cli/robustness_output.h"

#include <cmath>

#include "attacks/report_csv.h"
#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "metrics/detection_statistics.h"

namespace lumora::cli {

namespace {

// Characters as a terminal counts them: UTF-8 continuation bytes take no room.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    // Each byte that is not a continuation byte (10xxxxxx) starts a character; "∞" is the three
    // bytes E2 88 9E and counts as one.
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    // Text already at or past the width is returned whole, never cut, so a wide cell pushes the
    // later columns of its line to the right.
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

std::string Decibels(const std::optional<double>& psnr) {
    if (!psnr) return "-";
    // An infinite PSNR is shown as the infinity sign instead of the text FormatReal would give.
    return std::isinf(*psnr) ? "\u221e" : FormatReal(*psnr);
}

// The channel is named only for a 24-bit host: an 8-bit one has a single plane.
std::string MethodLine(const RunDescription& run, const Raster& marked) {
    const MethodSettings& s = run.settings;
    std::string line = "Metode " + std::string(MethodName(s.method)) + ", blok " + std::to_string(s.block);
    // A strength is listed only for the DCT method, since only dct settings carry one here.
    if (s.method == Method::Dct) line += ", kekuatan " + std::to_string(s.dct.strength);
    if (s.repeat.repeated) {
        // A count of 0 stands for fill, so it is worded as repeating up to the full capacity.
        line += s.repeat.copies > 0 ? ", diulang " + std::to_string(s.repeat.copies) + " salinan"
                                    : std::string(", diulang hingga kapasitas penuh");
    }
    // Any format other than 24-bit reports its bit depth and leaves out the channel.
    if (marked.pixelFormat() != PixelFormat::Bit24) {
        return line + " (citra " + std::to_string(marked.bitsPerPixel()) + " bit)";
    }
    return line + ", kanal " + ChannelName(s.channel) + " (citra 24 bit)";
}

std::string Strength(const AttackFamily& family, double strength) {
    // Joins the family's parameter name, the formatted strength and its unit, with no space before
    // the unit.
    return std::string(family.parameter) + " " + FormatStrength(strength) + std::string(family.unit);
}

// A measured value of the report: none is null, an infinite PSNR (identical
// images) the string "inf".
void AddMeasure(JsonObject& json, std::string_view key, const std::optional<double>& value) {
    if (!value) {
        json.addNull(key);
    } else if (std::isinf(*value)) {
        // JSON has no infinity, so it becomes the string "inf"; finite values go through
        // addRoundTripReal.
        json.add(key, "inf");
    } else {
        json.addRoundTripReal(key, *value);
    }
}

void AddCount(JsonObject& json, std::string_view key, bool known, long long count) {
    if (known) {
        // An unknown count is written as null, so it cannot be mistaken for a measured zero.
        json.add(key, count);
    } else {
        json.addNull(key);
    }
}

std::string DetectedText(const std::optional<Detection>& detection) {
    if (!detection) return "-";
    // "ya" means detected and "tidak" means not detected; no detection at all prints a dash.
    return detection->detected ? "ya" : "tidak";
}

std::string LostText(const std::optional<double>& lostPercent) { return lostPercent ? FormatReal(*lostPercent) : "-"; }

// Whether the mark was detected and its false-alarm probability, a JSON
// number also far below what a double holds; both null when nothing was read.
void AddDetection(JsonObject& json, const std::optional<Detection>& detection) {
    if (!detection) {
        json.addNull("detected").addNull("false_alarm_probability");
        return;
    }
    json.addBool("detected", detection->detected)
        .addNumberText("false_alarm_probability", ProbabilityText(detection->log10FalseAlarm));
}

}  // namespace

std::string SummaryText(const FamilySummary& summary, double thresholdPercent) {
    // A threshold of 5 gives "hilang ≤ " followed by FormatReal(5) and " %".
    const std::string bound = "hilang \u2264 " + FormatReal(thresholdPercent) + " %";
    std::string text;
    // No passing strength at all means the family fails from its lightest strength.
    if (!summary.strongestPassing) {
        text = "gagal sejak kekuatan teringan (" + bound + ")";
    } else {
        const std::string reach = Strength(*summary.family, *summary.strongestPassing);
        // allPass separates passing every tested strength from passing only up to the strength
        // named.
        text = summary.allPass ? "tahan pada semua kekuatan yang diuji, sampai " + reach + " (" + bound + ")"
                               : "tahan sampai " + reach + " (" + bound + ")";
    }
    if (!summary.strongestDetected) {
        text += "; tidak terdeteksi sejak kekuatan teringan";
    } else {
        const std::string reach = Strength(*summary.family, *summary.strongestDetected);
        // The detection clause follows the same pattern as the pass clause and is joined with a
        // semicolon.
        text += summary.allDetected ? "; terdeteksi pada semua kekuatan yang diuji, sampai " + reach
                                    : "; terdeteksi sampai " + reach;
    }
    // For a family marked aligned, the text is prefixed to say extraction fails without alignment,
    // and the clauses that follow then describe the aligned result.
    if (summary.aligned) return "tanpa penyelarasan tidak dapat diekstrak; dengan penyelarasan " + text;
    return text;
}

void PrintRobustnessTable(const RobustnessReport& report, const RunDescription& run, std::ostream& out) {
    out << "Uji ketahanan " << run.host << "\n"
        << MethodLine(run, report.marked) << "\n"
        << "Bit watermark: " << run.payloadBits << "; PSNR citra berwatermark: " << Decibels(report.embedPsnr)
        << " dB\n"
        << "Waktu: " << run.elapsedMs << " milisekon dengan " << run.threads << " utas\n\n";

    // The column starts at the header's width. A row with an aligned outcome contributes only its
    // AlignedLabel, and PadRight never cuts a longer label.
    std::size_t labelWidth = DisplayWidth("Serangan");
    for (const AttackOutcome& row : report.rows) {
        labelWidth = std::max(labelWidth, DisplayWidth(row.aligned ? AlignedLabel(row) : AttackLabel(row)));
    }
    out << PadRight("Serangan", labelWidth) << "  " << PadLeft("PSNR (dB)", 10) << "  " << PadLeft("Galat (%)", 10)
        << "  " << PadLeft("Bit salah", 12) << "  " << PadLeft("Terhapus", 9) << "  " << PadLeft("Hilang (%)", 10) << "  " << PadLeft("Terdeteksi", 10)
        << "  Keterangan\n";
    for (const AttackOutcome& row : report.rows) {
        // Wrong bits count only the bits actually read: 12 errors among 1024 bits with 24 erased
        // show as 12/1000.
        const std::string wrong =
            row.bitErrorPercent ? std::to_string(row.errors) + "/" + std::to_string(row.bits - row.erased) : "-";
        std::string remark = RowRemark(row);
        // An empty remark falls back to the pass verdict against the report's threshold.
        if (remark.empty()) remark = Passes(row, report.thresholdPercent) ? "lolos" : "gagal";
        out << PadRight(AttackLabel(row), labelWidth) << "  " << PadLeft(Decibels(row.psnr), 10) << "  "
            << PadLeft(row.bitErrorPercent ? FormatReal(*row.bitErrorPercent) : "-", 10) << "  " << PadLeft(wrong, 12)
            << "  " << PadLeft(std::to_string(row.erased), 9) << "  " << PadLeft(LostText(LostPercent(row)), 10)
            << "  " << PadLeft(DetectedText(row.extractable ? row.detection : std::nullopt), 10) << "  " << remark
            << "\n";
        if (!row.aligned) continue;
        const AlignedOutcome& aligned = *row.aligned;
        const bool read = aligned.bitErrorPercent.has_value();
        std::string alignedRemark = AlignedRemark(row);
        if (alignedRemark.empty()) alignedRemark = PassesAligned(row, report.thresholdPercent) ? "lolos" : "gagal";
        // The aligned line has no PSNR of its own; it takes the bit count from the row and the
        // erasures from the aligned outcome.
        out << PadRight(AlignedLabel(row), labelWidth) << "  " << PadLeft("-", 10) << "  "
            << PadLeft(read ? FormatReal(*aligned.bitErrorPercent) : "-", 10) << "  "
            << PadLeft(read ? std::to_string(aligned.errors) + "/" + std::to_string(row.bits - aligned.erased) : "-",
                       12)
            << "  " << PadLeft(std::to_string(aligned.erased), 9) << "  "
            << PadLeft(LostText(LostPercentAligned(row)), 10) << "  " << PadLeft(DetectedText(aligned.detection), 10)
            << "  " << alignedRemark << "\n";
    }

    // A cancelled run ends with a note instead of the per-family summaries.
    if (report.cancelled) {
        out << "\nUji dibatalkan; baris yang belum selesai tidak berisi angka.\n";
        return;
    }
    out << "\nRingkasan per jenis serangan:\n";
    std::size_t familyWidth = 0;
    // The family column is as wide as the widest family label, counted in characters.
    for (const FamilySummary& s : report.summaries)
        familyWidth = std::max(familyWidth, DisplayWidth(std::string(s.family->label)));
    for (const FamilySummary& s : report.summaries) {
        out << "  " << PadRight(std::string(s.family->label), familyWidth) << "  "
            << SummaryText(s, report.thresholdPercent) << "\n";
    }
}

void PrintRobustnessJson(const RobustnessReport& report, const RunDescription& run, std::ostream& out) {
    constexpr JsonLayout compact = JsonLayout::Compact;
    JsonObject json(compact);
    json.add("method", MethodName(run.settings.method))
        .add("host", run.host)
        .add("block", run.settings.block)
        .add("channel", ChannelName(run.settings.channel));
    // As in the table, a strength is added only for the DCT method.
    if (run.settings.method == Method::Dct) json.add("strength", run.settings.dct.strength);
    // Named only for the repeated layout, so a single-copy report reads as it always has.
    if (run.settings.repeat.repeated) {
        if (run.settings.repeat.copies > 0) {
            json.add("repeat", run.settings.repeat.copies);
        } else {
            json.add("repeat", "fill");
        }
    }
    // payloadBits is cast so that it goes to the JSON as a signed integer.
    json.add("payload_bits", static_cast<long long>(run.payloadBits));
    AddMeasure(json, "embed_psnr", report.embedPsnr);
    json.addRoundTripReal("threshold_percent", report.thresholdPercent)
        .add("threads", run.threads)
        .add("elapsed_ms", run.elapsedMs)
        .addBool("cancelled", report.cancelled);
    std::vector<JsonObject> rows;
    for (const AttackOutcome& row : report.rows) {
        JsonObject item(compact);
        // The row without a family is named "tanpa" and has a null strength.
        item.add("attack", row.family ? std::string(row.family->id) : "tanpa");
        if (row.family) {
            item.addRoundTripReal("strength", row.strength);
        } else {
            item.addNull("strength");
        }
        item.add("label", AttackLabel(row))
            .addBool("done", row.done)
            .addBool("extractable", row.extractable);
        AddMeasure(item, "psnr", row.psnr);
        item.add("bits", row.bits).add("erased_bits", row.erased);
        AddCount(item, "wrong_bits", row.bitErrorPercent.has_value(), row.errors);
        AddMeasure(item, "bit_error_percent", row.bitErrorPercent);
        item.addBool("passes", Passes(row, report.thresholdPercent));
        // As in the table, detection is null for rows that were not extractable.
        const std::optional<Detection> detection = row.extractable ? row.detection : std::nullopt;
        AddDetection(item, detection);
        AddMeasure(item, "lost_percent", LostPercent(row));
        // Rows without an aligned outcome still carry the key, set to null, so every row has the
        // same fields.
        if (row.aligned) {
            const AlignedOutcome& a = *row.aligned;
            JsonObject aligned(compact);
            aligned.add("verdict", a.verdict)
                .add("message", a.message)
                .addRoundTripReal("coverage_percent", a.coveragePercent)
                .add("erased_bits", a.erased);
            AddCount(aligned, "wrong_bits", a.bitErrorPercent.has_value(), a.errors);
            AddMeasure(aligned, "bit_error_percent", a.bitErrorPercent);
            aligned.addBool("passes", PassesAligned(row, report.thresholdPercent));
            AddDetection(aligned, a.detection);
            AddMeasure(aligned, "lost_percent", LostPercentAligned(row));
            item.addObject("aligned", aligned);
        } else {
            item.addNull("aligned");
        }
        rows.push_back(std::move(item));
    }
    json.addObjectArray("rows", rows);
    std::vector<JsonObject> summaries;
    for (const FamilySummary& s : report.summaries) {
        JsonObject item(compact);
        item.add("attack", std::string(s.family->id))
            .add("label", std::string(s.family->label))
            .addBool("extractable", s.extractable)
            .addBool("aligned", s.aligned);
        // Measured strengths go through AddMeasure, so a family with no passing or detected
        // strength gets null.
        AddMeasure(item, "strongest_passing", s.strongestPassing);
        item.addBool("all_pass", s.allPass);
        AddMeasure(item, "strongest_detected", s.strongestDetected);
        item.addBool("all_detected", s.allDetected);
        summaries.push_back(std::move(item));
    }
    json.addObjectArray("summaries", summaries);
    // The whole report is written as one compact line followed by a newline.
    out << json.str() << "\n";
}

}  // namespace lumora::cli
