/*
 * Splits the fuzz input into command-line arguments, checks the number parsers on each, then
 * parses all of them as options and checks that every value the options report was really given.
 * ParseReal must give finite numbers and never -0, and every integer must read back the same and
 * also parse as a real. A text starting with two signs must be refused by both parsers. A usage
 * error ends the check; any broken property throws CheckFailed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "cli/options.h"
#include "fuzz/fuzz_checks.h"

namespace lumora::fuzz {
namespace {

void Require(bool holds, const std::string& what) {
    if (!holds) throw CheckFailed(what);
}

// The arguments: the input split at its zero bytes, at most 24 of them.
std::vector<std::string> Arguments(std::span<const std::uint8_t> input) {
    // Starts with one empty argument, so empty input gives a single empty string, and "a\0b" gives
    // {"a", "b"}.
    std::vector<std::string> args(1);
    for (const std::uint8_t byte : input) {
        if (byte != 0) {
            args.back() += static_cast<char>(byte);
        } else if (args.size() < 24) {
            args.emplace_back();
        }
    }
    return args;
}

void CheckNumbers(const std::string& text) {
    if (const auto real = cli::ParseReal(text)) {
        Require(std::isfinite(*real), "ParseReal gives a number that is not finite: " + text);
        Require(!(*real == 0 && std::signbit(*real)), "ParseReal gives -0 for " + text);
    }
    if (const auto whole = cli::ParseInteger(text)) {
        // The integer, written out and parsed again, must give the same value.
        Require(cli::ParseInteger(std::to_string(*whole)) == whole, "ParseInteger does not read back " + text);
        Require(cli::ParseReal(text).has_value(), "a whole number that is no real: " + text);
    }
    if (text.rfind("+-", 0) == 0 || text.rfind("++", 0) == 0 || text.rfind("-+", 0) == 0) {
        Require(!cli::ParseInteger(text) && !cli::ParseReal(text), "two signs taken as a number: " + text);
    }
}

}  // namespace

void CheckOptions(std::span<const std::uint8_t> input) {
    const std::vector<std::string> args = Arguments(input);
    for (const std::string& arg : args) CheckNumbers(arg);
    std::optional<cli::Options> options;
    try {
        // The sets name the options checked below: four read with get, two others, and attack,
        // read with all.
        options.emplace(args, std::set<std::string>{"csv", "plot", "seed", "threshold"},
                        std::set<std::string>{"json", "strict"}, std::set<std::string>{"attack"});
    } catch (const cli::UsageError&) {
        return;
    }
    // Every value came from the arguments: joined to its option, or the
    // argument after it, which never starts with "--".
    const auto given = [&](const std::string& name, const std::string& value) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--" + name + "=" + value) return true;
            // A separate value counts only when it does not itself start with "--".
            if (args[i] == "--" + name && i + 1 < args.size() && args[i + 1] == value) return value.rfind("--", 0) != 0;
        }
        return false;
    };
    for (const char* name : {"csv", "plot", "seed", "threshold"}) {
        if (const auto value = options->get(name)) Require(given(name, *value), std::string("a value not given: ") + name);
    }
    for (const std::string& value : options->all("attack")) Require(given("attack", value), "an --attack not given");
    for (const std::string& word : options->positional()) {
        Require(word == "--" || word.rfind("--", 0) != 0, "an option taken as a positional argument: " + word);
    }
    // This checks only that converting seed throws nothing but UsageError.
    try {
        (void)options->integer("seed");
    } catch (const cli::UsageError&) {
    }
}

}  // namespace lumora::fuzz
