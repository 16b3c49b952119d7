// Command-line options of lumora-cli: "--name value" or "--name=value" pairs,
// flags such as "--json", and positional arguments. Anything unexpected is a
// UsageError (exit code 2), among it a separate value that starts with "--"
// (a forgotten value before the next option): such a value is written
// "--name=--value".
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Options {
public:
    // Parses args; `valued` are the options that take a value, `flags` those that do not,
    // `repeatable` the valued ones that may be given more than once (read them with all()).
    Options(const std::vector<std::string>& args, const std::set<std::string>& valued,
            const std::set<std::string>& flags, const std::set<std::string>& repeatable = {});

    bool has(const std::string& name) const;
    std::optional<std::string> get(const std::string& name) const;
    std::string require(const std::string& name) const;
    bool flag(const std::string& name) const { return flags_.count(name) != 0; }
    const std::vector<std::string>& positional() const { return positional_; }
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> all(const std::string& name) const;

    // An integer option; a text that is not a whole number is a UsageError.
    std::optional<long long> integer(const std::string& name) const;

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::map<std::string, std::vector<std::string>> repeated_;
    std::vector<std::string> positional_;
};

// Parses a whole decimal number (one optional sign), or returns nothing.
std::optional<long long> ParseInteger(const std::string& text);

// Parses a finite decimal real ("0.5", "+2", "1e-6"; one optional sign), or
// returns nothing. A zero comes back as +0, whatever its sign.
std::optional<double> ParseReal(const std::string& text);

}  // namespace lumora::cli
