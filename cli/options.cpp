/*
 * Parses the argument list once in the constructor, sorting each item into positionals, flags,
 * single values or repeated values; the accessors only read those maps afterwards. Any argument
 * not starting with "--", and "--" on its own, is positional. ParseInteger and ParseReal are
 * strict whole-text parsers, and integer() uses the first.
 */
#include "cli/options.h"

#include <cmath>

#include <charconv>

namespace lumora::cli {

Options::Options(const std::vector<std::string>& args, const std::set<std::string>& valued,
                 const std::set<std::string>& flags, const std::set<std::string>& repeatable) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind at position 0 is a prefix test, so "-x" and "value" are positional.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            positional_.push_back(arg);
            continue;
        }
        // "--name=value" carries its value in the same argument, so that a
        // value may itself start with "--".
        const std::size_t equals = arg.find('=');
        // "--block=8" gives the name block and the value 8. Without '=', everything after the
        // dashes is the name.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const bool joined = equals != std::string::npos;
        // Called only for valued and repeatable options, so a flag never consumes the next
        // argument. ++i makes the loop skip the value it took.
        const auto value = [&]() -> std::string {
            if (joined) return arg.substr(equals + 1);
            if (i + 1 >= args.size()) throw UsageError("Opsi --" + name + " membutuhkan nilai");
            const std::string& next = args[++i];
            // Most likely a forgotten value followed by the next option.
            if (next.rfind("--", 0) == 0) {
                throw UsageError("Opsi --" + name + " membutuhkan nilai, bukan opsi " + next + "; tulis --" + name +
                                 "=" + next + " bila itu memang nilainya");
            }
            return next;
        };
        // Flags are checked first, so a name in both sets behaves as a flag.
        if (flags.count(name)) {
            if (joined) throw UsageError("Opsi --" + name + " tidak menerima nilai");
            flags_.insert(name);
        } else if (repeatable.count(name)) {
            repeated_[name].push_back(value());
        } else if (valued.count(name)) {
            // A single-valued option may appear only once, while repeatable ones simply append.
            if (values_.count(name)) throw UsageError("Opsi --" + name + " diberikan lebih dari sekali");
            values_[name] = value();
        } else {
            throw UsageError("Opsi tidak dikenal: --" + name);
        }
    }
}

// True only for options that took a value; flags are tested with flag().
bool Options::has(const std::string& name) const { return values_.count(name) != 0 || repeated_.count(name) != 0; }

std::vector<std::string> Options::all(const std::string& name) const {
    const auto it = repeated_.find(name);
    return it == repeated_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> Options::get(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Options::require(const std::string& name) const {
    const auto value = get(name);
    if (!value) throw UsageError("Opsi --" + name + " wajib diberikan");
    return *value;
}

std::optional<long long> Options::integer(const std::string& name) const {
    const auto value = get(name);
    if (!value) return std::nullopt;
    const auto number = ParseInteger(*value);
    if (!number) throw UsageError("Nilai --" + name + " '" + *value + "' bukan bilangan bulat yang sah");
    return number;
}

std::optional<long long> ParseInteger(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // One sign only: from_chars takes a '-', so "+-0" must be stopped here.
    if (first != last && *first == '+' && ++first != last && *first == '-') return std::nullopt;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // first == last catches empty text, ptr != last catches trailing text such as "12a", and ec
    // catches values outside long long.
    if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

std::optional<double> ParseReal(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+' && ++first != last && *first == '-') return std::nullopt;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan", which isfinite refuses; an overflow sets ec.
    if (first == last || ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    // "-0" is zero: never shown to the user as "-0".
    return value == 0 ? 0.0 : value;
}

}  // namespace lumora::cli
