/*
 * Builds one shell command line that changes into the folder, runs the program at LUMORA_CLI with
 * every argument single-quoted, and redirects standard output and error into files named stdout
 * and stderr in that folder. Once std::system returns, those two files are read back into the
 * result together with the exit code.
 */
#include "tests/cli/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lumora::testing {
namespace {

// Each embedded single quote becomes '\'' (close quote, escaped quote, reopen), so don't is passed
// as 'don'\''t' and the shell sees one unchanged word.
std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

CliResult RunCli(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    std::string command = "cd " + Quote(folder.string()) + " && " + Quote(LUMORA_CLI);
    for (const auto& a : args) command += " " + Quote(a);
    command += " >" + Quote((folder / "stdout").string()) + " 2>" + Quote((folder / "stderr").string());
    const int status = std::system(command.c_str());
    CliResult r;
    // A program ended by a signal rather than a normal exit is reported as -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(folder / "stdout");
    r.err = ReadAll(folder / "stderr");
    return r;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace lumora::testing
