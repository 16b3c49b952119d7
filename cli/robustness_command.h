// `lumora-cli robustness`, built as the program lumora-robustness so that
// only it loads the image-processing libraries of the attacks; lumora-cli
// hands the command over to it (see helper_program.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lumora::cli {

int RunRobustnessCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace lumora::cli
