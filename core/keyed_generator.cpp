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

larik SelectBlocks(std::string_view password, std::int32_t n, std::int32_t count) {
    if (count > n) {
        throw RangeError("Jumlah blok yang dipilih (" + std::to_string(count) +
                         ") melebihi jumlah blok (" + std::to_string(n) + ")");
    }
    KeyedGenerator = PasswordSeed(password);
    larik flags(n > 0 ? static_cast<std::size_t>(n) : 0, 0);
    for (std::int32_t chosen = 0; chosen < count;) {
        std::int32_t& flag = flags[Draw(static_cast<std::uint32_t>(n))];
        if (flag != 1) {
            flag = 1;
            ++chosen;
        }
    }
    return flags;
}

std::string ScrambleBits(std::string_view bits, std::string_view password) {
    KeyedGenerator = PasswordSeed(password);
    const auto length = static_cast<std::uint32_t>(bits.size());
    larik slots(length, -1);
    for (const char bit : bits) {
        std::uint32_t i;
        do {
            i = Draw(length);
        } while (slots[i] != -1);
        slots[i] = bit == '1' ? 1 : 0;
    }
    std::string out(length, '0');
    for (std::uint32_t k = 0; k < length; ++k) {
        if (slots[k] == 1) out[k] = '1';
    }
    return out;
}

std::string UnscrambleBits(std::string_view bits, std::string_view password) {
    KeyedGenerator = PasswordSeed(password);
    const auto length = static_cast<std::uint32_t>(bits.size());
    larik value(length);
    for (std::uint32_t i = 0; i < length; ++i) value[i] = bits[i] == '1' ? 1 : 0;
    std::string out(length, '0');
    for (std::uint32_t j = 0; j < length; ++j) {
        std::uint32_t i;
        do {
            i = Draw(length);
        } while (value[i] == -1);
        if (value[i] == 1) out[j] = '1';
        value[i] = -1;
    }
    return out;
}

}  // namespace lumora
