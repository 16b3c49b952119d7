// libFuzzer target: an attack applied to a fuzzed picture of odd size and
// kind, the attacked copy aligned back to it, extracted and drawn as an
// error map (see CheckAlignAttack).
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckAlignAttack({data, size}, lumora::fuzz::ScratchFolder());
    return 0;
}
