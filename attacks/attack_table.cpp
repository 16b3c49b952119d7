/*
 * Defines the attack family table, with ids, labels, preset strengths, allowed ranges, severity
 * measures, functions and relative costs, built once on first use and handed out by reference.
 * Callers look a family up by id, validate a strength against it, or build a plan from the
 * "standar" or "lengkap" preset. ApplyAttack checks the strength, wraps the raster as a cv::Mat,
 * runs the family's function, and converts the result and any lost-pixel mask back to the
 * program's own types. Severity functions turn each family's strength into a number that is 0 at
 * the no-change value and larger further from it.
 */
#include "attacks/attack_table.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "attacks/attack_ops.h"
#include "attacks/raster_mat.h"
#include "core/errors.h"

namespace lumora {

namespace attack_detail {
// Holds the attack function pointer; each family points to one of the constant instances below.
struct FamilyFunctions {
    AttackFunction apply;
};
}  // namespace attack_detail

namespace {

using namespace attack_detail;

// Absolute value, so brightness −10 and +10 are equally severe.
double Linear(double s) { return std::abs(s); }
// Quality 90 gives severity 10, quality 100 gives 0.
double QualityLoss(double quality) { return 100 - quality; }
// Keeping 75% gives severity 25.
double KeptLoss(double keepPercent) { return 100 - keepPercent; }
// Factors act by ratio: 0.5 and 2 are equally far from "no change".
double RatioDistance(double factor) { return factor > 0 ? std::abs(std::log(factor)) : INFINITY; }
// 16 levels give severity 240, 256 levels give 0.
double FewerLevels(double levels) { return 256 - levels; }

// One static instance per family, so table entries can point at them for the program's whole run.
constexpr FamilyFunctions kJpeg{JpegAttack};
constexpr FamilyFunctions kNoise{GaussianNoiseAttack};
constexpr FamilyFunctions kSaltPepper{SaltPepperAttack};
constexpr FamilyFunctions kBlur{GaussianBlurAttack};
constexpr FamilyFunctions kMedian{MedianAttack};
constexpr FamilyFunctions kSharpen{SharpenAttack};
constexpr FamilyFunctions kScale{ScaleBilinearAttack};
constexpr FamilyFunctions kScaleBicubic{ScaleBicubicAttack};
constexpr FamilyFunctions kRotate{RotateAttack};
constexpr FamilyFunctions kCrop{CropAttack};
constexpr FamilyFunctions kBrightness{BrightnessAttack};
constexpr FamilyFunctions kContrast{ContrastAttack};
constexpr FamilyFunctions kGamma{GammaAttack};
constexpr FamilyFunctions kQuantize{QuantizeAttack};
constexpr FamilyFunctions kRowColumn{RowColumnAttack};
constexpr FamilyFunctions kRotateRaw{RotateRawAttack};
constexpr FamilyFunctions kScaleRaw{ScaleRawAttack};
constexpr FamilyFunctions kCropRaw{CropRawAttack};
constexpr FamilyFunctions kScreenshot{ScreenshotAttack};

// Entries come out in this order from AttackFamilies and PresetPlan. Designated initialisers must
// follow the order the members are declared in, so a new field goes in the same relative place.
// Raw families list no standard strengths, so the "standar" preset leaves them out. The rowcol
// maximum of 1000 is further limited by RowColumnAttack to half the image's shorter side, and
// median's whole and odd flags together admit only 1, 3, 5 up to 15. Contrast allows factor 0,
// which RatioDistance rates as infinite.
std::vector<AttackFamily> MakeTable() {
    // Fields left out keep their defaults: no unit, not in the "standar"
    // preset, strengths not limited to whole numbers, not raw. The raw
    // families' cost is mostly their alignment.
    return {
        {.id = "jpeg",
         .label = "Kompresi JPEG",
         .parameter = "kualitas",
         .standard = {90, 50},
         .full = {95, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         .minimum = 1,
         .maximum = 100,
         .whole = true,
         .severity = QualityLoss,
         .functions = &kJpeg,
         .cost = 1.9},
        {.id = "noise",
         .label = "Derau Gauss",
         .parameter = "σ",
         .standard = {2, 8},
         .full = {1, 2, 4, 8},
         .minimum = 0,
         .maximum = 128,
         .severity = Linear,
         .functions = &kNoise,
         .cost = 0.6},
        {.id = "saltpepper",
         .label = "Derau garam-merica",
         .parameter = "piksel",
         .unit = "%",
         .standard = {1},
         .full = {0.1, 1, 5},
         .minimum = 0,
         .maximum = 100,
         .severity = Linear,
         .functions = &kSaltPepper,
         .cost = 0.2},
        {.id = "blur",
         .label = "Kabur Gauss",
         .parameter = "σ",
         .standard = {1},
         .full = {0.5, 1, 2},
         .minimum = 0,
         .maximum = 20,
         .severity = Linear,
         .functions = &kBlur,
         .cost = 0.6},
        {.id = "median",
         .label = "Filter median",
         .parameter = "jendela",
         .standard = {3},
         .full = {3, 5},
         .minimum = 1,
         .maximum = 15,
         .whole = true,
         .odd = true,
         .severity = Linear,
         .functions = &kMedian,
         .cost = 0.35},
        {.id = "sharpen",
         .label = "Penajaman",
         .parameter = "kekuatan",
         .standard = {1},
         .full = {1},
         .minimum = 0,
         .maximum = 10,
         .severity = Linear,
         .functions = &kSharpen,
         .cost = 0.7},
        {.id = "scale",
         .label = "Skala turun-naik bilinear",
         .parameter = "faktor",
         .standard = {0.75, 0.5},
         .full = {0.9, 0.75, 0.5, 0.25},
         .minimum = 0.05,
         .maximum = 4,
         .severity = RatioDistance,
         .functions = &kScale,
         .cost = 0.6},
        {.id = "scale-bicubic",
         .label = "Skala turun-naik bikubik",
         .parameter = "faktor",
         .standard = {0.5},
         .full = {0.9, 0.75, 0.5, 0.25},
         .minimum = 0.05,
         .maximum = 4,
         .severity = RatioDistance,
         .functions = &kScaleBicubic,
         .cost = 1.9},
        {.id = "rotate",
         .label = "Rotasi dan kembali",
         .parameter = "sudut",
         .unit = "°",
         .standard = {1, 5},
         .full = {0.5, 1, 2, 5},
         .minimum = -180,
         .maximum = 180,
         .severity = Linear,
         .functions = &kRotate,
         .cost = 2},
        {.id = "crop",
         .label = "Potong tepi",
         .parameter = "bagian tengah",
         .unit = "%",
         .standard = {75},
         .full = {90, 75, 50},
         .minimum = 1,
         .maximum = 100,
         .severity = KeptLoss,
         .functions = &kCrop,
         .cost = 0.3},
        {.id = "brightness",
         .label = "Kecerahan",
         .parameter = "perubahan",
         .unit = "%",
         .standard = {10},
         .full = {-10, 10},
         .minimum = -100,
         .maximum = 100,
         .severity = Linear,
         .functions = &kBrightness,
         .cost = 0.35},
        {.id = "contrast",
         .label = "Kontras",
         .parameter = "faktor",
         .standard = {1.2},
         .full = {0.8, 1.2},
         .minimum = 0,
         .maximum = 10,
         .severity = RatioDistance,
         .functions = &kContrast,
         .cost = 0.35},
        {.id = "gamma",
         .label = "Gamma",
         .parameter = "γ",
         .standard = {1.2},
         .full = {0.8, 1.2},
         .minimum = 0.1,
         .maximum = 10,
         .severity = RatioDistance,
         .functions = &kGamma,
         .cost = 0.35},
        {.id = "quantize",
         .label = "Kuantisasi warna",
         .parameter = "tingkat",
         .standard = {16},
         .full = {64, 16},
         .minimum = 2,
         .maximum = 256,
         .whole = true,
         .severity = FewerLevels,
         .functions = &kQuantize,
         .cost = 0.35},
        {.id = "rowcol",
         .label = "Hapus dan sisip baris/kolom",
         .parameter = "jumlah",
         .standard = {5},
         .full = {1, 5, 17},
         .minimum = 0,
         .maximum = 1000,
         .whole = true,
         .severity = Linear,
         .functions = &kRowColumn,
         .cost = 0.45},
        {.id = "rotate-raw",
         .label = "Rotasi tanpa pembalikan",
         .parameter = "sudut",
         .unit = "°",
         .full = {1, 5},
         .minimum = -180,
         .maximum = 180,
         .raw = true,
         .severity = Linear,
         .functions = &kRotateRaw,
         .cost = 500},
        {.id = "scale-raw",
         .label = "Skala tanpa pembalikan",
         .parameter = "faktor",
         .full = {0.5},
         .minimum = 0.05,
         .maximum = 4,
         .raw = true,
         .severity = RatioDistance,
         .functions = &kScaleRaw,
         .cost = 500},
        {.id = "crop-raw",
         .label = "Potong tanpa pengembalian",
         .parameter = "bagian tengah",
         .unit = "%",
         .full = {75},
         .minimum = 1,
         .maximum = 100,
         .raw = true,
         .severity = KeptLoss,
         .functions = &kCropRaw,
         .cost = 500},
        {.id = "screenshot",
         .label = "Tangkapan layar berbingkai 3 piksel, JPEG 85",
         .parameter = "skala",
         .full = {0.8},
         .minimum = 0.05,
         .maximum = 4,
         .raw = true,
         .severity = RatioDistance,
         .functions = &kScreenshot,
         .cost = 500},
    };
}

}  // namespace

const std::vector<AttackFamily>& AttackFamilies() {
    // A function-local static is built once, even with concurrent first calls, and lives until
    // exit; the pointers that FindAttackFamily and PresetPlan hand out depend on that.
    static const std::vector<AttackFamily> table = MakeTable();
    return table;
}

// Linear search with exact id comparison; an unknown id gives nullptr rather than an error.
const AttackFamily* FindAttackFamily(std::string_view id) {
    for (const AttackFamily& family : AttackFamilies()) {
        if (family.id == id) return &family;
    }
    return nullptr;
}

std::string FormatStrength(double strength) {
    std::ostringstream text;
    // The classic locale always prints a '.' decimal point; precision 15 prints 0.1 as "0.1" and
    // 0.75 as "0.75", with no trailing zeros.
    text.imbue(std::locale::classic());
    text << std::setprecision(15) << strength;
    return text.str();
}

void CheckStrength(const AttackFamily& family, double strength) {
    const std::string name = std::string(family.label) + " (" + std::string(family.id) + ")";
    // The finiteness test must come first: NaN fails both range comparisons and would otherwise
    // pass.
    if (!std::isfinite(strength) || strength < family.minimum || strength > family.maximum) {
        throw RangeError("Kekuatan " + FormatStrength(strength) + " untuk " + name + " harus antara " +
                         FormatStrength(family.minimum) + " dan " + FormatStrength(family.maximum));
    }
    // For a whole-number family, 2.5 is rejected while 3.0 passes.
    if (family.whole && strength != std::round(strength)) {
        throw RangeError("Kekuatan untuk " + name + " harus bilangan bulat, bukan " + FormatStrength(strength));
    }
    // fmod(4, 2) is 0, so 4 is rejected, while fmod(3, 2) is 1 and passes; median is also whole,
    // so fractions never reach this test.
    if (family.odd && std::fmod(strength, 2) == 0) {
        throw RangeError("Kekuatan untuk " + name + " harus bilangan ganjil, bukan " + FormatStrength(strength));
    }
}

std::vector<AttackPlan> PresetPlan(Preset preset) {
    std::vector<AttackPlan> plan;
    for (const AttackFamily& family : AttackFamilies()) {
        // Any preset other than Standar takes the full list; a family whose list is empty is left
        // out of the plan.
        const auto& strengths = preset == Preset::Standar ? family.standard : family.full;
        if (!strengths.empty()) plan.push_back({&family, strengths});
    }
    return plan;
}

Preset PresetFromName(std::string_view name) {
    // Names match exactly, in lower case; anything else throws.
    if (name == "standar") return Preset::Standar;
    if (name == "lengkap") return Preset::Lengkap;
    throw RangeError("Preset harus standar atau lengkap, bukan " + std::string(name));
}

AttackedImage ApplyAttack(const AttackFamily& family, const Raster& image, double strength, std::uint64_t seed,
                          Raster reuse) {
    // Validation runs before anything else, so no attack function sees an out-of-range, fractional
    // or non-finite strength.
    CheckStrength(family, strength);
    const cv::Mat in = RasterToMat(image);
    // An aligned attack keeps the size, so it can write straight into the
    // raster it returns.
    ResultTarget target = family.raw ? ResultTarget() : MakeResultTarget(image, std::move(reuse));
    cv::Mat out = target.mat;
    cv::Mat lost;
    // When `out` is a header over the target raster of the right size and type, the function
    // writes straight into the returned pixels.
    family.functions->apply(in, strength, seed, out, lost);
    AttackedImage attacked;
    attacked.image = MatToRaster(out, image, target);
    // Crop's 0/255 mask becomes 0/1 bytes in a width × height array, read row by row through ptr
    // so any row padding in the matrix is skipped.
    if (!lost.empty()) {
        attacked.lost.width = lost.cols;
        attacked.lost.height = lost.rows;
        attacked.lost.mask.resize(static_cast<std::size_t>(lost.cols) * static_cast<std::size_t>(lost.rows));
        for (int y = 0; y < lost.rows; ++y) {
            const auto* in = lost.ptr<std::uint8_t>(y);
            std::uint8_t* row = attacked.lost.mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(lost.cols);
            for (int x = 0; x < lost.cols; ++x) row[x] = in[x] != 0 ? 1 : 0;
        }
    }
    return attacked;
}

}  // namespace lumora
