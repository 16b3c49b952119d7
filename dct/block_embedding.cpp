#include "dct/block_embedding.h"

#include <cmath>

#include "core/errors.h"
#include "dct/block_dct.h"

namespace lumora::detail {

double ShiftDc(double dc, std::int32_t strength, char bit) {
    const long double amount = static_cast<long double>(strength);
    if (bit == '0') return static_cast<double>(dc - amount);
    return static_cast<double>(amount + dc);
}

void EmbedBlockLiteral(int b, const std::int32_t* pixels, std::int32_t strength, char bit, std::int64_t* out) {
    CheckedBlockSize(b);
    MatriksF block{};
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) block[r][c] = pixels[r * b + c];
    }
    MatriksF coefficients{};
    Dct2D(block, coefficients, b);
    coefficients[0][0] = ShiftDc(coefficients[0][0], strength, bit);
    Idct2D(coefficients, block, b);

    // The values are whole already. They are passed on whole, so the store
    // step (StoreSample) can saturate them; their low 8 bits are those of the
    // 16-bit integers the literal rule keeps, so wrapping gives the same bytes.
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) out[r * b + c] = std::llrint(block[r][c]);
    }
}

}  // namespace lumora::detail
