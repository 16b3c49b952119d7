// The calibration of the detection verdict (pipeline/detection.h): how often
// it cries "detected" for a copy that does not carry the watermark asked for,
// and how often it finds one that does after the robustness lab's attacks.
//
// On photograph-like hosts of several sizes it runs
// - a negative set: unmarked originals (untouched, after each attack of the
//   "standar" preset read as is, after the raw geometric attacks aligned),
//   unrelated photographs (same size read as is, other sizes aligned), marked
//   copies read with a wrong password, block size or method, and copies
//   marked with another watermark under the same passwords;
// - a positive set: every "standar" row plus the raw rows (aligned) for both
//   methods, a 64-character caption and a 32 x 32 logo;
// - for the bitmap payloads, a rank test (Wilcoxon-Mann-Whitney on the
//   signed block differences) beside Fisher's test, on both sets.
// Prints Markdown tables.
//
//   detection_calibration [--scale F] [--threads N]
// --scale multiplies the number of negative trials (1 by default, about
// 3,000 trials); --threads sets the workers (2 by default).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "align/align.h"
#include "attacks/attack_table.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/errors.h"
#include "metrics/detection_statistics.h"
#include "payload/payload_reader.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "synthetic_photo.h"

namespace {

using namespace lumora;

// ---------------------------------------------------------------- inputs

struct Photo {
    std::string name;
    Raster image;
};

// A synthetic photograph of any shape: the square one cut to size.
Photo MakePhoto(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    // The square's side is the larger dimension, so the cut always fits inside it.
    const Raster square = bench::SyntheticPhoto(std::max(width, height), PixelFormat::Bit24, seed);
    Raster cut(width, height, PixelFormat::Bit24);
    for (std::int32_t y = 0; y < height; ++y) {
        const auto from = square.row(y);
        // Copies the first `cut.rowBytes()` bytes of each of the first `height` rows, which keeps
        // the top-left width x height part of the square and drops the rest.
        std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(cut.rowBytes()), cut.row(y).begin());
    }
    // The label, such as "foto 3 1024x768", is what the tables show under "where".
    return {"foto " + std::to_string(seed) + " " + std::to_string(width) + "x" + std::to_string(height),
            std::move(cut)};
}

// Real captions of 16 to 64 characters, Indonesian and English.
const std::vector<std::string>& Captions() {
    // Trial payloads are drawn from this list by index. The lengths differ, so text payloads come
    // in several sizes; SameLengthText cuts longer entries down to a chosen caption's length.
    static const std::vector<std::string> captions = {
        "Matahari terbenam di Pantai Kuta, Bali",
        "Pasar terapung Lok Baintan di pagi hari",
        "Candi Borobudur diselimuti kabut tipis",
        "Anak-anak bermain layang-layang di sawah",
        "Foto: Dewi Lestari, Yogyakarta 2023",
        "Hak cipta (c) 2024 Studio Cahaya Nusantara. Dilarang menyalin.",
        "Gunung Bromo saat fajar, dilihat dari Penanjakan",
        "Penjual sate di sudut Jalan Malioboro",
        "Kapal pinisi berlayar di perairan Labuan Bajo",
        "Upacara adat Ngaben di Ubud, Gianyar",
        "Danau Toba dari ketinggian Bukit Holbung",
        "Kebun teh Puncak setelah hujan sore",
        "Tari Saman oleh siswa SMA Negeri 1 Banda Aceh",
        "Milik Perpustakaan Nasional RI, koleksi foto lama",
        "Sunset over the harbour, Sydney",
        "Street market in Hanoi at dusk",
        "Photo by J. Alvarez - all rights reserved",
        "A heron waiting in the shallows of the lagoon",
        "Copyright 2025 Northlight Photography Ltd.",
        "Morning fog over the hills of Tuscany",
        "The old lighthouse before the storm arrived",
        "Wedding of Sarah and Tom, 14 June 2024",
        "Licensed to Harbour Daily News for print use only",
        "Children playing football on a dusty field in Accra",
        "Snow on the rooftops of Prague, January",
        "Night train leaving Central Station, platform 9",
        "Rice terraces of Tegallalang, Bali",
        "Festival lampion di Klenteng Sam Poo Kong, Semarang",
        "Nelayan menarik jaring di Pantai Parangtritis",
        "Museum Fatahillah, Kota Tua Jakarta",
        "Senja di Tanah Lot",
        "Foto: A. Santoso",
        "Jembatan Ampera, Palembang",
        "Rainy day in Tokyo",
        "Old town, Lisbon 2022",
        "Kabut pagi di Dieng",
        "Pemandangan sawah berundak Jatiluwih, Tabanan, pada musim tanam",
        "Aerial view of the river delta at low tide, photographed in May",
    };
    return captions;
}

// The watermark the positive set reads: exactly 64 characters.
const std::string kCaption64 = "Foto karya Rina Wulandari - Danau Kelimutu, Flores, Agustus 2024";

// A 32 x 32 logo-like bitmap, rows from the top, "1" for white: a dark shape
// on a white ground. `shape` picks the drawing, `random` its size and place.
std::string Logo(int shape, std::mt19937_64& random) {
    // Every call advances `random`, so a logo takes four draws (centre x, centre y, radius, width)
    // in that order, and these shift every later draw of the trial.
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const double cx = uniform(12, 20), cy = uniform(12, 20), r = uniform(7, 13), w = uniform(2, 5);
    std::string bits;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
            bool ink = false;
            // Each shape is tested per pixel against the drawn centre, radius and width; a pixel
            // is inked when it falls inside the shape.
            switch (shape % 6) {
                case 0: ink = d <= r; break;                                         // disc
                case 1: ink = std::abs(d - r) <= w / 2; break;                       // ring
                case 2: ink = std::abs(dx) <= w / 2 + 1 || std::abs(dy) <= w / 2 + 1; break;  // cross
                // Square frame: inside the square of half-side r around the centre but outside the
                // inner square of half-side r - w.
                case 3: ink = std::abs(dx) <= r && std::abs(dy) <= r && (std::abs(dx) > r - w || std::abs(dy) > r - w);
                    break;                                                           // square frame
                // Triangle: the rows from cy - r to cy + r, with a half-width that grows from 0 at
                // the top row to r at the bottom row.
                case 4: ink = dy >= -r && dy <= r && std::abs(dx) <= (dy + r) / 2; break;  // triangle
                // Letter L: a vertical bar over columns up to 4 + 2w on rows 4 to 27, plus a
                // horizontal bar over rows 23 to 23 + w on columns 4 to 26.
                default: ink = (x - 4 <= w * 2 && y >= 4 && y <= 27) || (y >= 23 && y <= 23 + w && x >= 4 && x <= 26);
                    break;                                                           // letter L
            }
            // Ink is "0", so the shape is dark on a white ground of "1"; the result is always 32 *
            // 32 = 1024 bits.
            bits.push_back(ink ? '0' : '1');
        }
    }
    return bits;
}

