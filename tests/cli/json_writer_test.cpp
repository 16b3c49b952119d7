// The project's JSON writer against a strict JSON library: the same numbers,
// byte for byte, in the compact layout the robustness report prints.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "cli/json_writer.h"

namespace lumora::cli {
namespace {

// The report's numbers are hundredths (percentages, PSNR), typed strengths
// and whole numbers: for them the text is the strict library's, byte for byte.
TEST(RoundTripReal, WritesTheReportsNumbersAsTheStrictLibraryDoes) {
    std::vector<double> values = {0.0,  -0.0, 1.0,   80.0,  0.5,  0.1,   1e-5,        1e-4,
                                  1e15, 1e16, 1e22,  -2.5e-7, 99.99, 0.001, 1234.5, 0.30000000000000004};
    for (int i = 0; i <= 1000000; i += 7) values.push_back(std::round(i) / 100.0);
    for (int i = 0; i <= 100000; i += 3) values.push_back(i / 1000.0);
    for (const double v : values) EXPECT_EQ(RoundTripReal(v), nlohmann::json(v).dump()) << v;
}

// Any other double reads back as itself, never in more digits than the
// library writes (its digit search is not always the shortest).
TEST(RoundTripReal, AnyDoubleReadsBackAsItself) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const double v = std::bit_cast<double>(random());
        if (!std::isfinite(v)) continue;
        const std::string text = RoundTripReal(v);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        ASSERT_LE(text.size(), nlohmann::json(v).dump().size()) << text;
    }
}

TEST(JsonObject, CompactLayoutMatchesTheStrictLibrary) {
    JsonObject row(JsonLayout::Compact);
    row.add("attack", "jpeg").addRoundTripReal("strength", 80).addNull("aligned").addBool("passes", true);
    JsonObject json(JsonLayout::Compact);
    json.add("host", "a\"b\\c\n.bmp").add("bits", 32).addObjectArray("rows", {row, row});
    nlohmann::ordered_json item;
    item["attack"] = "jpeg";
    item["strength"] = 80.0;
    item["aligned"] = nullptr;
    item["passes"] = true;
    nlohmann::ordered_json expected;
    expected["host"] = "a\"b\\c\n.bmp";
    expected["bits"] = 32;
    expected["rows"] = {item, item};
    EXPECT_EQ(json.str(), expected.dump());
}

}  // namespace
}  // namespace lumora::cli
