// How a new sample value outside 0..255 becomes a byte, for every sample an
// embedding method writes (an 8-bit index or the chosen channel of a 24-bit
// pixel).
//
// Saturate (the default) stores values below 0 as 0 and above 255 as 255, as
// image libraries do: a white pixel that a "1" bit would push past 255 stays
// white. Wrap stores the low 8 bits of the value (256 becomes 0, -1 becomes
// 255), byte for byte what earlier versions wrote, for anyone who must
// reproduce their outputs. Extraction never depends on the mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumora {

enum class StoreMode { Saturate, Wrap };

constexpr std::uint8_t StoreSample(std::int64_t value, StoreMode mode) {
    if (mode == StoreMode::Wrap) return static_cast<std::uint8_t>(value);
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// "saturate" or "wrap", as the command line and the settings file spell them.
std::string_view StoreModeName(StoreMode mode);

// The mode a name spells (exactly as StoreModeName gives it); nothing for any
// other text.
std::optional<StoreMode> ParseStoreMode(std::string_view name);

}  // namespace lumora
