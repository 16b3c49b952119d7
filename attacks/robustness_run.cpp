#include "attacks/robustness_run.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

#include "align/align.h"
#include "attacks/family_rows.h"
#include "attacks/serial_opencv.h"
#include "core/errors.h"
#include "metrics/metrics.h"
#include "metrics/rounding.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"

namespace lumora {

namespace {

// How the run stays off the method windows' shared state: the host, bits and
// settings are the caller's and only read, the watermarked and attacked
// images are rasters of the run's own, nothing here names HostBitmap or the
// other window globals, and the encoding and extraction are the entry points
// that take the block size from the settings and draw from a generator state
// of their own (the decoding sequence's default), so no process-wide BlockSize
// or keyed generator is read or written and the workers need no lock.
Raster Encode(const Raster& host, std::string_view bits, const MethodSettings& settings) {
    std::uint32_t generator = 0;
    return EncodeWatermark(host, bits, settings, generator);
}

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A row's seed depends on the run's seed, the family and the strength only,
// not on the row's place or the thread that runs it.
std::uint64_t RowSeed(std::uint64_t seed, const AttackFamily& family, double strength) {
    std::uint64_t h = Mix(seed);
    for (const char c : family.id) h = Mix(h ^ static_cast<unsigned char>(c));
    return Mix(h ^ std::bit_cast<std::uint64_t>(strength));
}

struct RunInputs {
    const Raster& host;
    const Raster& marked;
    std::string_view bits;
    const MethodSettings& settings;
    const RobustnessOptions& options;
};

// The run embedded the layout itself: it reads that one, with the copies it wrote.
void ReadTheLayoutEmbedded(const MethodSettings& settings, DecodeOptions& options) {
    options.layout = settings.repeat.repeated ? LayoutRead::Repeated : LayoutRead::Single;
    options.copies = settings.repeat.copies;
}

void Measure(AttackOutcome& row, const Raster& attacked, const LostPixels& lost, const RunInputs& in) {
    row.bits = static_cast<std::int32_t>(in.bits.size());
    row.psnr = psnr(attacked, in.marked);
    DecodeOptions options;
    options.lost = lost;
    options.completeness = Completeness::Literal;
    options.unit = in.options.unit;
    ReadTheLayoutEmbedded(in.settings, options);
    Decoded decoded = Decode(attacked, in.host, in.bits, in.settings, options);
    BitReadout& read = decoded.readout;
    row.erased = static_cast<std::int32_t>(read.erasedBits);
    row.errors = static_cast<std::int32_t>(read.wrongBits);
    row.bitErrorPercent = read.bitErrorPercent;
    row.detection = decoded.detection;
    row.extracted = std::move(read.read);
}

// The attacked image aligned to the host and read again. The alignment is
// thread-safe (the decoding draws from a generator of its own); a picture it
// cannot handle is reported like a failed alignment rather than ending the run.
AlignedOutcome MeasureAligned(const Raster& attacked, const RunInputs& in) {
    static const align::RegistrationAligner aligner;
    AlignedOutcome outcome;
    DecodeOptions options;
    options.align = align::AlignMode::On;
    options.aligner = &aligner;
    options.completeness = Completeness::Literal;
    options.unit = in.options.unit;
    ReadTheLayoutEmbedded(in.settings, options);
    Decoded read;
    try {
        read = Decode(attacked, in.host, in.bits, in.settings, options);
    } catch (const LumoraError& error) {
        outcome.verdict = align::VerdictName(align::Verdict::Failed);
        outcome.message = error.what();
        return outcome;
    }
    if (read.alignment) {
        outcome.verdict = align::VerdictName(read.alignment->verdict);
        outcome.message = read.alignment->message;
        outcome.coveragePercent = read.alignment->coveragePercent;
    }
    if (!read.extracted) return outcome;
    outcome.erased = static_cast<std::int32_t>(read.readout.erasedBits);
    outcome.errors = static_cast<std::int32_t>(read.readout.wrongBits);
    outcome.bitErrorPercent = read.readout.bitErrorPercent;
    outcome.detection = read.detection;
    return outcome;
}

bool SameFrame(const Raster& a, const Raster& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixelFormat() == b.pixelFormat();
}

// `scratch`: the worker's last attacked picture, whose memory the next attack
// may take over when the images are not kept.
void RunRow(AttackOutcome& row, const RunInputs& in, Raster& scratch) {
    if (row.family == nullptr) {
        Measure(row, in.marked, LostPixels(), in);
        if (in.options.keepImages) row.attacked = in.marked;
        row.done = true;
        return;
    }
    AttackedImage attacked = ApplyAttack(*row.family, in.marked, row.strength,
                                         RowSeed(in.options.seed, *row.family, row.strength), std::move(scratch));
    if (!row.family->raw) {
        Measure(row, attacked.image, attacked.lost, in);
    } else {
        // Without alignment the extraction refuses another size; one that kept
        // the size (a turn by 0°) is read as it is.
        if (SameFrame(attacked.image, in.marked)) {
            Measure(row, attacked.image, LostPixels(), in);
        } else {
            row.extractable = false;
            row.bits = static_cast<std::int32_t>(in.bits.size());
        }
        row.aligned = MeasureAligned(attacked.image, in);
    }
    if (in.options.keepImages) {
        row.attacked = std::move(attacked.image);
    } else {
        scratch = std::move(attacked.image);
    }
    row.done = true;
}

// The order in which the workers take the rows: the longest first, so that
// they finish together instead of one of them starting a long attack when the
// others are out of work. The untouched row, a reading only, comes last.
std::vector<std::size_t> LongestFirst(const std::vector<AttackOutcome>& rows) {
    const auto cost = [&](std::size_t i) { return rows[i].family != nullptr ? rows[i].family->cost : 0.0; };
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    return order;
}

// Wrong plus erased bits, of all `bits`; a reading that compared no bit lost them all.
std::optional<double> Lost(const std::optional<double>& bitErrorPercent, std::int32_t errors, std::int32_t erased,
                           std::int32_t bits) {
    if (bits <= 0) return std::nullopt;
    if (!bitErrorPercent) return 100.0;
    return RoundToHundredths(100.0 * (errors + erased) / bits);
}

int ThreadCount(int requested, std::size_t work) {
    int threads = requested > 0 ? requested : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, std::min(threads, static_cast<int>(work)));
}

}  // namespace