// The logo the positive set reads: a ring with a disc inside.
std::string LumoraLogo() {
    // No randomness: every positive bitmap trial reads this same 1024-bit pattern.
    std::string bits;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distances are taken from the pixel-grid centre (15.5, 15.5), so the drawing is
            // symmetric; the ink is the ring from 11 to 14 and the disc up to 5.
            const double d = std::hypot(x - 15.5, y - 15.5);
            bits.push_back((d >= 11 && d <= 14) || d <= 5 ? '0' : '1');
        }
    }
    return bits;
}

std::string RandomBits(std::size_t count, std::mt19937_64& random) {
    std::string bits;
    // One bit per draw, taken from the lowest bit of the 64-bit output.
    for (std::size_t i = 0; i < count; ++i) bits.push_back((random() & 1) != 0 ? '1' : '0');
    return bits;
}

std::string Password(std::mt19937_64& random) {
    static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string password;
    // Length 4 to 10 (4 + 0..6), with each character drawn from the 62 letters and digits.
    const int length = static_cast<int>(4 + random() % 7);
    for (int i = 0; i < length; ++i) password.push_back(letters[random() % letters.size()]);
    return password;
}

// Another password with another key: passwords whose bytes add up to the same
// sum are the same key (PasswordSeed), so such a "wrong" one would be right.
std::string OtherPassword(const std::string& password, std::mt19937_64& random) {
    std::string other;
    // Redraws until the seed differs. Without this, a "wrong" password whose byte sum matches
    // would select the very blocks used for marking and would count as a false alarm.
    do other = Password(random);
    while (PasswordSeed(other) == PasswordSeed(password));
    return other;
}

MethodSettings Settings(Method method, std::mt19937_64& random) {
    // Every trial uses B = 8, channel g and DCT strength 12, with three fresh passwords. All three
    // are drawn even though each method uses only its own, so the number of draws does not depend
    // on the method.
    MethodSettings s;
    s.method = method;
    s.block = 8;
    s.channel = 'g';
    s.dct.strength = 12;
    s.dct.password = Password(random);
    s.adaptive.watermarkPassword = Password(random);
    s.adaptive.blockPassword = Password(random);
    return s;
}

// The labels must match the fixed block size and strength set in Settings.
std::string MethodName(Method method) { return method == Method::Dct ? "DCT B=8 s=12" : "adaptive B=8"; }

// ---------------------------------------------------------------- the rank test

// log10 of the standard normal upper tail at z.
double NormalTailLog10(double z) {
    // Below z = 30 the tail comes directly from erfc. The result is clamped to the smallest normal
    // double so that log10 never sees 0, which happens far in the tail.
    if (z < 30) return std::log10(std::max(0.5 * std::erfc(z / std::sqrt(2.0)), std::numeric_limits<double>::min()));
    // From z = 30 up, it uses the natural log of the asymptotic tail φ(z)/z · (1 − 1/z²), which
    // erfc can no longer resolve; dividing by ln 10 turns it into log10.
    const double ln = -z * z / 2 - std::log(z * std::sqrt(2 * M_PI)) + std::log1p(-1 / (z * z));
    return ln / std::log(10.0);
}

// Wilcoxon-Mann-Whitney, one-sided: do the blocks of expected-1 bits move up
// more than those of expected-0 bits? Over the bits read and not erased
// (blocks that did not move are ties at zero); normal approximation with the
// tie correction and a continuity correction. log10 of the p-value.
double RankTestLog10(const BitReadout& readout, const std::vector<std::int32_t>& differences) {
    // Each pair holds a block difference and whether its expected bit is 1; erased bits are left
    // out.
    std::vector<std::pair<std::int32_t, bool>> values;
    for (std::size_t j = 0; j < differences.size(); ++j) {
        if (readout.erased[j] == 0) values.emplace_back(differences[j], readout.expected[j] == '1');
    }
    // Sorting by difference brings equal differences together, so each tie group is one contiguous
    // run.
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    double ones = 0, rankSum = 0, ties = 0;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t k = i;
        while (k < values.size() && values[k].first == values[i].first) ++k;
        // Positions i..k-1 hold 1-based ranks i+1..k, and all of them get the mid-rank (i + k + 1)
        // / 2. For example, a tie group at positions 2 and 3 gets rank 3.5.
        const double t = static_cast<double>(k - i), rank = (static_cast<double>(i + k) + 1) / 2;
        // The Σ(t³ − t) term of the tie correction. Groups of one add 0.
        ties += t * t * t - t;
        for (std::size_t m = i; m < k; ++m) {
            if (values[m].second) {
                ones += 1;
                rankSum += rank;
            }
        }
        i = k;
    }
    const double zeros = n - ones;
    // With only one expected value among the bits read there is nothing to compare, so the test
    // reports p = 1 (log10 0).
    if (ones == 0 || zeros == 0) return 0;
    const double u = rankSum - ones * (ones + 1) / 2, mean = ones * zeros / 2;
    // The tie-corrected variance of U is n1·n0/12 · ((n+1) − Σ(t³−t)/(n(n−1))). Worked example:
    // ones at ranks 3 and 4 among n = 4 with no ties give U = 7 − 3 = 4, a mean of 2 and a
    // variance of 4/12 · 5 ≈ 1.67, so z = (4 − 2 − 0.5)/1.29 ≈ 1.16.
    const double variance = ones * zeros / 12 * ((n + 1) - ties / (n * (n - 1)));
    if (variance <= 0) return 0;
    // The 0.5 is the continuity correction. The min with 0 caps p at 1.
    return std::min(0.0, NormalTailLog10((u - mean - 0.5) / std::sqrt(variance)));
}

// ---------------------------------------------------------------- one reading

struct Reading {
    bool extracted = false;  // false: the alignment refused the copy, nothing was read
    // The decoder's verdict and p-values. It is read whenever the row exists, even when
    // `extracted` is false.
    Detection detection;
    double rankLog10 = std::numeric_limits<double>::quiet_NaN();  // bitmaps only
    // Empty when the decoder reports no bit error.
    std::optional<double> bitErrorPercent;
};

// Reads `image` (in the source's frame) for `bits` as Decode does, and for a
// bitmap also the rank test on the same blocks.
Reading Read(const Raster& image, const Raster& source, const std::string& bits, const MethodSettings& settings,
             bool text, const LostPixels& lost = {}) {
    // Completeness Literal and the payload unit follow the kind of payload. The text permutation
    // test works over bytes and Fisher's test over bits.
    DecodeOptions options;
    options.completeness = Completeness::Literal;
    options.unit = text ? PayloadUnit::Byte : PayloadUnit::Bit;
    options.lost = lost;
    const Decoded decoded = Decode(image, source, bits, settings, options);
    Reading r;
    r.extracted = decoded.extracted;
    r.detection = *decoded.detection;
    r.bitErrorPercent = decoded.readout.bitErrorPercent;
    // Only bitmaps get the rank test, so text readings keep a NaN rankLog10.
    if (!text) {
        std::uint32_t generator = 0;
        ReadTrace trace;
        // Re-reads the same blocks with a trace to get the per-block differences that Decode does
        // not return. It runs with a fresh generator value of 0.
        ExtractWatermark(image, source, static_cast<std::int32_t>(bits.size()), settings, generator, &trace);
        const std::vector<std::int32_t>& differences = trace.differences;
        // Consistency check: Fisher's p recomputed from the traced differences may not be less
        // significant than the decoding's own. Otherwise the rank test would be run on other
        // blocks than the ones Decode read.
        if (Detect(decoded.readout, differences, options.unit).log10MarkFalseAlarm >
            r.detection.log10MarkFalseAlarm) {
            throw RangeError("the re-read block differences do not match the decoding's");
        }
        r.rankLog10 = RankTestLog10(decoded.readout, differences);
    }
    return r;
}

