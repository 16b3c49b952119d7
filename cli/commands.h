// The subcommands of lumora-cli. Each returns the process exit code and
// writes its result to `out`; errors travel as exceptions (see main.cpp).
// The extract command is in extract_command.h.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lumora::cli {

int RunCapacity(const std::vector<std::string>& args, std::ostream& out);
int RunEmbed(const std::vector<std::string>& args, std::ostream& out);
int RunPsnr(const std::vector<std::string>& args, std::ostream& out);
int RunDemo(const std::vector<std::string>& args, std::ostream& out);

extern const char* const kUsage;

}  // namespace lumora::cli
