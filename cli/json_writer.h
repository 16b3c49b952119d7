// The one JSON writer of lumora-cli: an object written key by key, in the
// order given. Nothing here throws except std::bad_alloc; every string, valid
// UTF-8 or not, gives valid JSON (see JsonQuote).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::cli {

// Spaced: `{"a": 1, "b": 2}`, what most commands print. Compact: `{"a":1,"b":2}`,
// what the robustness report has always printed.
enum class JsonLayout { Spaced, Compact };

class JsonObject {
public:
    explicit JsonObject(JsonLayout layout = JsonLayout::Spaced) : layout_(layout) {}

    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, const char* text) { return add(key, std::string_view(text)); }
    JsonObject& add(std::string_view key, long long number);
    JsonObject& add(std::string_view key, int number) { return add(key, static_cast<long long>(number)); }
    // A real number; +infinity is written as the string "inf", nothing as null.
    JsonObject& addReal(std::string_view key, std::optional<double> number);
    JsonObject& addBool(std::string_view key, bool value);
    JsonObject& addNull(std::string_view key);
    // A number already written in JSON's number syntax (ProbabilityText).
    JsonObject& addNumberText(std::string_view key, std::string_view number);
    JsonObject& addObject(std::string_view key, const JsonObject& object);
    JsonObject& addRealArray(std::string_view key, const double* numbers, std::size_t count);
    // A real number in its shortest round-trip form (RoundTripReal); a value
    // that is not finite is written as null.
    JsonObject& addRoundTripReal(std::string_view key, double number);
    JsonObject& addObjectArray(std::string_view key, const std::vector<JsonObject>& objects);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    const char* separator() const { return layout_ == JsonLayout::Spaced ? ", " : ","; }
    JsonLayout layout_;
    std::string body_;
};

// A JSON string of the text. Valid UTF-8 is kept as it is; each byte that is
// not part of valid UTF-8 (a file name in another encoding) becomes \u00XX,
// its Latin-1 reading, so the output is always valid JSON.
std::string JsonQuote(std::string_view text);

// The shortest digits that read back as the same double, always with a
// fraction or an exponent so that the value reads as a real: 80.0, 0.125,
// 0.0001, 1e-05, 1.5e+16. Finite values only.
std::string RoundTripReal(double value);

// The general number format: up to 15 significant digits, "." as separator.
std::string FormatReal(double value);

// A PSNR in the text reports: FormatReal, and "\u221e" for identical images.
std::string PsnrText(double value);

}  // namespace lumora::cli
