/*
 * These tests pin the keyed generator: a shared state seeded with the byte sum of a password and
 * stepped once by each Draw, plus the block selection and bit scrambling built on it. DrawDistinct
 * makes reference results one Draw at a time, and the library's fast paths have to match them in
 * the flags or bits they return and in the generator state they leave behind, because later draws
 * go on from that state. The fixed sequences for seed 0 and seed 1000 tie the generator's
 * constants and range mapping to concrete numbers.
 */
#include "core/blocks/keyed_generator.h"

#include <gtest/gtest.h>

#include <random>

#include "core/errors.h"

namespace lumora {
namespace {

TEST(KeyedGenerator, DrawsFromSeedZero) {
    KeyedGenerator = 0;
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(Draw(100));
    // Any change to the multiplier, the increment or the mapping into the range changes these six
    // values and every selection and scramble made from a password.
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{0, 3, 86, 20, 27, 67}));
}

TEST(KeyedGenerator, RangeZeroDrawsZeroAndAdvances) {
    KeyedGenerator = 5;
    // Even a draw with range 0 steps the state once: 5 becomes 5 * 134775813 + 1.
    EXPECT_EQ(Draw(0), 0u);
    EXPECT_EQ(KeyedGenerator, 5u * 134775813u + 1u);
}

TEST(KeyedGenerator, SeedIsByteSum) {
    EXPECT_EQ(PasswordSeed(""), 0u);
    EXPECT_EQ(PasswordSeed("ab"), 97u + 98u);
    EXPECT_EQ(PasswordSeed("\xff\xff"), 510u);  // bytes count as unsigned
    // The seed is a sum, so passwords that are anagrams of each other give the same seed and the
    // same selection.
    EXPECT_EQ(PasswordSeed("ab"), PasswordSeed("ba"));
}

TEST(SelectBlocks, ExampleFromSeed1000) {
    // Seed 1000 = "d" (100) * 10.
    const std::string password(10, 'd');
    ASSERT_EQ(PasswordSeed(password), 1000u);
    const larik flags = SelectBlocks(password, 10, 4);
    // Four positions are needed, and the second 3 is a repeat, so it costs a fifth draw; that is
    // why the state has stepped five times.
    EXPECT_EQ(flags, (larik{1, 0, 0, 1, 0, 1, 1, 0, 0, 0}));
    // The state is that of the fifth draw: draws 3, 6, 3, 5, 0.
    std::uint32_t s = 1000;
    for (int i = 0; i < 5; ++i) s = s * 134775813u + 1u;
    EXPECT_EQ(KeyedGenerator, s);
}

TEST(SelectBlocks, CountZeroAndFullAndTooMany) {
    const larik none = SelectBlocks("abc", 7, 0);
    EXPECT_EQ(none, larik(7, 0));
    // With count 0 the state is reseeded and never stepped, so it is left at the seed.
    EXPECT_EQ(KeyedGenerator, PasswordSeed("abc"));

    const larik all = SelectBlocks("abc", 50, 50);
    EXPECT_EQ(all, larik(50, 1));

    // Asking for more blocks than exist is a RangeError.
    EXPECT_THROW(SelectBlocks("abc", 3, 4), RangeError);
    EXPECT_EQ(SelectBlocks("x", 0, 0), larik{});
}

// The selection and the permutation drawn one Draw at a time, the plain way.
struct PlainDraws {
    std::vector<std::uint32_t> order;  // distinct values in order of appearance
    std::uint32_t state;               // generator state after the last of them
};

// Precondition: count is at most range, or the loop never collects enough distinct values; the
// caller skips such cases. A repeated value still steps the state and is skipped.
PlainDraws DrawDistinct(std::string_view password, std::uint32_t range, std::uint32_t count) {
    KeyedGenerator = PasswordSeed(password);
    std::vector<bool> seen(range);
    PlainDraws plain;
    while (plain.order.size() < count) {
        const std::uint32_t i = Draw(range);
        if (!seen[i]) plain.order.push_back(i);
        seen[i] = true;
    }
    plain.state = KeyedGenerator;
    return plain;
}