bool Detected(const AttackOutcome& row) {
    return row.done && row.extractable && row.detection && row.detection->detected;
}

bool DetectedAligned(const AttackOutcome& row) {
    return row.done && row.aligned && row.aligned->detection && row.aligned->detection->detected;
}

std::optional<double> LostPercent(const AttackOutcome& row) {
    if (!row.done || !row.extractable) return std::nullopt;
    return Lost(row.bitErrorPercent, row.errors, row.erased, row.bits);
}

std::optional<double> LostPercentAligned(const AttackOutcome& row) {
    if (!row.done || !row.aligned || !row.aligned->detection) return std::nullopt;
    const AlignedOutcome& a = *row.aligned;
    return Lost(a.bitErrorPercent, a.errors, a.erased, row.bits);
}

bool Passes(const AttackOutcome& row, double thresholdPercent) {
    const std::optional<double> lost = LostPercent(row);
    return Detected(row) && lost && *lost <= thresholdPercent;
}

bool PassesAligned(const AttackOutcome& row, double thresholdPercent) {
    const std::optional<double> lost = LostPercentAligned(row);
    return DetectedAligned(row) && lost && *lost <= thresholdPercent;
}

std::string AttackLabel(const AttackOutcome& row) {
    if (row.family == nullptr) return "Tanpa serangan";
    return std::string(row.family->label) + " (" + std::string(row.family->parameter) + " " +
           FormatStrength(row.strength) + std::string(row.family->unit) + ")";
}

std::string AlignedLabel(const AttackOutcome& row) { return AttackLabel(row) + ", disejajarkan"; }

