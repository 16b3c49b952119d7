#include "cli/helper_program.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/errors.h"
#include "core/io/posix_file.h"

namespace lumora::cli {

void RunHelperProgram(const std::string& name, const std::vector<std::string>& args) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw IoError("Program " + name + " tidak dapat ditemukan: letak lumora-cli tidak diketahui");
    const std::string helper = (self.parent_path() / name).string();

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(helper.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(helper.c_str(), argv.data());
    throw IoError("Program " + helper + " tidak dapat dijalankan: " + posix::DescribeErrno(errno));
}

}  // namespace lumora::cli
