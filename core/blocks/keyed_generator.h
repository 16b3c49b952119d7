// The password-keyed pseudo-random generator, the block selection and the
// payload bit permutation.
//
// One process-wide 32-bit linear congruential state, reseeded from a password
// (the sum of its bytes) by every keyed routine and never restored, so the
// adaptive embedding can keep drawing its noise from where the selection
// stopped. Passwords are single-byte strings (see password_bytes.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// Selection flags (1 selected, 0 not), one per block index.
using larik = std::vector<std::int32_t>;

// The generator state. 0 when the program starts.
extern std::uint32_t KeyedGenerator;

// Sum of the password's bytes taken as 0..255, modulo 2^32.
std::uint32_t PasswordSeed(std::string_view password);

// Advances the state and returns floor(S * r / 2^32): a value in 0..r-1, or 0
// when r is 0. The range is taken as an unsigned 32-bit value.
std::uint32_t Draw(std::uint32_t range);

// Draw in its two halves, for loops that keep the state in a local variable:
// Draw(r) is KeyedGenerator = NextKeyedState(KeyedGenerator) followed by
// DrawFromState(KeyedGenerator, r).
constexpr std::uint32_t NextKeyedState(std::uint32_t state) { return state * 134775813u + 1u; }
constexpr std::uint32_t DrawFromState(std::uint32_t state, std::uint32_t range) {
    return static_cast<std::uint32_t>((std::uint64_t{state} * range) >> 32);
}

// Every keyed routine comes in two forms: one that reseeds and advances the
// process-wide KeyedGenerator, and one that does the same to a state the
// caller holds (`generator`), so work on other threads draws the same values
// without touching the shared one. On a throw the state is left unchanged.

// Seeds from the password and flags the first `count` distinct draws of range
// n. Throws RangeError unless count <= n (a larger count could never finish);
// count <= 0 selects nothing and draws nothing.
larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count);
larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count, std::uint32_t& generator);

// The distinct draws of range `length` from the password's seed, all of them,
// in the order they first appear: ScrambleBits moves bit j to place order[j],
// UnscrambleBits reads its bit j from place order[j]. Leaves `generator` after
// the last draw, as both do.
std::vector<std::uint32_t> ScrambleOrder(std::string_view password, std::uint32_t length, std::uint32_t& generator);

// Moves bit j to the j-th distinct draw of range L. "1" stays a one bit; every
// other character becomes "0".
std::string ScrambleBits(std::string_view bits, std::string_view password);
std::string ScrambleBits(std::string_view bits, std::string_view password, std::uint32_t& generator);

// Undoes ScrambleBits with the same password.
std::string UnscrambleBits(std::string_view bits, std::string_view password);
std::string UnscrambleBits(std::string_view bits, std::string_view password, std::uint32_t& generator);

}  // namespace lumora
