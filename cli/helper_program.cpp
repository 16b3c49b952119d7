/*
 * Finds a helper program beside the running executable and replaces the process with it.
 * HelperCandidates gives the install's libexec folder first and then the executable's own folder.
 * RunHelperProgram takes the first candidate it may execute and calls execv, throwing IoError only
 * when execv returns.
 */
#include "cli/helper_program.h"

#include <unistd.h>

#include <cerrno>

#include "core/errors.h"
#include "core/io/posix_file.h"

#ifndef LUMORA_HELPER_DIR_FROM_BINDIR
#define LUMORA_HELPER_DIR_FROM_BINDIR "../libexec/lumora"
#endif

namespace lumora::cli {

std::vector<std::filesystem::path> HelperCandidates(const std::filesystem::path& programFolder,
                                                    const std::string& name) {
    // For programFolder /usr/bin and the default relative folder, the first candidate
    // /usr/bin/../libexec/lumora/lumora-align normalizes to /usr/libexec/lumora/lumora-align.
    return {(programFolder / LUMORA_HELPER_DIR_FROM_BINDIR / name).lexically_normal(), programFolder / name};
}

void RunHelperProgram(const std::string& name, const std::vector<std::string>& args) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw IoError("Program " + name + " tidak dapat ditemukan: letak lumora-cli tidak diketahui");
    const std::vector<std::filesystem::path> candidates = HelperCandidates(self.parent_path(), name);
    // The last candidate when none exists, so the message names a real place.
    std::string helper = candidates.back().string();
    for (const std::filesystem::path& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            helper = candidate.string();
            break;
        }
    }

    // argv[0] is the helper's own path, and execv needs the closing null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(helper.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(helper.c_str(), argv.data());
    throw IoError("Program " + helper + " tidak dapat dijalankan: " + posix::DescribeErrno(errno));
}

}  // namespace lumora::cli
