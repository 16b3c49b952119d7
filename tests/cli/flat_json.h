// A strict reader of one flat JSON object (string, number, boolean and null
// values),
// enough to check what lumora-cli --json prints.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace lumora::testing {

struct JsonValue {
    enum Kind { String, Number, Bool, Null } kind = Null;
    std::string text;  // the string, or the literal of the number or boolean
};

// Nothing when the text is not exactly one such object.
std::optional<std::map<std::string, JsonValue>> ParseFlatJson(const std::string& text);

}  // namespace lumora::testing
