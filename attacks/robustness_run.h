// The robustness run shared by lumora-cli and the "Uji Ketahanan" window:
// embed the watermark once, apply every planned attack to the watermarked
// image, extract from each attacked image, and report for each the PSNR
// against the watermarked image, the share of watermark bits that came
// back wrong, whether the watermark is still detected (pipeline/detection.h)
// and the share of the payload lost (wrong or erased). A row passes when the
// watermark is detected and the share lost is within the threshold.
//
// The attacks are spread over worker threads, the longest first (the
// family's `cost`); every row has its fixed place in the report and every
// random draw comes from the row's own seed, so the report is the same
// whatever the number of threads or the order in which rows finish. The progress callback is
// called on the calling thread only, after each finished attack and at least
// every 50 ms while attacks run; returning false cancels the run: no new
// attack starts, the running ones finish, and the report comes back with
// `cancelled` set and only the finished rows filled in, and always the
// untouched one.
//
// A raw geometric attack (the picture's size or position changed) is read
// twice: as it is (refused when the size changed) and after aligning it to the
// host (the decoding sequence with the registration aligner), reported in the row's `aligned`.
//
// The host, bits and settings are the caller's and are only read; the run
// works on its own rasters and never touches the state the method windows
// share: no HostBitmap, no process-wide BlockSize or keyed generator (see
// robustness_run.cpp), so windows may encode and decode while it runs (unless
// `serialOpenCv` is asked for, which changes OpenCV's process-wide thread
// count for the run). Refusals of the encoding (Refusal) and invalid
// strengths (RangeError) are thrown before any attack runs; an error inside an
// attack stops the run and is thrown on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attacks/attack_table.h"
#include "core/raster.h"
#include "pipeline/detection.h"
#include "pipeline/method_settings.h"

namespace lumora {

struct RobustnessOptions {
    std::vector<AttackPlan> plan;
    double thresholdPercent = 5;  // a row passes when its share lost ("hilang") is at most this
    PayloadUnit unit = PayloadUnit::Bit;  // of the payload, for the detection verdict (PayloadUnitOf)
    std::uint64_t seed = 1;       // of the randomised attacks
    int threads = 0;              // 0: one per processor
    bool keepImages = false;      // keep each attacked image in its row
    // Switch OpenCV's own thread pool off for the run (attacks/serial_opencv.h):
    // only where no other thread of the process uses OpenCV meanwhile.
    bool serialOpenCv = false;
};

// A raw geometric row read again after aligning the attacked image to the
// host (align/): scale, turn and position found and undone, the parts the
// attacked image no longer shows counted as erasures.
struct AlignedOutcome {
    std::string verdict;         // "yakin", "meragukan" or "gagal"; only "yakin" is read
    std::string message;         // why nothing was read, when not "yakin"
    double coveragePercent = 0;  // of the host's frame
    std::int32_t erased = 0;
    std::int32_t errors = 0;
    std::optional<double> bitErrorPercent;  // over the bits not erased; none when nothing was read
    std::optional<Detection> detection;     // when read
};

struct AttackOutcome {
    const AttackFamily* family = nullptr;  // nullptr: the watermarked image untouched
    double strength = 0;
    bool done = false;           // false only in a cancelled run
    bool extractable = true;     // false for raw geometric attacks
    std::optional<double> psnr;  // attacked against watermarked, +inf when identical; none for raw
    std::int32_t bits = 0;       // payload bits
    std::int32_t erased = 0;     // bits whose block lost pixels (crop): known erasures, not errors
    std::int32_t errors = 0;     // wrong bits among the others
    // Percentage of wrong bits among those not erased, rounded to hundredths;
    // none when nothing could be read.
    std::optional<double> bitErrorPercent;
    std::optional<Detection> detection;  // when read
    std::string extracted;  // the bits read, in payload order (erased ones as read)
    Raster attacked;        // when keepImages
    // Raw geometric rows only: the same image read after alignment. The fields
    // above stay the reading without it: refused (not extractable) when the
    // size changed, else the image read as it is.
    std::optional<AlignedOutcome> aligned;
};

struct FamilySummary {
    const AttackFamily* family = nullptr;
    bool extractable = true;
    bool aligned = false;  // a raw family: the figures below are those read after alignment
    // The harshest strength up to which every row of the family passes, in
    // order of severity; none when the mildest already fails.
    std::optional<double> strongestPassing;
    bool allPass = false;
    // The same for "the watermark is still detected", whatever the share lost.
    std::optional<double> strongestDetected;
    bool allDetected = false;
};

struct RobustnessReport {
    Raster marked;
    double embedPsnr = 0;  // watermarked against host
    double thresholdPercent = 5;
    // rows[0] is the untouched watermarked image, then the plan in order.
    std::vector<AttackOutcome> rows;
    std::vector<FamilySummary> summaries;  // one per planned family, in plan order; none when cancelled
    bool cancelled = false;
};

// false: stop the run.
using RobustnessProgress = std::function<bool(int done, int total)>;

RobustnessReport RunRobustness(const Raster& host, std::string_view bits, const MethodSettings& settings,
                               const RobustnessOptions& options, const RobustnessProgress& progress = {});

// One summary per planned family; `rows` as in a report (rows[0] untouched,
// then the plan in order). A family is judged over all its rows in order of
// severity (attacks/family_rows.h).
std::vector<FamilySummary> SummariseFamilies(const std::vector<AttackOutcome>& rows,
                                             const std::vector<AttackPlan>& plan, double thresholdPercent);

// Whether a finished row counts as surviving the attack: the watermark is
// detected and its share lost is at most the threshold.
bool Passes(const AttackOutcome& row, double thresholdPercent);

// Whether a raw row, read after alignment, counts as surviving the attack.
bool PassesAligned(const AttackOutcome& row, double thresholdPercent);

// Whether the watermark is detected in the row as read (as it is, or after
// alignment).
bool Detected(const AttackOutcome& row);
bool DetectedAligned(const AttackOutcome& row);

// The share of the payload bits that did not come back ("hilang"): wrong
// plus erased, of all payload bits, in percent rounded to hundredths; none
// when the row was not read (cancelled, refused, or not aligned).
std::optional<double> LostPercent(const AttackOutcome& row);
std::optional<double> LostPercentAligned(const AttackOutcome& row);

// "JPEG 50", "Rotasi dan kembali 5°", "Tanpa serangan".
std::string AttackLabel(const AttackOutcome& row);

// The label of a raw row's reading after alignment: "..., disejajarkan".
std::string AlignedLabel(const AttackOutcome& row);

}  // namespace lumora
