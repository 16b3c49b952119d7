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
struct FamilyFunctions {
    AttackFunction apply;
};
}  // namespace attack_detail

namespace {

using namespace attack_detail;

double Linear(double s) { return std::abs(s); }
double QualityLoss(double quality) { return 100 - quality; }
double KeptLoss(double keepPercent) { return 100 - keepPercent; }
// Factors act by ratio: 0.5 and 2 are equally far from "no change".
double RatioDistance(double factor) { return factor > 0 ? std::abs(std::log(factor)) : INFINITY; }
double FewerLevels(double levels) { return 256 - levels; }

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

std::vector<AttackFamily> MakeTable() {
    // id, label, parameter, unit, standar, lengkap, min, max, whole, odd, raw, severity, functions, cost
    // (the raw families' cost is mostly their alignment)
    return {
        {"jpeg",
         "Kompresi JPEG",
         "kualitas",
         "",
         {90, 50},
         {95, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         1,
         100,
         true,
         false,
         false,
         QualityLoss,
         &kJpeg,
         1.9},
        {"noise", "Derau Gauss", "σ", "", {2, 8}, {1, 2, 4, 8}, 0, 128, false, false, false, Linear, &kNoise, 0.6},
        {"saltpepper",
         "Derau garam-merica",
         "piksel",
         "%",
         {1},
         {0.1, 1, 5},
         0,
         100,
         false,
         false,
         false,
         Linear,
         &kSaltPepper,
         0.2},
        {"blur", "Kabur Gauss", "σ", "", {1}, {0.5, 1, 2}, 0, 20, false, false, false, Linear, &kBlur, 0.6},
        {"median", "Filter median", "jendela", "", {3}, {3, 5}, 1, 15, true, true, false, Linear, &kMedian, 0.35},
        {"sharpen", "Penajaman", "kekuatan", "", {1}, {1}, 0, 10, false, false, false, Linear, &kSharpen, 0.7},
        {"scale",
         "Skala turun-naik bilinear",
         "faktor",
         "",
         {0.75, 0.5},
         {0.9, 0.75, 0.5, 0.25},
         0.05,
         4,
         false,
         false,
         false,
         RatioDistance,
         &kScale,
         0.6},
        {"scale-bicubic",
         "Skala turun-naik bikubik",
         "faktor",
         "",
         {0.5},
         {0.9, 0.75, 0.5, 0.25},
         0.05,
         4,
         false,
         false,
         false,
         RatioDistance,
         &kScaleBicubic,
         1.9},
        {"rotate",
         "Rotasi dan kembali",
         "sudut",
         "°",
         {1, 5},
         {0.5, 1, 2, 5},
         -180,
         180,
         false,
         false,
         false,
         Linear,
         &kRotate,
         2},
        {"crop",
         "Potong tepi",
         "bagian tengah",
         "%",
         {75},
         {90, 75, 50},
         1,
         100,
         false,
         false,
         false,
         KeptLoss,
         &kCrop,
         0.3},
        {"brightness",
         "Kecerahan",
         "perubahan",
         "%",
         {10},
         {-10, 10},
         -100,
         100,
         false,
         false,
         false,
         Linear,
         &kBrightness,
         0.35},
        {"contrast",
         "Kontras",
         "faktor",
         "",
         {1.2},
         {0.8, 1.2},
         0,
         10,
         false,
         false,
         false,
         RatioDistance,
         &kContrast,
         0.35},
        {"gamma", "Gamma", "γ", "", {1.2}, {0.8, 1.2}, 0.1, 10, false, false, false, RatioDistance, &kGamma, 0.35},
        {"quantize",
         "Kuantisasi warna",
         "tingkat",
         "",
         {16},
         {64, 16},
         2,
         256,
         true,
         false,
         false,
         FewerLevels,
         &kQuantize,
         0.35},
        {"rowcol",
         "Hapus dan sisip baris/kolom",
         "jumlah",
         "",
         {5},
         {1, 5, 17},
         0,
         1000,
         true,
         false,
         false,
         Linear,
         &kRowColumn,
         0.45},
        {"rotate-raw",
         "Rotasi tanpa pembalikan",
         "sudut",
         "°",
         {},
         {1, 5},
         -180,
         180,
         false,
         false,
         true,
         Linear,
         &kRotateRaw,
         500},
        {"scale-raw",
         "Skala tanpa pembalikan",
         "faktor",
         "",
         {},
         {0.5},
         0.05,
         4,
         false,
         false,
         true,
         RatioDistance,
         &kScaleRaw,
         500},
        {"crop-raw",
         "Potong tanpa pengembalian",
         "bagian tengah",
         "%",
         {},
         {75},
         1,
         100,
         false,
         false,
         true,
         KeptLoss,
         &kCropRaw,
         500},
        {"screenshot",
         "Tangkapan layar berbingkai 3 piksel, JPEG 85",
         "skala",
         "",
         {},
         {0.8},
         0.05,
         4,
         false,
         false,
         true,
         RatioDistance,
         &kScreenshot,
         500},
    };
}

}  // namespace

const std::vector<AttackFamily>& AttackFamilies() {
    static const std::vector<AttackFamily> table = MakeTable();
    return table;
}

const AttackFamily* FindAttackFamily(std::string_view id) {
    for (const AttackFamily& family : AttackFamilies()) {
        if (family.id == id) return &family;
    }
    return nullptr;
}

std::string FormatStrength(double strength) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(15) << strength;
    return text.str();
}

void CheckStrength(const AttackFamily& family, double strength) {
    const std::string name = std::string(family.label) + " (" + std::string(family.id) + ")";
    if (!std::isfinite(strength) || strength < family.minimum || strength > family.maximum) {
        throw RangeError("Kekuatan " + FormatStrength(strength) + " untuk " + name + " harus antara " +
                         FormatStrength(family.minimum) + " dan " + FormatStrength(family.maximum));
    }
    if (family.whole && strength != std::round(strength)) {
        throw RangeError("Kekuatan untuk " + name + " harus bilangan bulat, bukan " + FormatStrength(strength));
    }
    if (family.odd && std::fmod(strength, 2) == 0) {
        throw RangeError("Kekuatan untuk " + name + " harus bilangan ganjil, bukan " + FormatStrength(strength));
    }
}

std::vector<AttackPlan> PresetPlan(Preset preset) {
    std::vector<AttackPlan> plan;
    for (const AttackFamily& family : AttackFamilies()) {
        const auto& strengths = preset == Preset::Standar ? family.standard : family.full;
        if (!strengths.empty()) plan.push_back({&family, strengths});
    }
    return plan;
}

Preset PresetFromName(std::string_view name) {
    if (name == "standar") return Preset::Standar;
    if (name == "lengkap") return Preset::Lengkap;
    throw RangeError("Preset harus standar atau lengkap, bukan " + std::string(name));
}

AttackedImage ApplyAttack(const AttackFamily& family, const Raster& image, double strength, std::uint64_t seed,
                          Raster reuse) {
    CheckStrength(family, strength);
    const cv::Mat in = RasterToMat(image);
    // An aligned attack keeps the size, so it can write straight into the
    // raster it returns.
    ResultTarget target = family.raw ? ResultTarget() : MakeResultTarget(image, std::move(reuse));
    cv::Mat out = target.mat;
    cv::Mat lost;
    family.functions->apply(in, strength, seed, out, lost);
    AttackedImage attacked;
    attacked.image = MatToRaster(out, image, target);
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
