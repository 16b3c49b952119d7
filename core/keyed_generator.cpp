#include "core/keyed_generator.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"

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
// that follow `state`. The states come from `state` with jump-ahead constants,
// s(k+j) = a^j s(k) + c(j) with c(j) = a c(j-1) + 1, eight lanes at a time, so
// the generator's multiply chain does not serialise the work.
constexpr int kBatch = 64;
constexpr int kLanes = 8;
typedef std::uint32_t StateLanes __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));
typedef std::uint64_t ProductLanes __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));

struct DrawBatch {
    alignas(32) std::uint32_t states[kBatch];
    alignas(32) std::uint32_t values[kBatch];
};

constexpr auto kJump = [] {
    std::array<std::array<std::uint32_t, kLanes + 1>, 2> jump{};  // a^j and c(j), j = 0..kLanes
    std::uint32_t a = 1, c = 0;
    for (int j = 0; j <= kLanes; ++j) {
        jump[0][j] = a;
        jump[1][j] = c;
        a *= 134775813u;
        c = c * 134775813u + 1u;
    }
    return jump;
}();

[[gnu::always_inline]] inline void FillBatch(std::uint32_t state, std::uint32_t range, DrawBatch& batch) {
    StateLanes multiplier, increment;
    for (int j = 0; j < kLanes; ++j) {
        multiplier[j] = kJump[0][j + 1];
        increment[j] = kJump[1][j + 1];
    }
    StateLanes lanes = multiplier * state + increment;
    const ProductLanes wide = ProductLanes{} + range;
    const ProductLanes low = ProductLanes{} + 0xffffffffu;
    for (int k = 0; k < kBatch; k += kLanes) {
        // DrawFromState per lane: the high half of state * range, from the
        // even lanes' and the odd lanes' 64-bit products.
        const ProductLanes even = (((ProductLanes)lanes & low) * wide) >> 32;
        const ProductLanes odd = (((ProductLanes)lanes >> 32) * wide) & ~low;
        const StateLanes values = (StateLanes)(even | odd);
        std::memcpy(&batch.states[k], &lanes, sizeof lanes);
        std::memcpy(&batch.values[k], &values, sizeof values);
        lanes = lanes * kJump[0][kLanes] + kJump[1][kLanes];
    }
}

void FillBatchPortable(std::uint32_t state, std::uint32_t range, DrawBatch& batch) { FillBatch(state, range, batch); }

[[gnu::target("avx2")]] void FillBatchAvx2(std::uint32_t state, std::uint32_t range, DrawBatch& batch) {
    FillBatch(state, range, batch);
}

// Integer lanes give the same values whichever instructions compute them.
const auto FillBatchHere = (__builtin_cpu_init(), __builtin_cpu_supports("avx2")) ? FillBatchAvx2 : FillBatchPortable;

// Draws of range `range` from `state` until `count` distinct values have
// appeared, marking each in the bit set `used` (range bits, all clear on
// entry) and, when `order` is given, storing the distinct values in the order
// they first appear. `state` is left at the draw that produced the last of
// them. Requires 0 < count <= range.
//
// This discard-and-redraw loop is the hot path of every keyed routine at full
// capacity (about n ln n draws). It has no branch on the data: the candidate
// is stored at the next free slot unconditionally and the slot is kept only
// when the value was new. While more values are missing than a batch draws,
// no batch can finish, so whole batches go through without a check; in the
// last batches the count is checked after each draw, so the state stops
// exactly at the last new value.
template <bool kRecordOrder>
void FirstDistinctDraws(std::uint32_t& state, std::uint32_t range, std::uint32_t count, std::uint64_t* used,
                        std::uint32_t* order) {
    std::uint32_t found = 0;
    const auto take = [&](std::uint32_t i) {
        std::uint64_t& word = used[i >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        if constexpr (kRecordOrder) order[found] = i;
        found += (word & bit) == 0;
        word |= bit;
    };
    DrawBatch batch;
    while (count - found > kBatch) {
        FillBatchHere(state, range, batch);
        for (int j = 0; j < kBatch; ++j) take(batch.values[j]);
        state = batch.states[kBatch - 1];
    }
    for (;;) {
        FillBatchHere(state, range, batch);
        for (int j = 0; j < kBatch; ++j) {
            take(batch.values[j]);
            if (found == count) {
                state = batch.states[j];
                return;
            }
        }
        state = batch.states[kBatch - 1];
    }
}

// The first `count` distinct draws of range `range` in the order they first
// appear (see above); count <= range.
std::vector<std::uint32_t> DistinctDrawOrder(std::uint32_t& state, std::uint32_t range, std::uint32_t count) {
    std::vector<std::uint32_t> order(count);
    if (count == 0) return order;
    std::vector<std::uint64_t> used((static_cast<std::size_t>(range) + 63) / 64, 0);
    FirstDistinctDraws<true>(state, range, count, used.data(), order.data());
    return order;
}

}  // namespace

larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count) {
    if (count > n) {
        throw RangeError("Jumlah blok yang dipilih (" + std::to_string(count) +
                         ") melebihi jumlah blok (" + std::to_string(n) + ")");
    }
    std::uint32_t state = PasswordSeed(password);
    larik flags(n > 0 ? static_cast<std::size_t>(n) : 0, 0);
    if (count > 0) {
        // Which blocks were drawn is all a selection needs, not their order.
        std::vector<std::uint64_t> used((flags.size() + 63) / 64, 0);
        FirstDistinctDraws<false>(state, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(count),
                                  used.data(), nullptr);
        for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = static_cast<std::int32_t>((used[i >> 6] >> (i & 63)) & 1);
    }
    KeyedGenerator = state;
    return flags;
}

std::string ScrambleBits(std::string_view bits, std::string_view password) {
    const auto length = static_cast<std::uint32_t>(bits.size());
    std::uint32_t state = PasswordSeed(password);
    const std::vector<std::uint32_t> order = DistinctDrawOrder(state, length, length);
    std::string out(length, '0');
    for (std::uint32_t j = 0; j < length; ++j) {
        if (bits[j] == '1') out[order[j]] = '1';
    }
    KeyedGenerator = state;
    return out;
}

std::string UnscrambleBits(std::string_view bits, std::string_view password) {
    const auto length = static_cast<std::uint32_t>(bits.size());
    std::uint32_t state = PasswordSeed(password);
    const std::vector<std::uint32_t> order = DistinctDrawOrder(state, length, length);
    std::string out(length, '0');
    for (std::uint32_t j = 0; j < length; ++j) {
        if (bits[order[j]] == '1') out[j] = '1';
    }
    KeyedGenerator = state;
    return out;
}

}  // namespace lumora