// ---------------------------------------------------------------- the negative set

enum Kind {
    // The order is relied on. KindName's table follows it, kKinds bounds the loops over kinds, and
    // the kinds up to kUnrelatedOtherSizeAligned are the ones with no mark at all.
    kUnmarked,
    kUnmarkedAttacked,
    kUnmarkedRawAligned,
    kUnrelatedSameSize,
    kUnrelatedOtherSizeAligned,
    kWrongPasswordDct,
    kWrongWatermarkPassword,
    kWrongBlockPassword,
    kWrongBothPasswords,
    kWrongBlockSize,
    kOtherMethod,
    kOtherText,
    kOtherLogo,
    kRandomBits,
    kKinds
};

const char* KindName(int kind) {
    // Indexed by Kind: there are 14 entries, one per kind below kKinds, and they must stay in enum
    // order.
    static const char* names[] = {
        "unmarked original, untouched",
        "unmarked original, standard attack, read as is",
        "unmarked original, raw geometric attack, aligned",
        "unrelated photo, same size",
        "unrelated photo, other size, aligned",
        "marked, wrong password (DCT)",
        "marked, wrong watermark password (adaptive)",
        "marked, wrong block password (adaptive)",
        "marked, both passwords wrong (adaptive)",
        "marked, wrong block size (B=4/16)",
        "marked, read with the other method",
        "marked with another text of the same length",
        "marked with another logo",
        "marked with random bits (bitmap)",
    };
    return names[kind];
}

struct Negative {
    // A Kind value, stored as int for KindName and the table loops.
    int kind = 0;
    Method method = Method::Dct;
    bool text = false;
    std::string where;  // photo and attack, for the examples
    Reading reading;
    // Marked copies read with other settings: the bits read from the very
    // block that carries that bit of the mark (-1: not measured).
    std::int64_t sameBlockBits = -1;
};

// How many bits the reading settings take from the block the marking
// settings put that same bit in (same grid only).
std::int64_t SameBlockBits(const Raster& marked, const Raster& host, std::size_t count, const MethodSettings& marking,
                           const MethodSettings& reading) {
    // Positions on different grids cannot be compared, so a trial with a changed block size stays
    // "not measured".
    if (marking.block != reading.block) return -1;
    ReadTrace putTrace, takenTrace;
    std::uint32_t generator = 0;
    // The first pass records where the marking settings put each bit, and the second where the
    // reading settings take each bit from. Both read the same marked copy.
    ExtractWatermark(marked, host, static_cast<std::int32_t>(count), marking, generator, &putTrace);
    ExtractWatermark(marked, host, static_cast<std::int32_t>(count), reading, generator, &takenTrace);
    const std::vector<std::uint32_t>& put = putTrace.positions;
    const std::vector<std::uint32_t>& taken = takenTrace.positions;
    std::int64_t same = 0;
    // Compares index by index over the shorter trace, so a match means bit j is read from the
    // block that carries bit j.
    for (std::size_t j = 0; j < std::min(put.size(), taken.size()); ++j) same += put[j] == taken[j];
    return same;
}

struct Context {
    // Taken from sizes with seeds 1 to 6. Positive trials use the first five only.
    std::vector<Photo> hosts;
    std::vector<Photo> unrelated;  // other seeds, the hosts' sizes
    // The "standar" preset's attacks, each with its list of strengths. StandardRows flattens them
    // into (family, strength) rows.
    std::vector<AttackPlan> standard;
    // One row per strength in each raw (geometric) family's full list. These copies must be
    // aligned before they are read.
    std::vector<std::pair<const AttackFamily*, double>> rawRows;
    // A single aligner held in the shared Context and used by every job that aligns.
    align::RegistrationAligner aligner;
};

// A payload for a trial: a caption (text) or a logo or random bits (bitmap).
std::string TrialPayload(bool text, std::mt19937_64& random) {
    // A text payload is a whole caption, so its length varies. A bitmap payload is 1024 random
    // bits one time in three (random() % 3 is drawn first), otherwise one of the six logos.
    if (text) return TextPayloadBits(Captions()[random() % Captions().size()]);
    return random() % 3 == 0 ? RandomBits(1024, random) : Logo(static_cast<int>(random() % 6), random);
}

// Another text of the same length as `caption`: a different caption cut to it.
std::string SameLengthText(const std::string& caption, std::mt19937_64& random) {
    // Captions that start with `caption` are excluded, and that includes the caption itself.
    // Otherwise the cut-down "other" text could equal the marked one.
    std::vector<std::string> longer;
    for (const std::string& c : Captions()) {
        if (c.size() >= caption.size() && c.substr(0, caption.size()) != caption) longer.push_back(c);
    }
    // Cutting to the caption's length keeps the payload size the same as the marked text's.
    return longer[random() % longer.size()].substr(0, caption.size());
}

std::vector<std::pair<const AttackFamily*, double>> StandardRows(const std::vector<AttackPlan>& plan) {
    // Each (family, strength) pair becomes one row, in plan order.
    std::vector<std::pair<const AttackFamily*, double>> rows;
    for (const AttackPlan& p : plan) {
        for (const double s : p.strengths) rows.emplace_back(p.family, s);
    }
    return rows;
}

std::string RowName(const AttackFamily& family, double strength) {
    // For example, the family id, then the formatted strength, then the family's unit, as in the
    // tables' row column.
    return std::string(family.id) + " " + FormatStrength(strength) + std::string(family.unit);
}

using Job = std::function<void(std::vector<Negative>&)>;

// `count` readings of one image in the host's frame, each for its own
// method, payload and passwords.
void ReadManyTimes(std::vector<Negative>& out, int kind, const Raster& image, const LostPixels& lost,
                   const Raster& host, const std::string& where, int count, std::mt19937_64& random) {
    for (int i = 0; i < count; ++i) {
        // Method and payload type are drawn per reading. Each reading then gets its own settings
        // and payload from `random`, so eight readings of one aligned frame are eight independent
        // trials.
        Negative n{kind, random() % 2 == 0 ? Method::Dct : Method::Adaptive, random() % 2 == 0, where, {}};
        const MethodSettings settings = Settings(n.method, random);
        n.reading = Read(image, host, TrialPayload(n.text, random), settings, n.text, lost);
        out.push_back(std::move(n));
    }
}

