// Typed errors of the core. Each carries a complete message for the user
// (Indonesian, naming the file and the fault where there is one); the windows
// show what() in the standard error box, the command-line tool prints it.
#pragma once

#include <stdexcept>
#include <string>

namespace lumora {

struct LumoraError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that cannot be loaded as a bitmap (missing, unreadable, malformed).
struct LoadError : LumoraError {
    using LumoraError::LumoraError;
};

// Throws LoadError "Berkas NAME FAULT", the codecs' one sentence for a file
// they refuse.
[[noreturn]] inline void ThrowLoad(const std::string& name, const std::string& fault) {
    throw LoadError("Berkas " + name + " " + fault);
}

// A file that cannot be written, renamed or read.
struct IoError : LumoraError {
    using LumoraError::LumoraError;
};

// A text that is not a number.
struct ConversionError : LumoraError {
    using LumoraError::LumoraError;
};

// Real arithmetic that would give an infinity or a not-a-number.
struct ArithmeticError : LumoraError {
    using LumoraError::LumoraError;
};

// A call outside a routine's contract: a row index out of range, images of
// different shapes, a selection larger than its range.
struct RangeError : LumoraError {
    using LumoraError::LumoraError;
};

}  // namespace lumora
