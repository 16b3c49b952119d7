// Compile-time shapes for the block loops of the usual sizes, shared by the
// block-sum comparison and the adaptive rewrite.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lumora {

// Calls f(std::integral_constant<int, Stride>, std::integral_constant<int, B>)
// with B fixed for the usual block sizes 4, 8 and 16, and 0 (taken at run
// time) for any other, so the inner loops of the usual sizes are unrolled.
// LayoutFor gives stride 1 (8-bit) or 3 (24-bit).
template <class F>
void WithBlockShape(int stride, int block, F&& f) {
    auto withStride = [&](auto strideConstant) {
        switch (block) {
            case 4: return f(strideConstant, std::integral_constant<int, 4>{});
            case 8: return f(strideConstant, std::integral_constant<int, 8>{});
            case 16: return f(strideConstant, std::integral_constant<int, 16>{});
            default: return f(strideConstant, std::integral_constant<int, 0>{});
        }
    };
    if (stride == 1) return withStride(std::integral_constant<int, 1>{});
    return withStride(std::integral_constant<int, 3>{});
}

// Byte i of a run of 24-bit pixels belongs to channel offset i % 3.
template <int Offset>
constexpr std::array<std::uint8_t, 48> kChannelMask = [] {
    std::array<std::uint8_t, 48> mask{};
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = i % 3 == Offset ? 0xFF : 0;
    return mask;
}();

}  // namespace lumora
