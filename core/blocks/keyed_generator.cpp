#include "core/blocks/keyed_generator.h"

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "core/errors.h"
#include "core/simd/vector_bytes.h"

namespace lumora {

std::uint32_t KeyedGenerator = 0;

std::uint32_t PasswordSeed(std::string_view password) {
    std::uint32_t seed = 0;
    for (const char c : password) seed += static_cast<std::uint8_t>(c);
    return seed;
}

std::uint32_t Draw(std::uint32_t range) {
    KeyedGenerator = NextKeyedState(KeyedGenerator);
    return DrawFromState(KeyedGenerator, range);
}

namespace {

// A batch of consecutive draws: the states and the values of range `range`
// that follow `state`.
constexpr int kBatch = 64;

struct DrawBatch {
    alignas(32) std::uint32_t states[kBatch];
    alignas(32) std::uint32_t values[kBatch];
};

void FillBatchPlain(std::uint32_t state, std::uint32_t range, DrawBatch& batch) {
    for (int k = 0; k < kBatch; ++k) {
        state = NextKeyedState(state);
        batch.states[k] = state;
        batch.values[k] = DrawFromState(state, range);
    }
}

// Fills the batch and returns which of its draws have a value missing from
// `used` (bit j for draw j), as the set stands before the batch.
std::uint64_t FillAndLookPlain(std::uint32_t state, std::uint32_t range, const std::uint64_t* used, DrawBatch& batch) {
    FillBatchPlain(state, range, batch);
    std::uint64_t missing = 0;
    for (int j = 0; j < kBatch; ++j) {
        const std::uint32_t i = batch.values[j];
        missing |= ((~used[i >> 6] >> (i & 63)) & 1) << j;
    }
    return missing;
}

#ifdef LUMORA_X86_SIMD
// Eight lanes at a time, the states from one state with jump-ahead constants,
// s(k+j) = a^j s(k) + c(j) with c(j) = a c(j-1) + 1, so the generator's
// multiply chain does not serialise the work. Integer lanes: the same values
// as the plain loop.
// With Look, also gathers each value's word of `used` (as 32-bit words, bit i
// of word i/32 on this little-endian processor) and returns the draws whose
// bit is clear, as FillAndLookPlain does.
template <bool Look>
[[gnu::target("avx2")]] std::uint64_t FillAvx2(std::uint32_t state, std::uint32_t range, const std::uint64_t* used,
                                               DrawBatch& batch) {
    using V = simd::Bytes32;
    constexpr int kLanes = V::kBytes / 4;
    static_assert(kBatch % kLanes == 0);
    constexpr auto kJump = [] {
        std::array<std::array<std::uint32_t, kLanes + 1>, 2> jump{};  // a^j and c(j), j = 0..8
        std::uint32_t a = 1, c = 0;
        for (int j = 0; j <= kLanes; ++j) {
            jump[0][j] = a;
            jump[1][j] = c;
            a *= 134775813u;
            c = c * 134775813u + 1u;
        }
        return jump;
    }();
    const V::Reg multiplier = V::Load(&kJump[0][1]);
    const V::Reg increment = V::Load(&kJump[1][1]);
    const V::Reg stepMultiplier = V::Splat32(kJump[0][kLanes]);
    const V::Reg stepIncrement = V::Splat32(kJump[1][kLanes]);
    const V::Reg wideRange = V::Splat32(range);
    const V::Reg low5 = V::Splat32(31);
    std::uint64_t missing = 0;
    V::Reg lanes = V::Add32(V::MulLow32(V::Splat32(state), multiplier), increment);
    for (int k = 0; k < kBatch; k += kLanes) {
        const V::Reg values = V::MulHighBySplat32(lanes, wideRange);
        V::Store(&batch.states[k], lanes);
        V::Store(&batch.values[k], values);
        if constexpr (Look) {
            // Word indexes (values / 32) are below 2^27: valid signed offsets.
            const V::Reg words = V::Gather32(used, V::ShiftRight32(values, 5));
            const V::Reg bits = V::ShiftLeft32(V::ShiftRightEach32(words, V::And(values, low5)), 31);
            missing |= std::uint64_t{V::SignMask32(bits) ^ 0xffu} << k;
        }
        lanes = V::Add32(V::MulLow32(lanes, stepMultiplier), stepIncrement);
    }
    return missing;
}

[[gnu::target("avx2")]] void FillBatchAvx2(std::uint32_t state, std::uint32_t range, DrawBatch& batch) {
    FillAvx2<false>(state, range, nullptr, batch);
}

#endif

// The batch fillers for this processor: plain, and with the look at the drawn
// set (all give the same draws).
struct BatchFillers {
    void (*fill)(std::uint32_t, std::uint32_t, DrawBatch&);
    std::uint64_t (*fillAndLook)(std::uint32_t, std::uint32_t, const std::uint64_t*, DrawBatch&);
};

BatchFillers ChooseBatchFillers() {
#ifdef LUMORA_X86_SIMD
    if (HasAvx2()) return {FillBatchAvx2, FillAvx2<true>};
#endif
    return {FillBatchPlain, FillAndLookPlain};
}

// Draws of range `range` from `state` until `count` distinct values have
// appeared, and returns the set of them (bit i of word i/64). `state` is left
// at the draw that produced the last of them. Requires 0 < count <= range.
// record(found, i) is called for every new value i and for some of the draws
// that repeat one, with `found` the number of distinct values before it:
// storing i at slot `found` unconditionally keeps the distinct values in
// order, since the slot moves on only after a new one. settled(found) is
// called after every batch and at the end: slots below `found` are final, and
// at most kBatch + 1 slots past the previous call's are written in between.
//
// This discard-and-redraw loop is the hot path of every keyed routine at full
// capacity (about n ln n draws). While most values are missing, whole batches
// are taken without a branch on the data, as long as more values are missing
// than a batch draws (no batch can finish). Later, most draws bring nothing
// new (a third of all draws at full capacity go to the last 64 values): a
// batch's values are looked up in the set as it stood before the batch, and
// only those missing from it are taken, one by one with the count checked
// after each, so the state stops exactly at the last new value. Skipped draws
// would only have recorded slots that a later new value overwrites and set
// bits that are set already.
template <class Record, class Settled>
std::vector<std::uint64_t> FirstDistinctDraws(std::uint32_t& state, std::uint32_t range, std::uint32_t count,
                                              Record record, Settled settled) {
    std::vector<std::uint64_t> drawn((static_cast<std::size_t>(range) + 63) / 64, 0);
    std::uint64_t* used = drawn.data();
    std::uint32_t found = 0;
    const auto take = [&](std::uint32_t i) {
        std::uint64_t& word = used[i >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        record(found, i);
        found += (word & bit) == 0;
        word |= bit;
    };
    const BatchFillers fillers = ChooseBatchFillers();
    DrawBatch batch;
    // Before this, looking first would cost more than it saves.
    const std::uint32_t lookFirst = range - range / 2;
    while (count - found > kBatch && found < lookFirst) {
        fillers.fill(state, range, batch);
        for (int j = 0; j < kBatch; ++j) take(batch.values[j]);
        state = batch.states[kBatch - 1];
        settled(found);
    }
    for (;;) {
        for (std::uint64_t missing = fillers.fillAndLook(state, range, used, batch); missing != 0;
             missing &= missing - 1) {
            const int j = std::countr_zero(missing);
            take(batch.values[j]);
            if (found == count) {
                state = batch.states[j];
                settled(found);
                return drawn;
            }
        }
        state = batch.states[kBatch - 1];
        settled(found);
    }
}

void NothingSettled(std::uint32_t) {}

// Calls visit(j, i) for j = 0, 1, ... length - 1 with i the j-th distinct draw
// of range `length` from the password's seed, as soon as it is known: a ring
// of the latest slots stands in for the whole order (four bytes a value).
// Leaves `generator` after the last draw.
template <class Visit>
void ForEachDistinctDraw(std::string_view password, std::uint32_t length, std::uint32_t& generator, Visit visit) {
    std::uint32_t state = PasswordSeed(password);
    if (length > 0) {
        constexpr std::uint32_t kRing = 2 * kBatch;
        static_assert(kRing >= kBatch + 1 && (kRing & (kRing - 1)) == 0);
        std::array<std::uint32_t, kRing> ring{};
        std::uint32_t visited = 0;
        FirstDistinctDraws(
            state, length, length, [&ring](std::uint32_t found, std::uint32_t i) { ring[found % kRing] = i; },
            [&](std::uint32_t found) {
                for (; visited < found; ++visited) visit(visited, ring[visited % kRing]);
            });
    }
    generator = state;
}

}  // namespace

std::vector<std::uint32_t> ScrambleOrder(std::string_view password, std::uint32_t length, std::uint32_t& generator) {
    std::vector<std::uint32_t> order(length);
    ForEachDistinctDraw(password, length, generator, [&order](std::uint32_t j, std::uint32_t i) { order[j] = i; });
    return order;
}

larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count) {
    return SelectBlocks(password, n, count, KeyedGenerator);
}

larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count, std::uint32_t& generator) {
    if (count > n) {
        throw RangeError("Jumlah blok yang dipilih (" + std::to_string(count) + ") melebihi jumlah blok (" +
                         std::to_string(n) + ")");
    }
    std::uint32_t state = PasswordSeed(password);
    larik flags(n > 0 ? static_cast<std::size_t>(n) : 0, 0);
    if (count > 0) {
        // Which blocks were drawn is all a selection needs, not their order.
        const std::vector<std::uint64_t> used = FirstDistinctDraws(
            state, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(count),
            [](std::uint32_t, std::uint32_t) {}, NothingSettled);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            flags[i] = static_cast<std::int32_t>((used[i >> 6] >> (i & 63)) & 1);
        }
    }
    generator = state;
    return flags;
}

std::string ScrambleBits(std::string_view bits, std::string_view password) {
    return ScrambleBits(bits, password, KeyedGenerator);
}

std::string ScrambleBits(std::string_view bits, std::string_view password, std::uint32_t& generator) {
    std::string out(bits.size(), '0');
    // The draws are a permutation: every place is written once, without a
    // branch on the (random) bits.
    ForEachDistinctDraw(password, static_cast<std::uint32_t>(bits.size()), generator,
                        [&](std::uint32_t j, std::uint32_t i) { out[i] = bits[j] == '1' ? '1' : '0'; });
    return out;
}

std::string UnscrambleBits(std::string_view bits, std::string_view password) {
    return UnscrambleBits(bits, password, KeyedGenerator);
}

std::string UnscrambleBits(std::string_view bits, std::string_view password, std::uint32_t& generator) {
    std::string out(bits.size(), '0');
    ForEachDistinctDraw(password, static_cast<std::uint32_t>(bits.size()), generator,
                        [&](std::uint32_t j, std::uint32_t i) { out[j] = bits[i] == '1' ? '1' : '0'; });
    return out;
}

}  // namespace lumora
