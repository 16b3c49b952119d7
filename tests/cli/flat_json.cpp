/*
 * Parses the single-level JSON objects the command line prints with --json into a map from key to
 * raw scalar value. ParseFlatJson drives a Reader, which walks one index through the text,
 * skipping whitespace before each token. A value may only be a string, null, true, false or a
 * number; a nested object or array fails as a number with no digits, so the whole parse returns
 * nullopt. Numbers are kept as the text printed, which lets tests compare exact strings such as
 * "0", and any trailing text after the closing brace also rejects the input.
 */
#include "flat_json.h"

#include <cctype>

namespace lumora::testing {

namespace {

struct Reader {
    // Holds a reference, so the parsed text must outlive the Reader.
    const std::string& s;
    std::size_t i = 0;

    void space() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    bool eat(char c) {
        space();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    std::optional<std::string> string() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (i < s.size() && s[i] != '"') {
            // Raw control bytes below 0x20 are invalid inside a JSON string and fail the parse.
            if (static_cast<unsigned char>(s[i]) < 0x20) return std::nullopt;
            if (s[i] == '\\') {
                if (++i >= s.size()) return std::nullopt;
                const char e = s[i];
                if (e == 'u') {
                    if (i + 4 >= s.size()) return std::nullopt;
                    out += '?';
                    i += 4;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return std::nullopt;
                } else {
                    out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                }
                ++i;
            } else {
                out += s[i++];
            }
        }
        // Reaching the end of the input without a closing quote fails.
        if (i >= s.size()) return std::nullopt;
        ++i;
        return out;
    }
    std::optional<JsonValue> value() {
        space();
        if (i < s.size() && s[i] == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            return JsonValue{JsonValue::String, *text};
        }
        if (s.compare(i, 4, "null") == 0) {
            i += 4;
            return JsonValue{JsonValue::Null, ""};
        }
        for (const char* literal : {"true", "false"}) {
            const std::string word = literal;
            if (s.compare(i, word.size(), word) == 0) {
                i += word.size();
                return JsonValue{JsonValue::Bool, word};
            }
        }
        // The scan accepts any run of digits, '.', 'e', 'E', '+' and '-' after an optional sign
        // and needs only one digit; "1e-31" and "-5" are kept verbatim as text.
        const std::size_t start = i;
        if (i < s.size() && s[i] == '-') ++i;
        bool digits = false;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                s[i] == 'E' || s[i] == '+' || s[i] == '-')) {
            digits = digits || std::isdigit(static_cast<unsigned char>(s[i]));
            ++i;
        }
        if (!digits) return std::nullopt;
        return JsonValue{JsonValue::Number, s.substr(start, i - start)};
    }
};

}  // namespace

// Returns nullopt for anything that is not exactly one flat object; a repeated key keeps its last
// value, because each pair is assigned into the map.
std::optional<std::map<std::string, JsonValue>> ParseFlatJson(const std::string& text) {
    Reader r{text};
    std::map<std::string, JsonValue> out;
    if (!r.eat('{')) return std::nullopt;
    // An empty object "{}" gives an empty map without entering the key loop.
    if (!r.eat('}')) {
        do {
            r.space();
            auto key = r.string();
            if (!key || !r.eat(':')) return std::nullopt;
            auto value = r.value();
            if (!value) return std::nullopt;
            out[*key] = *value;
        } while (r.eat(','));
        if (!r.eat('}')) return std::nullopt;
    }
    r.space();
    // Text after the closing brace, apart from whitespace, rejects the whole output.
    if (r.i != text.size()) return std::nullopt;
    return out;
}

}  // namespace lumora::testing
