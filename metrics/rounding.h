// Rounding of the reported figures (PSNR, bit error percentage) to hundredths.
#pragma once

namespace lumora {

// x / f rounded to a whole number with ties to even, times f, where f is 1/100
// rounded to a double. Since f lies slightly above 0.01, a value exactly
// halfway between two hundredths rounds down (3.125 gives 3.12, 0.375 gives
// 0.37). Infinities, not-a-numbers and values too large to have hundredths
// (|x| of about 9e16 or more) come back unchanged.
double RoundToHundredths(double x);

}  // namespace lumora
