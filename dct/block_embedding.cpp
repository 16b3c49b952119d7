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

    Matriks result{};
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) {
            // The values are whole already; a signed 16-bit integer keeps the
            // low 16 bits, which carry the low 8 bits that become the byte.
            const long long rounded = std::llrint(block[r][c]);
            result[r][c] = static_cast<std::int16_t>(static_cast<std::uint16_t>(rounded));
        }
    }
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) out[r * b + c] = result[r][c];
    }
}

}  // namespace lumora::detail
