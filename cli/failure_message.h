// The one wording of a command's failure, shared by the programs (which print
// it after "lumora-cli: ") and the batch runner (which puts it in a result line).
#pragma once

#include <exception>
#include <string>

namespace lumora::cli {

// The message of the exception `failure` (not null): its own text, the
// program's words for a file-system error and for exhausted memory, and a
// plain sentence for anything that is not a std::exception. Never throws
// except std::bad_alloc.
std::string FailureMessage(const std::exception_ptr& failure);

}  // namespace lumora::cli
