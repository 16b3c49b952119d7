/*
 * Parses one JSON object or array that fills the whole text apart from surrounding whitespace,
 * giving std::nullopt on any syntax error instead of throwing. Reader walks the text with one
 * cursor: object() and array() read the top level, value() picks a parser from the next character,
 * and containers below the top level are fully checked but kept only as raw text. Strings are
 * unescaped into UTF-8 and numbers keep their source text.
 */
#include "cli/json_reader.h"

#include <cstdint>

namespace lumora::cli {
namespace {

// Members of the top-level container are at depth 1 and each nested container adds one; a value
// deeper than 64 fails the whole parse, which bounds the recursion.
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonFields> object() {
        skipSpace();
        if (!eat('{')) return std::nullopt;
        JsonFields fields;
        skipSpace();
        // An empty object is accepted; finish() still demands that only whitespace follows.
        if (eat('}')) return finish(std::move(fields));
        for (;;) {
            skipSpace();
            std::string key;
            if (!string(key)) return std::nullopt;
            skipSpace();
            if (!eat(':')) return std::nullopt;
            skipSpace();
            JsonField field;
            if (!value(field, 1)) return std::nullopt;
            // Duplicate keys are all kept in order, and FindField returns the first of them.
            fields.emplace_back(std::move(key), std::move(field));
            skipSpace();
            if (eat('}')) return finish(std::move(fields));
            if (!eat(',')) return std::nullopt;
        }
    }

    std::optional<std::vector<JsonField>> array() {
        skipSpace();
        if (!eat('[')) return std::nullopt;
        std::vector<JsonField> items;
        skipSpace();
        if (!eat(']')) {
            for (;;) {
                skipSpace();
                JsonField item;
                if (!value(item, 1)) return std::nullopt;
                items.push_back(std::move(item));
                skipSpace();
                if (eat(']')) break;
                if (!eat(',')) return std::nullopt;
            }
        }
        skipSpace();
        // Text after the closing bracket, as in "[1] x", rejects the whole input.
        if (pos_ != text_.size()) return std::nullopt;
        return items;
    }

private:
    std::optional<JsonFields> finish(JsonFields fields) {
        skipSpace();
        if (pos_ != text_.size()) return std::nullopt;
        return fields;
    }

    bool eat(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                       text_[pos_] == '\n')) {
            ++pos_;
        }
    }

    bool literal(std::string_view word) {
        // substr stops at the end of the text, so a truncated word such as "tru" simply fails to
        // match.
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Writes a code point as one to four UTF-8 bytes; for example U+00E9 gives 0xC3 0xA9.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Exactly four hex digits of either case are needed; a bad digit fails the parse.
    bool hex4(std::uint32_t& code) {
        if (pos_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') code |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    bool string(std::string& out) {
        if (!eat('"')) return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            // Raw control characters must be escaped in JSON and are rejected.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return false;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t code = 0;
                    if (!hex4(code)) return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        std::uint32_t low = 0;
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        return false;
                    }
                    appendUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    bool number(std::string& out) {
        const std::size_t start = pos_;
        eat('-');
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        // A leading zero stands alone, so in "01" the number is "0" and the caller then fails on
        // the "1".
        if (eat('0')) {
        } else if (!digits()) {
            return false;
        }
        // A dot needs at least one digit after it, and an exponent needs one after its optional
        // sign.
        if (eat('.') && !digits()) return false;
        if (eat('e') || eat('E')) {
            if (!eat('+')) eat('-');
            if (!digits()) return false;
        }
        out = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    // Checks an object or array and keeps its raw text.
    bool nested(JsonField& field, int depth) {
        const std::size_t start = pos_;
        const bool isObject = text_[pos_] == '{';
        const char close = isObject ? '}' : ']';
        ++pos_;
        skipSpace();
        if (!eat(close)) {
            for (;;) {
                skipSpace();
                if (isObject) {
                    std::string key;
                    if (!string(key)) return false;
                    skipSpace();
                    if (!eat(':')) return false;
                    skipSpace();
                }
                JsonField inner;
                // Inner values go one level deeper; only their check matters, their parsed
                // contents are dropped.
                if (!value(inner, depth + 1)) return false;
                skipSpace();
                if (eat(close)) break;
                if (!eat(',')) return false;
            }
        }
        field.kind = isObject ? JsonField::Object : JsonField::Array;
        // The kept text spans the whole container, brackets and inner whitespace included.
        field.text = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    bool value(JsonField& field, int depth) {
        if (pos_ >= text_.size() || depth > kMaxDepth) return false;
        const char c = text_[pos_];
        if (c == '"') {
            field.kind = JsonField::String;
            return string(field.text);
        }
        if (c == '{' || c == '[') return nested(field, depth);
        // Both words begin with the character in c, so c tells which one matched.
        if (literal("true") || literal("false")) {
            field.kind = JsonField::Bool;
            field.text = c == 't' ? "true" : "false";
            return true;
        }
        if (literal("null")) {
            field.kind = JsonField::Null;
            return true;
        }
        // Anything else must be a number, and number() fails on any other character.
        field.kind = JsonField::Number;
        return number(field.text);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<JsonFields> ParseJsonObject(std::string_view text) { return Reader(text).object(); }

std::optional<std::vector<JsonField>> ParseJsonArray(std::string_view text) { return Reader(text).array(); }

// Linear search for the first field with that name, or null when there is none.
const JsonField* FindField(const JsonFields& fields, std::string_view key) {
    for (const auto& [name, field] : fields) {
        if (name == key) return &field;
    }
    return nullptr;
}

}  // namespace lumora::cli
