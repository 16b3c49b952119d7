// The image library's faults in the program's own terms, for the programs
// that use it (lumora-align, lumora-robustness): its messages are English and
// name its internals, so they never reach the user as they are.
#pragma once

#include <functional>

namespace lumora::align {

// Runs `work` and returns what it returned. A fault of the image library is
// thrown again as std::bad_alloc when it ran out of memory, and otherwise as
// a LumoraError with an Indonesian sentence; anything else passes unchanged.
int RunTranslatingImageLibraryFaults(const std::function<int()>& work);

}  // namespace lumora::align
