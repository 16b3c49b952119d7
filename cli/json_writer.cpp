#include "cli/json_writer.h"

#include <cmath>
#include <cstdio>

namespace lumora::cli {

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string FormatReal(double value) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

void JsonObject::key(std::string_view name) {
    if (!body_.empty()) body_ += ", ";
    body_ += JsonQuote(name) + ": ";
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
    key(name);
    body_ += JsonQuote(text);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, long long number) {
    key(name);
    body_ += std::to_string(number);
    return *this;
}

JsonObject& JsonObject::addReal(std::string_view name, std::optional<double> number) {
    key(name);
    if (!number) body_ += "null";
    else if (std::isinf(*number) || std::isnan(*number)) body_ += JsonQuote(FormatReal(*number));
    else body_ += FormatReal(*number);
    return *this;
}

JsonObject& JsonObject::addBool(std::string_view name, bool value) {
    key(name);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::addNull(std::string_view name) {
    key(name);
    body_ += "null";
    return *this;
}

JsonObject& JsonObject::addObject(std::string_view name, const JsonObject& object) {
    key(name);
    body_ += object.str();
    return *this;
}

JsonObject& JsonObject::addRealArray(std::string_view name, const double* numbers, std::size_t count) {
    key(name);
    body_ += "[";
    for (std::size_t i = 0; i < count; ++i) body_ += (i > 0 ? ", " : "") + FormatReal(numbers[i]);
    body_ += "]";
    return *this;
}

}  // namespace lumora::cli
