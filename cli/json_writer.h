// A JSON object written key by key, in the order given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora::cli {

class JsonObject {
public:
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
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_;
};

// A JSON string of the text. Valid UTF-8 is kept as it is; each byte that is
// not part of valid UTF-8 (a file name in another encoding) becomes \u00XX,
// its Latin-1 reading, so the output is always valid JSON.
std::string JsonQuote(std::string_view text);

// The general number format: up to 15 significant digits, "." as separator.
std::string FormatReal(double value);

// A PSNR in the text reports: FormatReal, and "\u221e" for identical images.
std::string PsnrText(double value);

}  // namespace lumora::cli
