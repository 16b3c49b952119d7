// The choices a user makes for one encoding or decoding, as single-byte
// passwords (see core/password_bytes.h) and a block size of 4, 8 or 16.
#pragma once

#include <cstdint>
#include <string>

#include "core/store_mode.h"
#include "pipeline/repetition.h"

namespace lumora {

enum class Method { Dct, Adaptive };

struct DctSettings {
    std::int32_t strength = 0;  // embedding only
    std::string password;       // block selection
};

struct AdaptiveSettings {
    std::string watermarkPassword;  // scrambles the payload bits
    std::string blockPassword;      // block selection and noise
};

// Only the settings of `method` are read.
struct MethodSettings {
    Method method = Method::Dct;
    std::int32_t block = 8;
    char channel = 'b';                     // 24-bit images only: 'r', 'g', 'b' or 'l' (kLumaChannel)
    StoreMode store = StoreMode::Saturate;  // embedding: new values outside 0..255
    DctSettings dct;
    AdaptiveSettings adaptive;
    RepeatSettings repeat;  // embedding: the layout written
};

}  // namespace lumora
