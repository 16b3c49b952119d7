// A strict reader of one JSON object on one line: what a JSON Lines manifest
// holds, and what the batch reads back from its own result lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora::cli {

struct JsonField {
    enum Kind { String, Number, Bool, Null, Object, Array } kind = Null;
    // The string's text (escapes resolved), the literal of a number or a
    // boolean, or the raw JSON text of an object or an array.
    std::string text;
};

using JsonFields = std::vector<std::pair<std::string, JsonField>>;

// The members of the object `text` holds (white space around it allowed), in
// their order; nothing when it is not exactly one JSON object. Nesting is
// limited to 64 levels.
std::optional<JsonFields> ParseJsonObject(std::string_view text);

// The items of the array `text` holds, the same way.
std::optional<std::vector<JsonField>> ParseJsonArray(std::string_view text);

// The member named `key`, or null.
const JsonField* FindField(const JsonFields& fields, std::string_view key);

}  // namespace lumora::cli
