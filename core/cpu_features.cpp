/*
 * Reports which vector instruction sets the kernels may use. Detection runs once, and so does the
 * LUMORA_SIMD check, and the result is cached from the first call.
 */
#include "core/cpu_features.h"

#include <cstdlib>
#include <cstring>

namespace lumora {

namespace {

CpuFeatures Detect() {
    CpuFeatures features;
#ifdef LUMORA_X86_SIMD
    __builtin_cpu_init();
    features.sse2 = __builtin_cpu_supports("sse2");
    features.ssse3 = __builtin_cpu_supports("ssse3");
    features.avx2 = __builtin_cpu_supports("avx2");
#endif
    return features;
}

}  // namespace

const CpuFeatures& DetectedCpuFeatures() {
    static const CpuFeatures features = Detect();
    return features;
}

bool SimdAllowed() {
    // Only the exact, case-sensitive text "off" disables vector code; "OFF" or an empty value
    // leaves it on.
    static const bool allowed = [] {
        const char* setting = std::getenv("LUMORA_SIMD");
        return setting == nullptr || std::strcmp(setting, "off") != 0;
    }();
    return allowed;
}

const CpuFeatures& SimdFeatures() {
    static const CpuFeatures features = SimdAllowed() ? DetectedCpuFeatures() : CpuFeatures{};
    return features;
}

}  // namespace lumora