// One negative trial of a kind that needs no alignment.
void CheapTrial(std::vector<Negative>& out, int kind, const Context& c, std::mt19937_64& random) {
    // Any of the six hosts, drawn uniformly.
    const Photo& host = c.hosts[random() % c.hosts.size()];
    Negative n;
    n.kind = kind;
    n.text = random() % 2 == 0;
    n.method = random() % 2 == 0 ? Method::Dct : Method::Adaptive;
    // These kinds force the method or payload that they test; the draws above are still made so
    // that the random sequence does not depend on the kind.
    if (kind == kWrongPasswordDct) n.method = Method::Dct;
    if (kind == kWrongWatermarkPassword || kind == kWrongBlockPassword || kind == kWrongBothPasswords) {
        n.method = Method::Adaptive;
    }
    if (kind == kOtherText) n.text = true;
    if (kind == kOtherLogo || kind == kRandomBits) n.text = false;
    n.where = host.name;
    MethodSettings settings = Settings(n.method, random);
    // A caption is drawn in every trial, even a bitmap one, because kOtherText needs the marked
    // caption to find another of its length.
    const std::string caption = Captions()[random() % Captions().size()];
    std::string bits = n.text ? TextPayloadBits(caption) : TrialPayload(false, random);
    switch (kind) {
        // The unmarked host is read against itself. No mark is present, so every block difference
        // is zero.
        case kUnmarked: n.reading = Read(host.image, host.image, bits, settings, n.text); break;
        case kUnmarkedAttacked: {
            const auto rows = StandardRows(c.standard);
            // One standard row drawn uniformly from all of the preset's (family, strength) pairs.
            const auto& [family, strength] = rows[random() % rows.size()];
            const AttackedImage attacked = ApplyAttack(*family, host.image, strength, random());
            n.where += ", " + RowName(*family, strength);
            // The attack's lost pixels go to the reader. The copy is read in the host's frame
            // without alignment.
            n.reading = Read(attacked.image, host.image, bits, settings, n.text, attacked.lost);
            break;
        }
        case kUnrelatedSameSize: {
            // Photos with the host's exact dimensions. main builds one unrelated photo for each
            // host size, so this list is never empty.
            std::vector<const Photo*> same;
            for (const Photo& p : c.unrelated) {
                if (p.image.width() == host.image.width() && p.image.height() == host.image.height()) same.push_back(&p);
            }
            const Photo& other = *same[random() % same.size()];
            n.where = other.name + " read against " + host.name;
            n.reading = Read(other.image, host.image, bits, settings, n.text);
            break;
        }
        default: {
            // A marked copy: marked with `bits` under `settings`, read for
            // `expected` under `reading`.
            MethodSettings reading = settings;
            std::string expected = bits;
            switch (kind) {
                case kWrongPasswordDct: reading.dct.password = OtherPassword(settings.dct.password, random); break;
                case kWrongWatermarkPassword:
                    reading.adaptive.watermarkPassword = OtherPassword(settings.adaptive.watermarkPassword, random);
                    break;
                case kWrongBlockPassword:
                    reading.adaptive.blockPassword = OtherPassword(settings.adaptive.blockPassword, random);
                    break;
                case kWrongBothPasswords:
                    reading.adaptive.watermarkPassword = OtherPassword(settings.adaptive.watermarkPassword, random);
                    reading.adaptive.blockPassword = OtherPassword(settings.adaptive.blockPassword, random);
                    break;
                case kWrongBlockSize:
                    // Either neighbour of B = 8, drawn with equal odds. SameBlockBits then reports
                    // -1, because the grids differ.
                    reading.block = random() % 2 == 0 ? 4 : 16;
                    n.where += ", read at B=" + std::to_string(reading.block);
                    break;
                case kOtherMethod:
                    // Switching method keeps every password. The DCT method reads with
                    // `dct.password`, and the adaptive one with its two passwords.
                    reading.method = settings.method == Method::Dct ? Method::Adaptive : Method::Dct;
                    // Half of the time the other method's block password is
                    // the marking one's: the same blocks are read.
                    if (random() % 2 == 0) {
                        if (reading.method == Method::Dct)
                            reading.dct.password = settings.adaptive.blockPassword;
                        else
                            reading.adaptive.blockPassword = settings.dct.password;
                        n.where += ", same block password";
                    }
                    break;
                case kOtherText: {
                    // Same length, so the reading expects as many bytes as were marked, but
                    // different content.
                    const std::string other = SameLengthText(caption, random);
                    expected = TextPayloadBits(other);
                    n.where += ", \"" + caption + "\" read as \"" + other + "\"";
                    break;
                }
                case kOtherLogo: {
                    const int marking = static_cast<int>(random() % 6);
                    // The offset 1 + (0..4) modulo 6 never returns `marking`, so the logo asked
                    // for is always a different shape. For example, marking 5 with offset 1 gives
                    // 0.
                    const int asked = static_cast<int>((marking + 1 + random() % 5) % 6);
                    bits = Logo(marking, random);
                    // Each Logo call draws its own centre and size, so even the same shape would
                    // be placed differently.
                    expected = Logo(asked, random);
                    n.where += ", logo " + std::to_string(marking) + " read as logo " + std::to_string(asked);
                    break;
                }
                // Random expected bits of the marked payload's length, drawn after marking's bits
                // are fixed.
                case kRandomBits: expected = RandomBits(bits.size(), random); break;
                default: break;
            }
            std::uint32_t generator = 0;
            // The mark is always made with the trial's own settings, including the fresh passwords
            // from Settings.
            const Raster marked = EncodeWatermark(host.image, bits, settings, generator);
            n.reading = Read(marked, host.image, expected, reading, n.text);
            // Measured on the same marked copy, to tell whether a detection comes from reading the
            // marking blocks themselves.
            n.sameBlockBits = SameBlockBits(marked, host.image, bits.size(), settings, reading);
            break;
        }
    }
    out.push_back(std::move(n));
}

// ---------------------------------------------------------------- the positive set

struct Positive {
    std::string photo;
    Method method = Method::Dct;
    bool text = false;
    std::string family;  // label; "none" for the unattacked copy
    std::string row;
    bool raw = false;
    Reading reading;
};

Positive ReadAttacked(const Photo& host, const Raster& marked, const std::string& bits, const MethodSettings& settings,
                      bool text, const AttackFamily* family, double strength, std::uint64_t seed,
                      const align::Aligner& aligner) {
    // Starts as the unattacked case: the family and row are "none" and the row is not raw.
    Positive p{host.name, settings.method, text, "none", "none", false, {}};
    // A null family means the marked copy is read as it is.
    if (family == nullptr) {
        p.reading = Read(marked, host.image, bits, settings, text);
        return p;
    }
    p.family = std::string(family->label);
    p.row = RowName(*family, strength);
    p.raw = family->raw;
    const AttackedImage attacked = ApplyAttack(*family, marked, strength, seed);
    // A non-raw attack keeps the host's frame, so the copy is read directly together with the
    // attack's lost pixels.
    if (!family->raw) {
        p.reading = Read(attacked.image, host.image, bits, settings, text, attacked.lost);
        return p;
    }
    align::AlignedFrame frame = aligner.align(attacked.image, host.image);
    // Anything short of a confident alignment leaves `reading.extracted` false. LogP then gives p
    // = 1 and the row counts as not detected.
    if (frame.report.verdict != align::Verdict::Confident) return p;  // not extracted: not detected
    // The aligned frame brings its own lost pixels: areas that the registration could not fill
    // from the attacked copy.
    p.reading = Read(frame.image, host.image, bits, settings, text, frame.lost);
    return p;
}

