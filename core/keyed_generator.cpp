#include "core/keyed_generator.h"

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

// The first `count` distinct values of the draw sequence of range `range`
// from `state`, in the order they first appear; `state` is left at the draw
// that produced the last of them. Requires count <= range.
//
// The discard-and-redraw loop is the hot path of every keyed routine at full
// capacity (about n ln n draws). It is written without data-dependent
// branches: the candidate is stored at the next free slot unconditionally and
// the slot is kept only when the index was new; used indices live in a bit set
// (n/8 bytes, which stays in cache). While more than four values are missing,
// four draws are taken per round from one state with jump-ahead constants, so
// the generator's multiply chain does not serialise the loop; near the end the
// draws go one at a time so the state stops exactly at the last new value.
std::vector<std::uint32_t> FirstDistinctDraws(std::uint32_t& state, std::uint32_t range, std::uint32_t count) {
    std::vector<std::uint32_t> order(static_cast<std::size_t>(count) + 1);
    std::vector<std::uint64_t> used((static_cast<std::size_t>(range) + 63) / 64, 0);
    std::uint32_t found = 0;

    const auto take = [&](std::uint32_t s) {
        const std::uint32_t i = DrawFromState(s, range);
        std::uint64_t& word = used[i >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        order[found] = i;
        found += (word & bit) == 0;
        word |= bit;
    };

    // s(k+1) = a s(k) + 1, so s(k+j) = a^j s(k) + c(j) with c(j) = a c(j-1) + 1.
    constexpr std::uint32_t a1 = 134775813u;
    constexpr std::uint32_t a2 = a1 * a1, a3 = a2 * a1, a4 = a3 * a1;
    constexpr std::uint32_t c1 = 1, c2 = a1 * c1 + 1, c3 = a1 * c2 + 1, c4 = a1 * c3 + 1;
    while (count - found > 4) {
        const std::uint32_t s1 = a1 * state + c1, s2 = a2 * state + c2;
        const std::uint32_t s3 = a3 * state + c3, s4 = a4 * state + c4;
        take(s1);
        take(s2);
        take(s3);
        take(s4);
        state = s4;
    }
    while (found < count) {
        state = NextKeyedState(state);
        take(state);
    }
    order.pop_back();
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
        for (const std::uint32_t i : FirstDistinctDraws(state, static_cast<std::uint32_t>(n),
                                                        static_cast<std::uint32_t>(count))) {
            flags[i] = 1;
        }
    }
    KeyedGenerator = state;
    return flags;
}

std::string ScrambleBits(std::string_view bits, std::string_view password) {
    const auto length = static_cast<std::uint32_t>(bits.size());
    std::uint32_t state = PasswordSeed(password);
    const std::vector<std::uint32_t> order = FirstDistinctDraws(state, length, length);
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
    const std::vector<std::uint32_t> order = FirstDistinctDraws(state, length, length);
    std::string out(length, '0');
    for (std::uint32_t j = 0; j < length; ++j) {
        if (bits[order[j]] == '1') out[j] = '1';
    }
    KeyedGenerator = state;
    return out;
}

}  // namespace lumora
