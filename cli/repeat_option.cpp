/*
 * Turns the --repeat value into embedding settings or an extraction layout. Both readers share
 * CopiesOf, so "fill" means 0 copies and a number must lie in 1..INT32_MAX. Only extraction also
 * accepts "single".
 */
#include "cli/repeat_option.h"

#include <climits>
#include <optional>
#include <string>

namespace lumora::cli {

namespace {

// "fill" gives 0; a whole number from 1 itself; anything else nothing.
std::optional<std::int32_t> CopiesOf(const std::string& value) {
    if (value == "fill") return 0;
    const std::optional<long long> number = ParseInteger(value);
    // Zero, negatives and anything above INT32_MAX are refused, so the cast below keeps the value:
    // "3" gives 3, while "0" gives nothing.
    if (!number || *number < 1 || *number > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

}  // namespace

RepeatSettings ReadRepeatSettings(const Options& options) {
    RepeatSettings repeat;
    const std::optional<std::string> value = options.get("repeat");
    if (!value) return repeat;
    const std::optional<std::int32_t> copies = CopiesOf(*value);
    if (!copies) throw UsageError("Nilai --repeat harus fill atau jumlah salinan (bilangan bulat dari 1)");
    repeat.repeated = true;
    repeat.copies = *copies;
    return repeat;
}

void ReadRepeatChoice(const Options& options, DecodeOptions& decode) {
    const std::optional<std::string> value = options.get("repeat");
    // Auto is set before anything else, so a reused DecodeOptions never keeps an earlier layout
    // when --repeat is absent.
    decode.layout = LayoutRead::Auto;
    if (!value) return;
    if (*value == "single") {
        decode.layout = LayoutRead::Single;
        return;
    }
    const std::optional<std::int32_t> copies = CopiesOf(*value);
    if (!copies) throw UsageError("Nilai --repeat harus single, fill atau jumlah salinan (bilangan bulat dari 1)");
    decode.layout = LayoutRead::Repeated;
    decode.copies = *copies;
}

const char* LayoutName(Layout layout) { return layout == Layout::Repeated ? "repeated" : "single"; }

}  // namespace lumora::cli
