// A strict reader of one flat JSON object (string, number and null values),
// enough to check what lumora-cli --json prints.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace lumora::testing {

struct JsonValue {
    enum Kind { String, Number, Boolean, Null } kind = Null;
    std::string text;  // the string, or the number's literal
};

// Nothing when the text is not exactly one such object.
std::optional<std::map<std::string, JsonValue>> ParseFlatJson(const std::string& text);

}  // namespace lumora::testing
