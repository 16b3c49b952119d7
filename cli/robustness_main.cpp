// lumora-robustness: the robustness command of lumora-cli in a program of its
// own, since it alone needs the image-processing libraries of the attacks.
// lumora-cli robustness ARGS runs lumora-robustness ARGS.
#include <iostream>

#include "cli/program_main.h"
#include "cli/robustness_command.h"

int main(int argc, char** argv) {
    return lumora::cli::RunProgram(argc, argv, [](const std::vector<std::string>& args) {
        return lumora::cli::RunRobustnessCommand(args, std::cout);
    });
}
