// The embedding of one block (block_embedding.h) computed in double precision
// with partial butterflies, giving the same values as the literal arithmetic.
//
// The literal rule rounds twice: the first inverse pass rounds the column
// transforms of the block (with the shifted DC), the second rounds the pixels.
// Both rounded quantities are computed here directly and exactly enough: each
// one's error against the exact value, plus the literal arithmetic's own error,
// stays below a proven bound (see the .cpp), so wherever a value lies farther
// than that bound from a rounding boundary (an odd multiple of 1/2) both round
// it the same way. A value closer than that is recomputed in the literal
// arithmetic (reference_arithmetic.h). At B = 4 and 16 nearly every block has
// exact ties in rows 0 and B/2 of the first pass: those two rows are
// recomputed whole, for many blocks side by side (tie_rows.h).
#pragma once

#include <cstdint>

#include "core/store_mode.h"
#include "dct/tie_rows.h"

namespace lumora::detail {

// What the differential tests look at.
struct FastBlockTrace {
    // Before rounding: the first inverse pass, first[i][q] at [q*16 + i], and
    // the pixels, second[r*16 + c], as the fast arithmetic computed them.
    double first[16 * 16];
    double second[16 * 16];
};

struct FastBlockCounters {
    std::int64_t blocks = 0;
    std::int64_t firstPassSettled = 0;   // values of the first pass recomputed
    std::int64_t secondPassSettled = 0;  // pixels recomputed
};

class FastBlockEmbedder {
public:
    // Block sizes with a fast kernel.
    static bool Supports(int block) { return block == 4 || block == 8 || block == 16; }

    // Choices only the tests make: skipping the literal recomputation of
    // values near a rounding boundary (to show that it is needed), and the
    // portable two-lane vectors where the processor has wider ones (to check
    // both code paths on one machine). The two-lane path is what every build
    // has and what LUMORA_SIMD=off selects (core/cpu_features.h).
    struct Options {
        bool settleNearTies = true;
        bool portableVectors = false;
        StoreMode store = StoreMode::Saturate;  // how values outside 0..255 are stored
    };

    // For one block size (Supports) and strength. Throws RangeError for a
    // block size without a fast kernel.
    FastBlockEmbedder(int block, std::int32_t strength) : FastBlockEmbedder(block, strength, Options{}) {}
    FastBlockEmbedder(int block, std::int32_t strength, Options options);

    // Embeds `bit` into the block pixels[r*b + c] (r down, c across) and writes
    // the bytes EmbedBlockLiteral's values are stored as (StoreSample in the
    // options' store mode).
    void embed(const std::uint8_t* pixels, char bit, std::uint8_t* out, FastBlockTrace* trace = nullptr);

    // Embeds count <= kBatch blocks at once, each exactly as embed() above
    // would: pixels[j], bits[j] and out[j] are block j's. The literal
    // recomputation of their tie rows runs for all of them side by side
    // (tie_rows.h). Throws RangeError for a count outside 0..kBatch.
    static constexpr int kBatch = kTieBatch;
    void embed(int count, const std::uint8_t* const* pixels, const char* bits, std::uint8_t* const* out);

    const FastBlockCounters& counters() const { return counters_; }
    StoreMode store() const { return saturate_ ? StoreMode::Saturate : StoreMode::Wrap; }

    // The decision margins: a value is recomputed when its distance to the
    // nearest odd multiple of 1/2 is at most this much.
    double firstPassMargin() const { return firstMargin_; }
    double secondPassMargin() const { return secondMargin_; }

    // The proven bounds on |fast - literal| before rounding (the margins are
    // twice these).
    static double FirstPassBound(int block, std::int32_t strength);
    static double SecondPassBound(int block, std::int32_t strength);

private:
    template <int B>
    void EmbedSome(int count, const std::uint8_t* const* pixels, const char* bits, std::uint8_t* const* out,
                   FastBlockTrace* trace);

    int block_;
    std::int32_t strength_;
    bool portable_;
    bool saturate_;
    double firstMargin_;
    double secondMargin_;
    FastBlockCounters counters_;
};

}  // namespace lumora::detail
