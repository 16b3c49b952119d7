#include "core/keyed_generator.h"

#include <gtest/gtest.h>

#include <random>

#include "core/errors.h"

namespace lumora {
namespace {

TEST(KeyedGenerator, DrawsFromSeedZero) {
    KeyedGenerator = 0;
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(Draw(100));
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{0, 3, 86, 20, 27, 67}));
}

TEST(KeyedGenerator, RangeZeroDrawsZeroAndAdvances) {
    KeyedGenerator = 5;
    EXPECT_EQ(Draw(0), 0u);
    EXPECT_EQ(KeyedGenerator, 5u * 134775813u + 1u);
}

TEST(KeyedGenerator, SeedIsByteSum) {
    EXPECT_EQ(PasswordSeed(""), 0u);
    EXPECT_EQ(PasswordSeed("ab"), 97u + 98u);
    EXPECT_EQ(PasswordSeed("\xff\xff"), 510u);  // bytes count as unsigned
    EXPECT_EQ(PasswordSeed("ab"), PasswordSeed("ba"));
}

TEST(SelectBlocks, ExampleFromSeed1000) {
    // Seed 1000 = "d" (100) * 10.
    const std::string password(10, 'd');
    ASSERT_EQ(PasswordSeed(password), 1000u);
    const larik flags = SelectBlocks(password, 10, 4);
    EXPECT_EQ(flags, (larik{1, 0, 0, 1, 0, 1, 1, 0, 0, 0}));
    // The state is that of the fifth draw: draws 3, 6, 3, 5, 0.
    std::uint32_t s = 1000;
    for (int i = 0; i < 5; ++i) s = s * 134775813u + 1u;
    EXPECT_EQ(KeyedGenerator, s);
}

TEST(SelectBlocks, CountZeroAndFullAndTooMany) {
    const larik none = SelectBlocks("abc", 7, 0);
    EXPECT_EQ(none, larik(7, 0));
    EXPECT_EQ(KeyedGenerator, PasswordSeed("abc"));

    const larik all = SelectBlocks("abc", 50, 50);
    EXPECT_EQ(all, larik(50, 1));

    EXPECT_THROW(SelectBlocks("abc", 3, 4), RangeError);
    EXPECT_EQ(SelectBlocks("x", 0, 0), larik{});
}

TEST(ScrambleBits, ExampleFromSeedZero) {
    EXPECT_EQ(ScrambleBits("10110010", ""), "11100001");
    EXPECT_EQ(UnscrambleBits("11100001", ""), "10110010");
}

TEST(ScrambleBits, EmptyAndForeignCharacters) {
    EXPECT_EQ(ScrambleBits("", "pw"), "");
    EXPECT_EQ(UnscrambleBits("", "pw"), "");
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
            EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), '1'),
                      std::count(bits.begin(), bits.end(), '1'));
            EXPECT_EQ(UnscrambleBits(scrambled, password), bits) << "length " << length << " password " << password;
        }
    }
}

}  // namespace
}  // namespace lumora
