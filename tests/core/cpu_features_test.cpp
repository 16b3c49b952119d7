#include "core/cpu_features.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lumora {
namespace {

// The suite runs once as is and once with LUMORA_SIMD=off: the switch must
// turn every vector path off, and without it the kernels see what the
// processor has.
TEST(CpuFeatures, SimdSwitchDecidesWhatTheKernelsSee) {
    const char* setting = std::getenv("LUMORA_SIMD");
    const CpuFeatures& seen = SimdFeatures();
    if (setting != nullptr && std::string(setting) == "off") {
        EXPECT_FALSE(SimdAllowed());
        EXPECT_FALSE(seen.sse2 || seen.ssse3 || seen.avx2);
    } else {
        const CpuFeatures& detected = DetectedCpuFeatures();
        EXPECT_TRUE(SimdAllowed());
        EXPECT_EQ(seen.sse2, detected.sse2);
        EXPECT_EQ(seen.ssse3, detected.ssse3);
        EXPECT_EQ(seen.avx2, detected.avx2);
    }
#ifndef LUMORA_X86_SIMD
    EXPECT_FALSE(DetectedCpuFeatures().sse2 || DetectedCpuFeatures().ssse3 || DetectedCpuFeatures().avx2);
#endif
}

}  // namespace
}  // namespace lumora
