// Which processor-specific code paths may run: the one place that decides.
//
// Every kernel with vector code also has a plain C++ path giving the same
// bytes. The environment variable LUMORA_SIMD=off forces the plain path
// everywhere (for tests and for ruling the vector code out when hunting a
// fault); any other value, or none, lets each kernel take the widest vectors
// the processor has.
#pragma once

// Vector code is compiled only for x86-64 builds whose baseline has SSE2; the
// wider instruction sets are reached through function target attributes and
// taken only where the processor reports them. Any other build (another
// architecture, or -U__SSE2__) compiles the plain paths alone.
#if defined(__x86_64__) && defined(__SSE2__)
#define LUMORA_X86_SIMD 1
#endif

namespace lumora {

struct CpuFeatures {
    bool sse2 = false;
    bool ssse3 = false;
    bool avx2 = false;
};

// What this processor has, as far as this build can use it (nothing in a
// build without vector code). Read once.
const CpuFeatures& DetectedCpuFeatures();

// What the kernels use: the detected features, or none when LUMORA_SIMD=off.
// Read once, at the first call.
const CpuFeatures& SimdFeatures();

// False when LUMORA_SIMD=off.
bool SimdAllowed();

inline bool HasAvx2() { return SimdFeatures().avx2; }
inline bool HasSsse3() { return SimdFeatures().ssse3; }
inline bool HasSse2() { return SimdFeatures().sse2; }

}  // namespace lumora
