#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumora::cli {

namespace {

// Length of the valid UTF-8 sequence starting at text[at], or 0 when the
// bytes there are not one (a stray or missing continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // Reads relative to `at`. The caller guarantees text[at] exists, and byte(1) onward are read
    // only after the length check below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    // The second-byte bounds narrow by the UTF-8 rules: E0 needs A0..BF (else overlong), ED needs
    // 80..9F (else a surrogate), F0 needs 90..BF (else overlong) and F4 needs 80..8F (else past
    // U+10FFFF). C0 and C1 are never accepted as leads, since they only form overlong two-byte
    // sequences.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, so a lone E2 as the last byte
    // becomes one escape.
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only bytes 0x80 and up can start a multibyte sequence. An invalid one is escaped one
        // byte at a time, so each following byte is examined again on its own.
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                AppendEscaped(out, c);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    AppendEscaped(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    return out + "\"";
}

std::string FormatReal(double value) {
    // Handled before printf so the text is exactly "inf" or "-inf"; NaN is not special-cased here.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[32];
    // Gives up to 15 significant digits, in fixed or exponent form as %g chooses: 0.1 gives 0.1
    // and 1e20 gives 1e+20.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

std::string RoundTripReal(double value) {
    // Shortest scientific form first ("d.ddde+XX"), then laid out as a
    // decimal while the point stays within 4 places left of the first digit
    // and 15 places right of it, otherwise with an exponent of two or more digits.
    char sci[40];
    // With no precision given, to_chars writes the shortest digits that read back as the same
    // double; 40 bytes holds any double in scientific form.
    const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const std::string_view text(sci, static_cast<std::size_t>(end - sci));
    const std::size_t e = text.find('e');
    std::string out = text[0] == '-' ? "-" : "";
    std::string digits;
    // Collects the mantissa digits without the sign or the point, so 1.25e-01 gives the digits
    // 125.
    for (const char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    // Worked cases: 8e+01 has k 1 and n 2, so the first branch pads it to 80.0. 3.25e+00 has n 1 <
    // k 3, and the second branch gives 3.25. 1.25e-01 has n 0 and 1e-04 has n -3, so the third
    // branch gives 0.125 and 0.0001. 1e-05 (n -4) and 1.5e+16 (n 17) both fall through to the
    // exponent form.
    const int n = exponent + 1;  // the point's place, counted from the first digit
    if (k <= n && n <= 15) {
        out += digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 15) {
        out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-4 < n && n <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        char exp[16];
        // Writes the exponent back as n-1, with a sign and at least two digits.
        std::snprintf(exp, sizeof exp, "e%c%02d", n - 1 < 0 ? '-' : '+', std::abs(n - 1));
        out += exp;
    }
    return out;
}

std::string PsnrText(double value) { return std::isinf(value) ? "\u221e" : FormatReal(value); }

void JsonObject::key(std::string_view name) {
    // An empty body_ means no member has been written yet, so the first key gets no leading
    // separator.
    if (!body_.empty()) body_ += separator();
    body_ += JsonQuote(name) + (layout_ == JsonLayout::Spaced ? ": " : ":");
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
    // An absent value becomes null. Infinities and NaN become quoted strings, since a bare inf or
    // nan is not JSON.
    if (!number)
        body_ += "null";
    else if (std::isinf(*number) || std::isnan(*number))
        body_ += JsonQuote(FormatReal(*number));
    else
        body_ += FormatReal(*number);
    return *this;
}

JsonObject& JsonObject::addBool(std::string_view name, bool value) {
    key(name);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::addNumberText(std::string_view name, std::string_view number) {
    key(name);
    // Copied verbatim; the caller must pass text already in JSON number syntax.
    body_ += number;
    return *this;
}

JsonObject& JsonObject::addNull(std::string_view name) {
    key(name);
    body_ += "null";
    return *this;
}

JsonObject& JsonObject::addObject(std::string_view name, const JsonObject& object) {
    key(name);
    // The nested object keeps its own layout, which may differ from this one's.
    body_ += object.str();
    return *this;
}

JsonObject& JsonObject::addRealArray(std::string_view name, const double* numbers, std::size_t count) {
    key(name);
    body_ += "[";
    // Elements go through FormatReal, not RoundTripReal, so each carries at most 15 significant
    // digits.
    for (std::size_t i = 0; i < count; ++i) body_ += (i > 0 ? separator() : "") + FormatReal(numbers[i]);
    body_ += "]";
    return *this;
}

JsonObject& JsonObject::addRoundTripReal(std::string_view name, double number) {
    key(name);
    // Non-finite values become null here, unlike addReal, which writes them as strings.
    body_ += std::isfinite(number) ? RoundTripReal(number) : "null";
    return *this;
}

JsonObject& JsonObject::addObjectArray(std::string_view name, const std::vector<JsonObject>& objects) {
    key(name);
    body_ += "[";
    for (std::size_t i = 0; i < objects.size(); ++i) body_ += (i > 0 ? separator() : "") + objects[i].str();
    body_ += "]";
    return *this;
}

}  // namespace lumora::cli
