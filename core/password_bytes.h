// Passwords reach the keyed routines as single-byte strings: the text the user
// typed (UTF-8) mapped through Windows-1252. A character that code page cannot
// represent becomes '?' (0x3F). Invalid UTF-8 bytes also become '?'.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

std::string PasswordToBytes(std::string_view utf8);

}  // namespace lumora