std::vector<FamilySummary> SummariseFamilies(const std::vector<AttackOutcome>& rows,
                                             const std::vector<AttackPlan>& plan, double thresholdPercent) {
    const std::vector<FamilyRows> families = RowsByFamily(rows, RawFamilies::Included);
    const std::vector<const AttackOutcome*> noRows;  // a family planned without strengths
    std::vector<FamilySummary> summaries;
    for (const AttackPlan& entry : plan) {
        FamilySummary summary;
        summary.family = entry.family;
        summary.extractable = !entry.family->raw;
        const auto group = std::find_if(families.begin(), families.end(),
                                        [&](const FamilyRows& f) { return f.family == entry.family; });
        // A raw family is judged by its readings after alignment.
        summary.aligned = entry.family->raw;
        const auto passes = summary.aligned ? PassesAligned : Passes;
        const auto detected = summary.aligned ? DetectedAligned : Detected;
        const std::vector<const AttackOutcome*>& members = group != families.end() ? group->rows : noRows;
        summary.allPass = true;
        for (const AttackOutcome* member : members) {
            if (!passes(*member, thresholdPercent)) {
                summary.allPass = false;
                break;
            }
            summary.strongestPassing = member->strength;
        }
        summary.allDetected = true;
        for (const AttackOutcome* member : members) {
            if (!detected(*member)) {
                summary.allDetected = false;
                break;
            }
            summary.strongestDetected = member->strength;
        }
        summaries.push_back(summary);
    }
    return summaries;
}

RobustnessReport RunRobustness(const Raster& host, std::string_view bits, const MethodSettings& settings,
                               const RobustnessOptions& options, const RobustnessProgress& progress) {
    for (const AttackPlan& plan : options.plan) {
        if (plan.family == nullptr) throw RangeError("Serangan tidak dikenal");
        for (const double strength : plan.strengths) CheckStrength(*plan.family, strength);
    }

    std::optional<SerialOpenCv> serial;  // the workers below are then the run's only parallelism
    if (options.serialOpenCv) serial.emplace();
    RobustnessReport report;
    report.thresholdPercent = options.thresholdPercent;

    report.rows.emplace_back();
    for (const AttackPlan& plan : options.plan) {
        for (const double strength : plan.strengths) {
            AttackOutcome row;
            row.family = plan.family;
            row.strength = strength;
            report.rows.push_back(std::move(row));
        }
    }
    const RunInputs in{host, report.marked, bits, settings, options};

    const std::vector<std::size_t> order = LongestFirst(report.rows);
    const int total = static_cast<int>(report.rows.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    int running = ThreadCount(options.threads, report.rows.size());
    std::exception_ptr failure;

    // Without a progress callback the calling thread only waits for the end,
    // so the workers do not wake it after every row.
    const bool reporting = static_cast<bool>(progress);
    // The workers start before the embedding and wait for the watermarked
    // image: starting them costs about as much as embedding a photograph.
    std::atomic<bool> markedReady{false};
    auto work = [&] {
        markedReady.wait(false);
        Raster scratch;
        while (!stop.load()) {
            const std::size_t k = next.fetch_add(1);
            if (k >= order.size()) break;
            try {
                RunRow(report.rows[order[k]], in, scratch);
            } catch (...) {
                const std::lock_guard guard(mutex);
                if (!failure) failure = std::current_exception();
                stop = true;
            }
            const std::lock_guard guard(mutex);
            ++finished;
            if (reporting) changed.notify_all();
        }
        const std::lock_guard guard(mutex);
        --running;
        changed.notify_all();
    };

    std::vector<std::jthread> workers;
    const auto release = [&] {
        markedReady = true;
        markedReady.notify_all();
    };
    try {
        const int threads = running;
        for (int t = 0; t < threads; ++t) workers.emplace_back(work);
        report.marked = Encode(host, bits, settings);
    } catch (...) {
        stop = true;
        release();
        throw;  // the workers started end without an attack and are joined on the way out
    }
    release();
    report.embedPsnr = psnr(host, report.marked);

    int reported = -1;
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait_for(lock, std::chrono::milliseconds(50),
                         [&] { return (reporting && finished != reported) || running == 0; });
        const bool over = running == 0;
        const int done = finished;
        lock.unlock();
        if (progress && !stop.load() && !progress(done, total)) {
            stop = true;
            report.cancelled = true;
        }
        reported = done;
        lock.lock();
        if (over) break;
    }
    lock.unlock();
    workers.clear();
    if (failure) std::rethrow_exception(failure);
    // A cancelled run still reads the untouched image: the other rows are
    // judged against it, and it is only one reading.
    if (!report.rows[0].done) {
        Raster scratch;
        RunRow(report.rows[0], in, scratch);
    }
    if (!report.cancelled) report.summaries = SummariseFamilies(report.rows, options.plan, options.thresholdPercent);
    return report;
}

}  // namespace lumora
