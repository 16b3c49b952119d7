// libFuzzer target: the command-line option parser and its number readers
// on argument vectors made of the input's zero-separated parts (see
// CheckOptions).
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckOptions({data, size});
    return 0;
}
