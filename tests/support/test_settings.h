// The one way tests and benchmarks build the settings of an encoding or
// decoding: every field a case depends on is named at the call.
#pragma once

#include <cstdint>
#include <string>

#include "pipeline/method_settings.h"

namespace lumora::testing {

struct TestPasswords {
    std::string dct = "rahasia";
    std::string watermark = "acak";  // adaptive: scrambles the bits
    std::string block = "blok";      // adaptive: selects the blocks
};

// `strength` is read by the DCT method only, the passwords by their method.
inline MethodSettings Settings(Method method, std::int32_t block, char channel, std::int32_t strength = 12,
                               const TestPasswords& passwords = {}) {
    MethodSettings settings;
    settings.method = method;
    settings.block = block;
    settings.channel = channel;
    settings.dct = {strength, passwords.dct};
    settings.adaptive = {passwords.watermark, passwords.block};
    return settings;
}

}  // namespace lumora::testing
