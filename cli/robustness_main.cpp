// lumora-robustness: the robustness command of lumora-cli in a program of its
// own, since it alone needs the image-processing libraries of the attacks.
// lumora-cli robustness ARGS runs lumora-robustness ARGS.
#include <iostream>

#include "align/image_library_faults.h"
#include "attacks/picture_memory.h"
#include "cli/program_main.h"
#include "cli/robustness_command.h"

int main(int argc, char** argv) {
    return lumora::cli::RunProgram(argc, argv, [](const std::vector<std::string>& args) {
        // After RunProgram's own heap policy, whose thresholds this narrows
        // for the pictures every attack allocates and frees.
        lumora::KeepPictureMemoryForReuse();
        return lumora::align::RunTranslatingImageLibraryFaults(
            [&] { return lumora::cli::RunRobustnessCommand(args, std::cout); });
    });
}
