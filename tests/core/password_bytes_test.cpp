#include "core/password_bytes.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(PasswordBytes, MapsThroughWindows1252) {
    const struct {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"abc", "abc"},
        {"caf\xc3\xa9", "caf\xe9"},   // é is 0xE9
        {"\xe2\x82\xac", "\x80"},     // € is 0x80
        {"\xc5\xa0", "\x8a"},         // Š is 0x8A
        {"\xe4\xb8\xad", "?"},        // CJK: not representable
        {"\xf0\x9f\x98\x80x", "?x"},  // emoji
        {"\xc2\x81", "?"},            // U+0081 has no byte in the code page
        {"\xff"
         "a",
         "?a"},         // invalid UTF-8
        {"\xc3", "?"},  // truncated sequence
    };
    for (const auto& c : cases) EXPECT_EQ(PasswordToBytes(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
}  // namespace lumora
