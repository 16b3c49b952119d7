// lumora-robustness: the robustness command of lumora-cli in a program of its
// own, since it alone needs the image-processing libraries of the attacks.
// lumora-cli robustness ARGS runs lumora-robustness ARGS.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/robustness_command.h"

int main(int argc, char** argv) {
    using namespace lumora::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return RunRobustnessCommand(args, std::cout);
    } catch (const UsageError& e) {
        std::cerr << "lumora-cli: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "lumora-cli: memori tidak cukup\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lumora-cli: " << e.what() << "\n";
        return 1;
    }
}
