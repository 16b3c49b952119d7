// The password's own share of a verdict, for the block-DCT method and a
// bitmap payload.
//
// The DCT method's password only picks which blocks carry the bits, in walk
// order: bit j sits in the j-th picked block. Another password picks other
// blocks near the same places, so reading a marked copy with it gives back a
// slightly shifted copy of the same logo, and a logo is smooth enough for
// that shifted copy to agree with it far beyond chance. The same holds for
// a smooth picture read against a smooth logo. A test that takes the bits as
// independent (Fisher's) would call all of these "detected".
//
// So the copy is also read with decoy passwords, and with the password at
// the other block sizes, and the agreement of the real reading must stand
// out from theirs: a reading with a wrong password or block size is one more
// decoy and does not. Text payloads need none of this: the
// permutation over their bytes already asks more than agreement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/raster.h"
#include "pipeline/erasures.h"
#include "pipeline/method_settings.h"
#include "pipeline/readout.h"

namespace lumora {

// How many decoy passwords a copy is read with.
inline constexpr int kDecoyReadings = 127;

// A password whose key differs from `password`'s, the k-th of a fixed row:
// the key of a password is the sum of its bytes (keyed_generator.h), so the
// decoy is the password with bytes appended that add a large odd step per k.
std::string DecoyPassword(std::string_view password, int k);

// The agreement of a readout (not erased, block moved) with its expected bits
// as AgreementScore gives it; `differences` as Detect takes them.
double ReadingScore(const BitReadout& readout, const std::vector<std::int32_t>& differences);

// log10 of the chance that a reading with a decoy password agrees at least as
// well as `readout` (PredictiveUpperTailLog10 over kDecoyReadings decoy
// passwords and the other block sizes that hold the payload), reading `image`
// against `source` with `settings` but decoy passwords or block sizes, and
// erasing the bits whose blocks hold `lost` pixels. When every block is
// picked, whatever the password, only the block sizes can differ: 0 (p = 1)
// when one of them agrees at least as well, else nothing. Nothing for any
// method but the DCT one.
std::optional<double> DecoyTailLog10(const Raster& image, const Raster& source, const BitReadout& readout,
                                     const std::vector<std::int32_t>& differences, const MethodSettings& settings,
                                     const LostPixels& lost);

}  // namespace lumora
