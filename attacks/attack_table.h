// The attack families of the robustness lab, as one table: adding a family
// is one row here plus its function (attack_ops.h).
//
// Every family has a name for the command line, an Indonesian label, what its
// strength means, the strengths of the two presets ("standar": one or two per
// family for a quick run, "lengkap": all of them), the range a strength must
// lie in, and how severe a strength is (larger is harsher), which orders the
// strengths when a report asks how far a watermark survives.
//
// Aligned families keep the image's size, kind and position, so the
// extraction reads the attacked image directly. Raw families (geometric
// attacks left undone) change size or position; the run reports them as not
// extractable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/raster.h"
#include "pipeline/erasures.h"

namespace lumora {

namespace attack_detail {
struct FamilyFunctions;
}

struct AttackFamily {
    std::string_view id;                // command-line name: "jpeg", "noise", ...
    std::string_view label;             // shown in tables and charts
    std::string_view parameter;         // what the strength is: "kualitas", "σ", ...
    std::string_view unit = {};         // after a strength: "%", "°" or nothing
    std::vector<double> standard = {};  // empty: not in the "standar" preset
    std::vector<double> full;
    double minimum = 0;
    double maximum = 0;
    bool whole = false;  // strengths must be whole numbers
    bool odd = false;    // ... and odd (filter windows)
    bool raw = false;
    double (*severity)(double strength) = nullptr;
    const attack_detail::FamilyFunctions* functions = nullptr;
    // Rough time of one attack with its reading, relative to the others (about
    // milliseconds on a 512 x 512 photograph): a run starts the longest first.
    double cost = 1;
};

// All families in the order reports list them.
const std::vector<AttackFamily>& AttackFamilies();

// The family of that command-line name, or nullptr.
const AttackFamily* FindAttackFamily(std::string_view id);

// Throws RangeError with a message naming the family when the strength is
// outside the family's range, or not whole (odd) where it must be.
void CheckStrength(const AttackFamily& family, double strength);

// "95", "0.5", "-10" (up to 15 significant digits, "." as separator).
std::string FormatStrength(double strength);

// One family with the strengths to apply, in the order given.
struct AttackPlan {
    const AttackFamily* family = nullptr;
    std::vector<double> strengths;
};

enum class Preset { Standar, Lengkap };

// Every family with strengths in the preset, with those strengths.
std::vector<AttackPlan> PresetPlan(Preset preset);

// "standar" or "lengkap"; throws RangeError for anything else.
Preset PresetFromName(std::string_view name);

struct AttackedImage {
    Raster image;  // the attacked picture: same format and palette as the input
    LostPixels lost;  // where a pixel was lost (crop); none when no pixel was
};

// Applies one attack. Randomised families draw only from `seed`. Throws
// RangeError for an invalid strength or a raster that is neither 8- nor 24-bit.
// The attacked picture may be written into `reuse`'s memory when that has the
// image's size and format (every pixel is overwritten): a caller applying many
// attacks in turn then saves an allocation and a clearing pass per attack.
AttackedImage ApplyAttack(const AttackFamily& family, const Raster& image, double strength, std::uint64_t seed,
                          Raster reuse = {});

}  // namespace lumora