// ---------------------------------------------------------------- running

template <typename Result>
std::vector<Result> RunJobs(const std::vector<std::function<void(std::vector<Result>&)>>& jobs, int threads) {
    // One result vector per job, so workers never write to the same vector and need no lock for
    // results.
    std::vector<std::vector<Result>> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex failure;
    std::string error;
    const auto work = [&]() {
        // Each worker takes the next unclaimed job index from the atomic counter until the indices
        // run out, so long jobs queued first spread over the threads.
        for (std::size_t i; (i = next++) < jobs.size();) {
            try {
                jobs[i](results[i]);
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> lock(failure);
                // A failed job keeps only its message. When several jobs fail, the last one to
                // take the lock wins, and the remaining jobs still run.
                error = e.what();
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
    // Raised only after every worker has joined, so no thread is left running.
    if (!error.empty()) throw RangeError(error);
    std::vector<Result> all;
    // Concatenated in job order, not finishing order. Together with the per-job seeds, this makes
    // the output the same for any thread count.
    for (auto& r : results) all.insert(all.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
    return all;
}

// ---------------------------------------------------------------- reporting

std::string Fixed(double value, int digits = 2) {
    // `digits` decimals via printf's %.*f. The 48-byte buffer holds any value these tables print.
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// "k / n = rate ± SE": the share of p-values at or below 10^limit, with the
// binomial sampling error at the nominal rate.
struct Rate {
    // Hits are the trials with p at or below the threshold.
    std::int64_t hits = 0, trials = 0;
};

std::string RateText(const Rate& r, double alpha) {
    // With no trials it prints a dash instead of dividing by zero.
    if (r.trials == 0) return "–";
    const double rate = static_cast<double>(r.hits) / static_cast<double>(r.trials);
    // The error uses the nominal rate alpha, not the observed one. For example, alpha 1e-2 over 3
    // 000 trials gives sqrt(0.0099 / 3000) ≈ 0.18 %.
    const double error = std::sqrt(alpha * (1 - alpha) / static_cast<double>(r.trials));
    return std::to_string(r.hits) + "/" + std::to_string(r.trials) + " = " + Fixed(100 * rate, 2) + " % (±" +
           Fixed(100 * error, 2) + ")";
}

// A reading that was not extracted counts as p = 1 (log10 0), however its detection row reads.
double LogP(const Reading& r) { return r.extracted ? r.detection.log10FalseAlarm : 0.0; }

void PrintNegatives(const std::vector<Negative>& negatives) {
    std::cout << "\n### Negative set by kind\n\n"
              << "p = the false-alarm probability (permutation test over bytes for text, Fisher for bitmaps); "
                 "'informative': at least one bit compared (not all p = 1).\n\n"
              << "| kind | trials | informative | p <= 1e-2 | p <= 1e-3 | detected (1e-6) | smallest p | Fisher "
                 "(mark present) <= 1e-6 |\n|---|---|---|---|---|---|---|---|\n";
    for (int kind = 0; kind < kKinds; ++kind) {
        // Counts of p at or below 1e-2, 1e-3 and 1e-6, and of Fisher's mark test at 1e-6.
        std::int64_t trials = 0, informative = 0, at2 = 0, at3 = 0, at6 = 0, mark6 = 0;
        // Starts at log10 p = 0, so a kind with no significant reading shows p = 1.
        double smallest = 0;
        for (const Negative& n : negatives) {
            if (n.kind != kind) continue;
            ++trials;
            const double p = LogP(n.reading);
            // Informative means something was read and at least one bit was compared.
            informative += n.reading.extracted && n.reading.detection.bitsCompared > 0;
            at2 += p <= -2;
            at3 += p <= -3;
            at6 += p <= -6;
            mark6 += n.reading.extracted && n.reading.detection.log10MarkFalseAlarm <= -6;
            smallest = std::min(smallest, p);
        }
        std::cout << "| " << KindName(kind) << " | " << trials << " | " << informative << " | " << at2 << " | " << at3
                  << " | " << at6 << " | " << ProbabilityText(smallest) << " | " << mark6 << " |\n";
    }

    std::cout << "\n### Negative kinds by method and payload (informative trials)\n\n"
              << "'same block': mean share of the bits read from the very block that carries that bit of the "
                 "mark (marked copies read with other settings on the same grid).\n\n"
              << "| kind | method | payload | informative | p <= 1e-2 | p <= 1e-3 | p <= 1e-6 | smallest p | same "
                 "block |\n|---|---|---|---|---|---|---|---|---|\n";
    for (int kind = 0; kind < kKinds; ++kind) {
        for (const Method method : {Method::Dct, Method::Adaptive}) {
            for (const bool text : {true, false}) {
                std::int64_t trials = 0, at2 = 0, at3 = 0, at6 = 0, measured = 0;
                double smallest = 0, same = 0;
                for (const Negative& n : negatives) {
                    if (n.kind != kind || n.method != method || n.text != text) continue;
                    // This table counts informative trials only.
                    if (!n.reading.extracted || n.reading.detection.bitsCompared == 0) continue;
                    ++trials;
                    const double p = LogP(n.reading);
                    at2 += p <= -2;
                    at3 += p <= -3;
                    at6 += p <= -6;
                    smallest = std::min(smallest, p);
                    if (n.sameBlockBits >= 0) {
                        ++measured;
                        // The share of this trial's bits that come from the marking block. The
                        // denominator adds the compared bits and the bits with no difference.
                        same += static_cast<double>(n.sameBlockBits) / static_cast<double>(n.reading.detection.bitsCompared +
                                                                                         n.reading.detection.bitsWithoutDifference);
                    }
                }
                if (trials == 0) continue;
                std::cout << "| " << KindName(kind) << " | " << MethodName(method) << " | " << (text ? "text" : "bitmap")
                          << " | " << trials << " | " << at2 << " | " << at3 << " | " << at6 << " | "
                          << ProbabilityText(smallest) << " | "
                          << (measured > 0 ? Fixed(100 * same / static_cast<double>(measured), 1) + " %" : "–") << " |\n";
            }
        }
    }

    std::cout << "\n### False-alarm rates over all negatives\n\n"
              << "Rate ± binomial sampling error at the nominal rate (sqrt(a(1-a)/n)).\n\n"
              << "| subset | trials | p <= 1e-2 | p <= 1e-3 | detected (p <= 1e-6) |\n|---|---|---|---|---|\n";
    // One row of rates for the negatives that `take` selects. All three rates share the same trial
    // count.
    const auto row = [&](const std::string& name, const std::function<bool(const Negative&)>& take) {
        Rate r2, r3, r6;
        for (const Negative& n : negatives) {
            if (!take(n)) continue;
            const double p = LogP(n.reading);
            for (auto* r : {&r2, &r3, &r6}) ++r->trials;
            r2.hits += p <= -2;
            r3.hits += p <= -3;
            r6.hits += p <= -6;
        }
        // The 1e-6 column shows the bare count, without a rate.
        std::cout << "| " << name << " | " << r2.trials << " | " << RateText(r2, 1e-2) << " | " << RateText(r3, 1e-3)
                  << " | " << r6.hits << " |\n";
    };
    // The same test as the "informative" column of the first table.
    const auto informative = [](const Negative& n) { return n.reading.extracted && n.reading.detection.bitsCompared > 0; };
    row("all", [](const Negative&) { return true; });
    row("informative only", informative);
    row("text (bytes), informative", [&](const Negative& n) { return informative(n) && n.text; });
    row("bitmap (bits), informative", [&](const Negative& n) { return informative(n) && !n.text; });
    row("DCT, informative", [&](const Negative& n) { return informative(n) && n.method == Method::Dct; });
    row("adaptive, informative", [&](const Negative& n) { return informative(n) && n.method == Method::Adaptive; });
    row("informative, without 'another logo'", [&](const Negative& n) { return informative(n) && n.kind != kOtherLogo; });
    row("text, informative, without 'another text'",
        [&](const Negative& n) { return informative(n) && n.text && n.kind != kOtherText; });
    row("bitmap adaptive, informative, without 'another logo'", [&](const Negative& n) {
        return informative(n) && !n.text && n.method == Method::Adaptive && n.kind != kOtherLogo;
    });
    row("bitmap DCT, informative, without 'another logo'", [&](const Negative& n) {
        return informative(n) && !n.text && n.method == Method::Dct && n.kind != kOtherLogo;
    });
    row("bitmap DCT, no mark at all (unmarked or unrelated)", [&](const Negative& n) {
        // The kinds up to kUnrelatedOtherSizeAligned in Kind's order are the unmarked and
        // unrelated ones, so no mark is present in any of these readings.
        return informative(n) && !n.text && n.method == Method::Dct && n.kind <= kUnrelatedOtherSizeAligned;
    });

    // The smallest p-values met, with where they came from.
    std::vector<const Negative*> sorted;
    for (const Negative& n : negatives) sorted.push_back(&n);
    // Ascending log10 p, so the most significant false alarms come first. Only the first 12 are
    // printed.
    std::sort(sorted.begin(), sorted.end(),
              [](const Negative* a, const Negative* b) { return LogP(a->reading) < LogP(b->reading); });
    std::cout << "\n### Smallest p among the negatives\n\n| p | Fisher p | kind | method | payload | where |\n"
                 "|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(12, sorted.size()); ++i) {
        const Negative& n = *sorted[i];
        std::cout << "| " << ProbabilityText(LogP(n.reading)) << " | "
                  << ProbabilityText(n.reading.extracted ? n.reading.detection.log10MarkFalseAlarm : 0) << " | "
                  << KindName(n.kind) << " | " << MethodName(n.method) << " | " << (n.text ? "text" : "bitmap")
                  << " | " << n.where << " |\n";
    }
}

void PrintPositives(const std::vector<Positive>& positives) {
    std::cout << "\n### Detection rate per family (detected at 1e-6) and mean bit error\n\n"
              << "Per cell: detected / readings, mean bit error in % over the readings extracted. Raw rows are "
                 "aligned first; a refused alignment counts as not detected.\n\n"
              << "| family | rows | DCT text | DCT logo | adaptive text | adaptive logo |\n|---|---|---|---|---|---|\n";
    // Families in order of first appearance, which is the order of the rows the positive jobs
    // read.
    std::vector<std::string> families;
    for (const Positive& p : positives) {
        if (std::find(families.begin(), families.end(), p.family) == families.end()) families.push_back(p.family);
    }
    for (const std::string& family : families) {
        std::string rows;
        for (const Positive& p : positives) {
            // Builds the comma-separated list of this family's row names, skipping any name
            // already contained in the list.
            if (p.family == family && rows.find(p.row) == std::string::npos) rows += (rows.empty() ? "" : ", ") + p.row;
        }
        std::cout << "| " << family << " | " << rows;
        for (const Method method : {Method::Dct, Method::Adaptive}) {
            for (const bool text : {true, false}) {
                int n = 0, hit = 0, read = 0;
                double ber = 0;
                for (const Positive& p : positives) {
                    if (p.family != family || p.method != method || p.text != text) continue;
                    ++n;
                    // Detected only if the copy was extracted and the decoder's verdict says
                    // detected.
                    hit += p.reading.extracted && p.reading.detection.detected;
                    // The bit-error mean covers only extracted readings that report a bit error,
                    // so `read` can be smaller than `n`.
                    if (p.reading.extracted && p.reading.bitErrorPercent) {
                        ++read;
                        ber += *p.reading.bitErrorPercent;
                    }
                }
                std::cout << " | " << hit << "/" << n << " (" << (read > 0 ? Fixed(ber / read, 1) : "–") << " %)";
            }
        }
        std::cout << " |\n";
    }
    std::cout << "\n### Detection per row (all photos)\n\n"
              << "Per cell: detected at 1e-6 / readings, mean bit error %, median false-alarm p.\n\n"
              << "| row | DCT text | DCT logo | adaptive text | adaptive logo |\n|---|---|---|---|---|\n";
    std::vector<std::string> rows;
    for (const Positive& p : positives) {
        if (std::find(rows.begin(), rows.end(), p.row) == rows.end()) rows.push_back(p.row);
    }
    for (const std::string& row : rows) {
        std::cout << "| " << row;
        for (const Method method : {Method::Dct, Method::Adaptive}) {
            for (const bool text : {true, false}) {
                int n = 0, hit = 0, read = 0;
                double ber = 0;
                std::vector<double> logs;
                for (const Positive& p : positives) {
                    if (p.row != row || p.method != method || p.text != text) continue;
                    ++n;
                    hit += p.reading.extracted && p.reading.detection.detected;
                    logs.push_back(LogP(p.reading));
                    if (p.reading.extracted && p.reading.bitErrorPercent) {
                        ++read;
                        ber += *p.reading.bitErrorPercent;
                    }
                }
                std::sort(logs.begin(), logs.end());
                // The median is the element at size / 2 of the sorted log10 p values, the upper of
                // the two middle values for an even count.
                std::cout << " | " << hit << "/" << n << ", " << (read > 0 ? Fixed(ber / read, 1) : "–") << " %, "
                          << ProbabilityText(logs[logs.size() / 2]);
            }
        }
        std::cout << " |\n";
    }
    std::cout << "\n### Overall detection rate at 1e-6\n\n| method | payload | detected | of |\n|---|---|---|---|\n";
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        for (const bool text : {true, false}) {
            int n = 0, hit = 0;
            for (const Positive& p : positives) {
                if (p.method != method || p.text != text) continue;
                ++n;
                hit += p.reading.extracted && p.reading.detection.detected;
            }
            // The share is the detected readings over all readings of that method and payload, as
            // a percent.
            std::cout << "| " << MethodName(method) << " | " << (text ? "text 64" : "logo 32x32") << " | " << hit
                      << " (" << Fixed(100.0 * hit / n, 1) << " %) | " << n << " |\n";
        }
    }
}

void PrintRankAgainstFisher(const std::vector<Positive>& positives, const std::vector<Negative>& negatives) {
    std::cout << "\n### Rank test (Wilcoxon-Mann-Whitney) against Fisher, bitmap payloads\n\n"
              << "Positives: the logo readings above (attacked, all rows). Negatives: every bitmap negative; "
                 "'without another logo' leaves out the kind where both tests rightly see a mark made with "
                 "these passwords.\n\n"
              << "| set | test | readings | p <= 1e-2 | p <= 1e-3 | p <= 1e-6 | median log10 p |\n"
                 "|---|---|---|---|---|---|---|\n";
    // Counts are taken from the unsorted values. The sorted copy only gives the median (the
    // element at size / 2).
    const auto line = [](const std::string& set, const std::string& test, const std::vector<double>& logs) {
        std::vector<double> sorted = logs;
        std::sort(sorted.begin(), sorted.end());
        std::int64_t a2 = 0, a3 = 0, a6 = 0;
        for (const double l : logs) {
            a2 += l <= -2;
            a3 += l <= -3;
            a6 += l <= -6;
        }
        std::cout << "| " << set << " | " << test << " | " << logs.size() << " | " << a2 << " | " << a3 << " | " << a6
                  << " | " << (sorted.empty() ? "–" : Fixed(sorted[sorted.size() / 2], 1)) << " |\n";
    };
    std::vector<double> fisherPos, rankPos, fisherAttacked, rankAttacked;
    int onlyFisher = 0, onlyRank = 0, rankSmaller = 0, both = 0;
    for (const Positive& p : positives) {
        if (p.text) continue;
        const double f = LogP(p.reading);
        // A copy that was not extracted gets rank p = 1, the same as LogP gives Fisher's p.
        const double r = p.reading.extracted ? p.reading.rankLog10 : 0.0;
        fisherPos.push_back(f);
        rankPos.push_back(r);
        // Readings that only one of the two tests detects at 1e-6.
        onlyFisher += f <= -6 && r > -6;
        onlyRank += r <= -6 && f > -6;
        if (p.family != "none") {
            fisherAttacked.push_back(f);
            rankAttacked.push_back(r);
        }
        // The rank p is compared with Fisher's only where bits were compared; elsewhere both would
        // be 0.
        if (p.reading.extracted && p.reading.detection.bitsCompared > 0) {
            ++both;
            rankSmaller += r < f;
        }
    }
    line("positives (logo, all rows)", "Fisher", fisherPos);
    line("positives (logo, all rows)", "rank", rankPos);
    std::vector<double> fisherNeg, rankNeg, fisherNegNoLogo, rankNegNoLogo;
    for (const Negative& n : negatives) {
        if (n.text) continue;
        const double f = LogP(n.reading);
        const double r = n.reading.extracted ? n.reading.rankLog10 : 0.0;
        fisherNeg.push_back(f);
        rankNeg.push_back(r);
        if (n.kind != kOtherLogo) {
            fisherNegNoLogo.push_back(f);
            rankNegNoLogo.push_back(r);
        }
    }
    line("negatives (bitmap)", "Fisher", fisherNeg);
    line("negatives (bitmap)", "rank", rankNeg);
    line("negatives without another logo", "Fisher", fisherNegNoLogo);
    line("negatives without another logo", "rank", rankNegNoLogo);
    std::vector<double> fisherAdaptive, rankAdaptive;
    for (const Negative& n : negatives) {
        if (n.text || n.kind == kOtherLogo || n.method != Method::Adaptive) continue;
        fisherAdaptive.push_back(LogP(n.reading));
        rankAdaptive.push_back(n.reading.extracted ? n.reading.rankLog10 : 0.0);
    }
    line("adaptive negatives without another logo", "Fisher", fisherAdaptive);
    line("adaptive negatives without another logo", "rank", rankAdaptive);
    std::cout << "\nOf the " << fisherPos.size() << " logo readings: detected by Fisher only " << onlyFisher
              << ", by the rank test only " << onlyRank << "; the rank test's p is the smaller in " << rankSmaller
              << " of " << both << " informative readings.\n";

    // By how much: the ratio of log10 p (rank / Fisher) per family, median.
    std::cout << "\n| family | Fisher detected | rank detected | median log10 p Fisher | median log10 p rank |\n"
                 "|---|---|---|---|---|\n";
    std::vector<std::string> families;
    // Bitmap families in first-appearance order, including "none" for the unattacked copy.
    for (const Positive& p : positives) {
        if (!p.text && std::find(families.begin(), families.end(), p.family) == families.end()) families.push_back(p.family);
    }
    for (const std::string& family : families) {
        std::vector<double> f, r;
        int fd = 0, rd = 0;
        for (const Positive& p : positives) {
            if (p.text || p.family != family) continue;
            f.push_back(LogP(p.reading));
            r.push_back(p.reading.extracted ? p.reading.rankLog10 : 0.0);
            fd += f.back() <= -6;
            rd += r.back() <= -6;
        }
        std::sort(f.begin(), f.end());
        std::sort(r.begin(), r.end());
        // Medians are the element at size / 2 after sorting.
        std::cout << "| " << family << " | " << fd << "/" << f.size() << " | " << rd << "/" << r.size() << " | "
                  << Fixed(f[f.size() / 2], 1) << " | " << Fixed(r[r.size() / 2], 1) << " |\n";
    }
}

}  // namespace

// Exit code 2 means bad arguments, 1 means a failure during the run, and 0 means the tables were
// printed.
int main(int argc, char** argv) {
    double scale = 1;
    int threads = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value falls through to the usage message.
        if (arg == "--scale" && i + 1 < argc)
            scale = std::atof(argv[++i]);
        else if (arg == "--threads" && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else {
            std::cerr << "usage: detection_calibration [--scale F] [--threads N]\n";
            return 2;
        }
    }
    try {
        Context c;
        // Two shapes appear twice. With seeds 1 to 6 the hosts still differ, and each size has at
        // least two hosts for the same-size and other-size pairings.
        const std::vector<std::pair<int, int>> sizes = {{512, 512}, {768, 512}, {1024, 768}, {1280, 720},
                                                        {512, 512}, {768, 512}};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            c.hosts.push_back(MakePhoto(sizes[i].first, sizes[i].second, static_cast<std::uint32_t>(1 + i)));
            // Seeds 101 to 106 keep the unrelated photos apart from the hosts. The photo at index
            // i always has host i's size.
            c.unrelated.push_back(MakePhoto(sizes[i].first, sizes[i].second, static_cast<std::uint32_t>(101 + i)));
        }
        c.standard = PresetPlan(Preset::Standar);
        for (const AttackFamily& family : AttackFamilies()) {
            if (!family.raw) continue;
            // Each raw family contributes every strength in its full list.
            for (const double s : family.full) c.rawRows.emplace_back(&family, s);
        }
        std::cout << "## Detection calibration\n\nHosts: " << c.hosts.size() << " synthetic photographs (";
        for (const Photo& p : c.hosts) std::cout << p.name << (&p == &c.hosts.back() ? "" : ", ");
        std::cout << "), 24-bit, channel g.\n";

        // ---- negatives
        using NegativeJob = std::function<void(std::vector<Negative>&)>;
        std::vector<NegativeJob> jobs;
        // Rounds the scaled count and never returns less than one, so each kind keeps at least one
        // trial.
        const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(std::lround(n * scale))); };
        // The aligned kinds first: they are the long jobs. One alignment, several readings.
        constexpr int kReadingsPerAlignment = 8;
        for (std::size_t h = 0; h < c.hosts.size(); ++h) {
            for (std::size_t r = 0; r < c.rawRows.size(); ++r) {
                // One job per host and raw row. The job attacks the unmarked host, aligns it once
                // and reads the frame eight times.
                jobs.push_back([&c, h, r](std::vector<Negative>& out) {
                    // The seed depends only on the host and row indices, so the job gives the same
                    // trials on any thread.
                    std::mt19937_64 random(1000 + 97 * h + r);
                    const Photo& host = c.hosts[h];
                    const auto& [family, strength] = c.rawRows[r];
                    const AttackedImage attacked = ApplyAttack(*family, host.image, strength, random());
                    align::AlignedFrame frame = c.aligner.align(attacked.image, host.image);
                    const std::string where = host.name + ", " + RowName(*family, strength);
                    // A refused alignment still adds its eight trials, left unextracted, so they
                    // count as not detected. Method and payload alternate over the eight.
                    if (frame.report.verdict != align::Verdict::Confident) {
                        for (int i = 0; i < kReadingsPerAlignment; ++i) {
                            out.push_back({kUnmarkedRawAligned, i % 2 ? Method::Dct : Method::Adaptive, i % 4 < 2,
                                           where + " (not aligned)", {}});
                        }
                        return;
                    }
                    ReadManyTimes(out, kUnmarkedRawAligned, frame.image, frame.lost, host.image, where,
                                  kReadingsPerAlignment, random);
                });
            }
            for (std::size_t o = 0; o < c.unrelated.size(); ++o) {
                const Raster& other = c.unrelated[o].image;
                // Same-size pairs are covered by kUnrelatedSameSize without alignment.
                if (other.width() == c.hosts[h].image.width() && other.height() == c.hosts[h].image.height()) continue;
                if ((h + o) % 3 != 0) continue;  // a third of the pairs: alignment is the slow part
                jobs.push_back([&c, h, o](std::vector<Negative>& out) {
                    std::mt19937_64 random(5000 + 97 * h + o);
                    const Photo& host = c.hosts[h];
                    const Photo& other = c.unrelated[o];
                    const std::string where = other.name + " against " + host.name;
                    align::AlignedFrame frame;
                    bool aligned = false;
                    // Aligning an unrelated photo may throw a LumoraError. That case counts as not
                    // aligned, like a verdict short of confident.
                    try {
                        frame = c.aligner.align(other.image, host.image);
                        aligned = frame.report.verdict == align::Verdict::Confident;
                    } catch (const LumoraError&) {
                    }
                    if (!aligned) {
                        for (int i = 0; i < kReadingsPerAlignment; ++i) {
                            out.push_back({kUnrelatedOtherSizeAligned, i % 2 ? Method::Dct : Method::Adaptive,
                                           i % 4 < 2, where + " (not aligned)", {}});
                        }
                        return;
                    }
                    ReadManyTimes(out, kUnrelatedOtherSizeAligned, frame.image, frame.lost, host.image,
                                  where + " (aligned)", kReadingsPerAlignment, random);
                });
            }
        }
        // Trial counts per kind at scale 1. They add up to 2 800, before the aligned kinds are
        // added.
        const std::vector<std::pair<int, int>> cheap = {
            {kUnmarked, 100},           {kUnmarkedAttacked, 900},       {kUnrelatedSameSize, 250},
            {kWrongPasswordDct, 200},   {kWrongWatermarkPassword, 150}, {kWrongBlockPassword, 150},
            {kWrongBothPasswords, 100}, {kWrongBlockSize, 200},         {kOtherMethod, 200},
            {kOtherText, 250},          {kOtherLogo, 150},              {kRandomBits, 150},
        };
        for (const auto& [kind, count] : cheap) {
            const int n = scaled(count);
            // Batches of 25 trials per job. For example, 900 trials of kUnmarkedAttacked make 36
            // jobs, and the last batch is cut at n.
            for (int start = 0; start < n; start += 25) {
                jobs.push_back([&c, kind, start, n](std::vector<Negative>& out) {
                    // The seed combines the kind and the batch start, so every batch draws its own
                    // repeatable sequence.
                    std::mt19937_64 random(100000 + 1000 * static_cast<std::uint64_t>(kind) + start);
                    for (int i = start; i < std::min(n, start + 25); ++i) CheapTrial(out, kind, c, random);
                });
            }
        }

        // ---- positives: five photographs, both methods, both payloads, every row
        using PositiveJob = std::function<void(std::vector<Positive>&)>;
        std::vector<PositiveJob> positiveJobs;
        // The raw (aligned) rows come first, then the unattacked copy (null family, strength 0),
        // then every standard row.
        std::vector<std::pair<const AttackFamily*, double>> rows = c.rawRows;  // the aligned ones first (slow)
        rows.emplace_back(nullptr, 0);
        for (const auto& row : StandardRows(c.standard)) rows.push_back(row);
        // Only the first five hosts. Each of them is marked with each method and each payload.
        for (std::size_t h = 0; h < 5; ++h) {
            for (const Method method : {Method::Dct, Method::Adaptive}) {
                for (const bool text : {true, false}) {
                    // `rows` is captured by copy, so each job keeps its own list.
                    positiveJobs.push_back([&c, h, method, text, rows](std::vector<Positive>& out) {
                        // Offsets 0 to 3 from the method and payload keep the 20 seeds distinct,
                        // because hosts are 10 apart.
                        std::mt19937_64 random(9000 + 10 * h + (method == Method::Dct ? 0 : 2) + text);
                        const MethodSettings settings = Settings(method, random);
                        const std::string bits = text ? TextPayloadBits(kCaption64) : LumoraLogo();
                        std::uint32_t generator = 0;
                        // One marked copy per job, read once for every row. The seeds for the
                        // attacks come from the same `random` in row order.
                        const Raster marked = EncodeWatermark(c.hosts[h].image, bits, settings, generator);
                        for (const auto& [family, strength] : rows) {
                            out.push_back(ReadAttacked(c.hosts[h], marked, bits, settings, text, family, strength,
                                                       random(), c.aligner));
                        }
                    });
                }
            }
        }

        // The positives are timed first and separately, then the negatives.
        const auto started = std::chrono::steady_clock::now();
        // Both sets share the workers: the positives' alignments go first.
        std::vector<Positive> positives = RunJobs(positiveJobs, threads);
        const auto afterPositives = std::chrono::steady_clock::now();
        std::vector<Negative> negatives = RunJobs(jobs, threads);
        const auto done = std::chrono::steady_clock::now();
        const auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };

        // The positive count is 5 hosts × 4 jobs × the number of rows.
        std::cout << "\nNegative trials: " << negatives.size() << "; positive readings: " << positives.size()
                  << " (" << Fixed(seconds(started, afterPositives), 0) << " s positives, "
                  << Fixed(seconds(afterPositives, done), 0) << " s negatives on " << threads << " threads).\n";
        PrintNegatives(negatives);
        PrintPositives(positives);
        PrintRankAgainstFisher(positives, negatives);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