// The fast loops draw in batches and must stop exactly at the last new value,
// whatever the position of that value in its batch.
TEST(SelectBlocks, MatchesPlainDrawsForManySizesAndCounts) {
    for (std::uint32_t n : {1u, 2u, 7u, 63u, 64u, 65u, 129u, 1000u, 4099u}) {
        // The counts take in empty, single, half, n - 1 and full selections, and for n above 70
        // also n - 65 (64 for n = 129, 4034 for n = 4099), so the last new value falls at varied
        // positions.
        for (std::uint32_t count : {0u, 1u, 2u, n / 2, n > 70 ? n - 65 : 1u, n - 1, n}) {
            if (count > n) continue;
            for (const char* password : {"", "kunci", "\xff\xfe"}) {
                const PlainDraws plain = DrawDistinct(password, n, count);
                larik expected(n, 0);
                for (const std::uint32_t i : plain.order) expected[i] = 1;
                // A stray state before the call proves that SelectBlocks seeds itself from the
                // password.
                KeyedGenerator = 12345;
                EXPECT_EQ(SelectBlocks(password, static_cast<std::int32_t>(n), static_cast<std::int32_t>(count)),
                          expected);
                EXPECT_EQ(KeyedGenerator, plain.state) << "n " << n << " count " << count;
            }
        }
    }
}

TEST(ScrambleBits, MatchesPlainDrawsForManyLengths) {
    std::mt19937 rng(3);
    for (std::uint32_t length : {1u, 5u, 64u, 65u, 130u, 2047u}) {
        std::string bits(length, '0');
        for (char& b : bits) b = (rng() & 1) ? '1' : '0';
        const PlainDraws plain = DrawDistinct("kunci", length, length);
        std::string expected(length, '0');
        // The j-th input bit goes to the j-th distinct position drawn, so the scramble is a
        // permutation of length distinct draws.
        for (std::uint32_t j = 0; j < length; ++j) expected[plain.order[j]] = bits[j];
        EXPECT_EQ(ScrambleBits(bits, "kunci"), expected);
        EXPECT_EQ(KeyedGenerator, plain.state);
        // UnscrambleBits draws the same permutation and leaves the same state, so it has reseeded
        // from the password.
        EXPECT_EQ(UnscrambleBits(expected, "kunci"), bits);
        EXPECT_EQ(KeyedGenerator, plain.state);
    }
}

TEST(ScrambleBits, ExampleFromSeedZero) {
    EXPECT_EQ(ScrambleBits("10110010", ""), "11100001");
    EXPECT_EQ(UnscrambleBits("11100001", ""), "10110010");
}

TEST(ScrambleBits, EmptyAndForeignCharacters) {
    EXPECT_EQ(ScrambleBits("", "pw"), "");
    EXPECT_EQ(UnscrambleBits("", "pw"), "");
    // Characters other than '0' and '1' come out as '0' in both directions.
    EXPECT_EQ(ScrambleBits("xxxx", "pw"), "0000");
    EXPECT_EQ(UnscrambleBits("2a2b", "pw"), "0000");
}

TEST(ScrambleBits, RoundTripsForManyLengthsAndPasswords) {
    std::mt19937 rng(7);
    const char* passwords[] = {"", "a", "rahasia", "\xe9t\xe9", "password panjang sekali 123"};
    for (int length : {1, 2, 3, 8, 31, 64, 257, 1000}) {
        for (const char* password : passwords) {
            std::string bits(length, '0');
            for (char& b : bits) b = (rng() & 1) ? '1' : '0';
            const std::string scrambled = ScrambleBits(bits, password);
            ASSERT_EQ(scrambled.size(), bits.size());
            // Only positions move, so the count of '1' bits is kept as well as the length.
            EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), '1'), std::count(bits.begin(), bits.end(), '1'));
            EXPECT_EQ(UnscrambleBits(scrambled, password), bits) << "length " << length << " password " << password;
        }
    }
}

}  // namespace
}  // namespace lumora
