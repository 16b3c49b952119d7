/*
 * Classifies payload file names as bitmap or text by comparing their last three characters with
 * one all-lowercase and one all-uppercase spelling.
 */
#include "payload/payload_kind.h"

namespace lumora {
namespace {

bool EndsInOneCase(std::string_view name, std::string_view lower, std::string_view upper) {
    if (name.size() < 3) return false;
    const std::string_view tail = name.substr(name.size() - 3);
    return tail == lower || tail == upper;
}

}  // namespace

bool IsCitra(std::string_view name) { return EndsInOneCase(name, "bmp", "BMP") || EndsInOneCase(name, "png", "PNG"); }

bool IsTeks(std::string_view name) { return EndsInOneCase(name, "txt", "TXT"); }

}  // namespace lumora
