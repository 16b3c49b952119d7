/*
 * Maps StoreMode to and from its spelled name; ParseStoreMode accepts only exact lowercase names.
 */
#include "core/store_mode.h"

namespace lumora {

// Any mode other than Wrap is named "saturate".
std::string_view StoreModeName(StoreMode mode) { return mode == StoreMode::Wrap ? "wrap" : "saturate"; }

std::optional<StoreMode> ParseStoreMode(std::string_view name) {
    if (name == "saturate") return StoreMode::Saturate;
    if (name == "wrap") return StoreMode::Wrap;
    return std::nullopt;
}

}  // namespace lumora
