// libFuzzer target: the header-only shape readers that decide whether an
// extraction aligns, against the full decoders (see CheckImageShape). The
// first byte picks the file name's extension.
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumora::fuzz::CheckImageShape({data, size}, lumora::fuzz::ScratchFolder());
    return 0;
}
