#include "core/keyed_generator.h"

#include <string>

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

// One bit per index. The discard-and-redraw loops touch it at random, so a bit
// set (n/8 bytes) stays in cache where an array of 32-bit flags would not.
class BitSet {
public:
    explicit BitSet(std::size_t size) : words_((size + 63) / 64, 0) {}
    bool test(std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
    void set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }

private:
    std::vector<std::uint64_t> words_;
};

}  // namespace

larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count) {
    if (count > n) {
        throw RangeError("Jumlah blok yang dipilih (" + std::to_string(count) +
                         ") melebihi jumlah blok (" + std::to_string(n) + ")");
    }
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    std::uint32_t state = PasswordSeed(password);
    BitSet selected(size);
    for (std::int32_t chosen = 0; chosen < count;) {
        state = NextKeyedState(state);
        const std::uint32_t i = DrawFromState(state, static_cast<std::uint32_t>(n));
        if (!selected.test(i)) {
            selected.set(i);
            ++chosen;
        }
    }
    KeyedGenerator = state;
    larik flags(size, 0);
    for (std::size_t i = 0; i < size; ++i) flags[i] = selected.test(i) ? 1 : 0;
    return flags;
}

std::string ScrambleBits(std::string_view bits, std::string_view password) {
    const auto length = static_cast<std::uint32_t>(bits.size());
    std::uint32_t state = PasswordSeed(password);
    BitSet used(length);
    std::string out(length, '0');
    for (const char bit : bits) {
        std::uint32_t i;
        do {
            state = NextKeyedState(state);
            i = DrawFromState(state, length);
        } while (used.test(i));
        used.set(i);
        if (bit == '1') out[i] = '1';
    }
    KeyedGenerator = state;
    return out;
}

std::string UnscrambleBits(std::string_view bits, std::string_view password) {
    const auto length = static_cast<std::uint32_t>(bits.size());
    std::uint32_t state = PasswordSeed(password);
    BitSet used(length);
    std::string out(length, '0');
    for (std::uint32_t j = 0; j < length; ++j) {
        std::uint32_t i;
        do {
            state = NextKeyedState(state);
            i = DrawFromState(state, length);
        } while (used.test(i));
        used.set(i);
        if (bits[i] == '1') out[j] = '1';
    }
    KeyedGenerator = state;
    return out;
}

}  // namespace lumora
