// lumora-cli --help, its man page source and its Bash completion name the
// same commands and options, so a new option cannot ship undocumented or
// without completion, and a removed one does not linger in either.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

using OptionsByCommand = std::map<std::string, std::set<std::string>>;

const std::string kManPage = "man/lumora-cli.1.scd";
const std::string kCompletion = "completions/lumora-cli.bash";

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(LUMORA_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> OptionsIn(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

// "  lumora-cli embed --method ..." starts a command; deeper-indented lines
// continue it. Placeholders in <...> ("<opsi extract tanpa --out>") name no option.
OptionsByCommand HelpOptions(const std::string& help) {
    OptionsByCommand result;
    const std::regex start(R"(^  lumora-cli ([a-z]+)(.*)$)");
    const std::regex option(R"((--[a-z][a-z-]*))");
    std::string current;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        line = std::regex_replace(line, std::regex("<[^>]*>"), "");
        std::smatch match;
        if (std::regex_match(line, match, start)) {
            current = match[1];
            result[current].merge(OptionsIn(match[2], option));
        } else if (!current.empty() && line.rfind("    ", 0) == 0) {
            result[current].merge(OptionsIn(line, option));
        } else {
            current.clear();
        }
    }
    return result;
}

// "## embed" opens a command's section; an option is documented by a
// definition line that starts with "*--name*".
OptionsByCommand ManOptions(const std::string& page) {
    OptionsByCommand result;
    const std::regex option(R"(\*(--[a-z][a-z-]*)\*)");
    std::string current;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) {
            current = line.substr(3);
            result[current];
        } else if (line.rfind("# ", 0) == 0) {
            current.clear();
        } else if (!current.empty() && line.rfind("*--", 0) == 0) {
            result[current].merge(OptionsIn(line, option));
        }
    }
    return result;
}

// Each command's case in the completion: `embed) opts="--method ..." ;;`.
OptionsByCommand CompletionOptions(const std::string& script) {
    OptionsByCommand result;
    const std::regex entry(R"(\n\s*([a-z]+)\) opts="([^"]*)\")");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), entry); it != std::sregex_iterator(); ++it) {
        result[(*it)[1]] = OptionsIn((*it)[2], std::regex(R"((--[a-z][a-z-]*))"));
    }
    return result;
}

std::set<std::string> Commands(const OptionsByCommand& options) {
    std::set<std::string> names;
    for (const auto& [name, unused] : options) names.insert(name);
    return names;
}

std::set<std::string> AllOptions(const OptionsByCommand& options) {
    std::set<std::string> all;
    for (const auto& [unused, set] : options) all.insert(set.begin(), set.end());
    return all;
}

class DocumentedOptions : public ::testing::Test {
protected:
    void SetUp() override {
        const testing::CliResult result = testing::RunCli({"--help"}, folder_.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        help_ = HelpOptions(result.out);
        ASSERT_TRUE(help_.count("embed")) << "no command found in lumora-cli --help:\n" << result.out;
    }

    // Every option --help shows for a command is in `other` for that command,
    // and `other` names no option that --help shows nowhere.
    void ExpectAgreement(const OptionsByCommand& other, const std::string& file, const std::string& how) const {
        EXPECT_EQ(Commands(other), Commands(help_))
            << "the commands of " << file << " differ from those of lumora-cli --help";
        for (const auto& [command, options] : help_) {
            const auto documented = other.find(command);
            for (const std::string& name : options) {
                EXPECT_TRUE(documented != other.end() && documented->second.count(name))
                    << "lumora-cli --help lists " << name << " for '" << command << "', but " << file
                    << " does not: " << how << " of '" << command << "'";
            }
        }
        const std::set<std::string> known = AllOptions(help_);
        for (const auto& [command, options] : other) {
            for (const std::string& name : options) {
                EXPECT_TRUE(known.count(name)) << file << " names " << name << " under '" << command
                                               << "', which lumora-cli --help shows for no command: remove it";
            }
        }
    }

    testing::ScratchFolder folder_{"lumora-documented-options"};
    OptionsByCommand help_;
};

TEST_F(DocumentedOptions, ManPageDefinesEveryOptionOfHelp) {
    ExpectAgreement(ManOptions(ReadSource(kManPage)), kManPage,
                    "add a definition line '*" "--name* VALUE' with its description to the '## <command>' section");
}

TEST_F(DocumentedOptions, CompletionOffersEveryOptionOfHelp) {
    ExpectAgreement(CompletionOptions(ReadSource(kCompletion)), kCompletion, "add it to the opts= line");
}

}  // namespace
}  // namespace lumora
